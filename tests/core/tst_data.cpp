// The data store on real files: the query component, the queries' meaning, hashes, failures, locks.
#include "core/accounts/accountstore.h"
#include "core/accounts/passwordhash.h"
#include "core/accounts/teachersettings.h"
#include "core/data/connections.h"
#include "core/data/connectionstring.h"
#include "core/data/dataerror.h"
#include "core/data/programlocale.h"
#include "core/data/queries.h"
#include "core/data/querycomponent.h"
#include "core/testing/bank.h"
#include "core/testing/banksource.h"
#include "support/coremain.h"
#include "support/programfolderfixture.h"

#include <QDate>
#include <QFile>
#include <QLocale>
#include <QSqlDatabase>
#include <QSqlQuery>

#include <sqlite3.h>

#include <chrono>
#include <thread>
#include <unistd.h>

// Tests of the data store against real files in a ProgramFolderFixture folder. A test builds the
// folder, points a QueryComponent at a file with a connection string, and checks what
// AccountStore, Bank, BankSource or the component itself returns or throws.
class TestData : public QObject
{
    Q_OBJECT

private:
    static QString users(ProgramFolderFixture&) { return ConnectionString::forUsers(); }

private Q_SLOTS:
    // The folders include a blank, Cyrillic letters, ";" and "=". The last two are also the
    // separators of the connection text.
    void connectionString_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::newRow("plain") << QStringLiteral("/opt/uchebnik/");
        QTest::newRow("blank and Cyrillic") << QStringLiteral("/tmp/Мой учебник/");
        QTest::newRow("semicolon and equals") << QStringLiteral("/tmp/a;b=c/");
    }
    void connectionString()
    {
        QFETCH(QString, folder);
        // The folder goes in verbatim between "Data Source=" and the file name. dataSource must
        // get it back even when it contains ";" and "=": "/tmp/a;b=c/" yields
        // "/tmp/a;b=c/User.mdb". Each folder ends in "/", so the file name is appended directly.
        const QString text = ConnectionString::compose(folder, ConnectionString::kUserFile);
        QCOMPARE(text,
            QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") + folder
                + QStringLiteral("User.mdb;Persist Security Info=False"));
        QCOMPARE(ConnectionString::dataSource(text), folder + QStringLiteral("User.mdb"));
    }

    // signIn is the expected count of matching accounts and loginTaken the expected 0 or 1. The
    // rows show that logins match in any letter case, Cyrillic and "Ё" included, while passwords
    // match exactly. A blank is significant in both.
    void signInAndLoginChecks_data()
    {
        QTest::addColumn<QString>("login");
        QTest::addColumn<QString>("password");
        QTest::addColumn<int>("signIn");
        QTest::addColumn<int>("loginTaken");
        QTest::newRow("exact") << "Petrov"
                               << "s3cret" << 1 << 1;
        QTest::newRow("login in capitals") << "PETROV"
                                           << "s3cret" << 1 << 1;
        QTest::newRow("login in small letters") << "petrov"
                                                << "s3cret" << 1 << 1;
        QTest::newRow("password in other case") << "Petrov"
                                                << "S3CRET" << 0 << 1;
        QTest::newRow("wrong password") << "Petrov"
                                        << "secret" << 0 << 1;
        QTest::newRow("password with blank") << "Petrov"
                                             << "s3cret " << 0 << 1;
        QTest::newRow("login with blank") << "Petrov "
                                          << "s3cret" << 0 << 0;
        // Matches the account stored with the login "Иванов".
        QTest::newRow("Cyrillic login other case") << "ИВАНОВ"
                                                   << "пароль" << 1 << 1;
        // Matches the login "ёжик", so the case folding covers "Ё" as well.
        QTest::newRow("yo in capitals") << "ЁЖИК"
                                        << "ёж" << 1 << 1;
        QTest::newRow("unknown") << "nobody"
                                 << "s3cret" << 0 << 0;
        QTest::newRow("empty") << ""
                               << "" << 0 << 0;
    }
    void signInAndLoginChecks()
    {
        QFETCH(QString, login);
        QFETCH(QString, password);
        QFETCH(int, signIn);
        QFETCH(int, loginTaken);
        // Each row gets a fresh folder with the same three accounts, so no row sees another row's
        // changes.
        ProgramFolderFixture folder;
        folder.makeUsers();
        folder.addAccount("Петров", "Информатика", "2", "Petrov", "s3cret");
        folder.addAccount("Иванов", "Физика", "1", "Иванов", "пароль");
        folder.addAccount("Ежов", "Физика", "1", "ёжик", "ёж");
        QueryComponent query;
        query.setConnectionString(ConnectionString::forUsers());
        QCOMPARE(AccountStore(query).signInCount(login, password), signIn);
        QCOMPARE(int(AccountStore(query).loginTaken(login)), loginTaken);
    }

    void accountsAreStoredAndListed()
    {
        ProgramFolderFixture folder;
        folder.makeUsers();
        QueryComponent query;
        query.setConnectionString(ConnectionString::forUsers());
        AccountStore(query).registerAccount("Сидорова", "Математика", "3", "sid", "pw1");
        AccountStore(query).registerAccount("Абрамов", "Физика", "1", "abr", "pw2");
        // The same surname appears twice, so the surname search finds two rows and deleting one
        // row by id can be told apart from deleting both.
        AccountStore(query).registerAccount("Сидорова", "Математика", "3", "sid2", "pw3");

        // The password is kept only as a hash that verifies.
        const QString stored
            = folder.scalar("User.mdb", "select pass from users where log = 'sid'").toString();
        // The stored value is an encoded Argon2id hash, and verification against it is
        // case-sensitive.
        QVERIFY(stored.startsWith("$argon2id$"));
        QVERIFY(PasswordHash::verify(stored, "pw1"));
        QVERIFY(!PasswordHash::verify(stored, "PW1"));
        // New accounts have neither a score nor a date. The SQLite expression gives 1 when both
        // are null.
        QVERIFY(folder.scalar("User.mdb", "select bal is null and dat is null from users where log = 'abr'")
                    .toBool());

        // list takes the number of rows to read, usually taken from count just before.
        QCOMPARE(AccountStore(query).count(), 3);
        const QVector<Account> all = AccountStore(query).list(3);
        QCOMPARE(all.size(), 3);
        // Store order, and empty result columns read as empty texts.
        QCOMPARE(all[0].login, QStringLiteral("sid"));
        QCOMPARE(all[1].login, QStringLiteral("abr"));
        QCOMPARE(all[2].login, QStringLiteral("sid2"));
        QCOMPARE(all[1].surname, QStringLiteral("Абрамов"));
        QCOMPARE(all[1].speciality, QStringLiteral("Физика"));
        QCOMPARE(all[1].course, QStringLiteral("1"));
        QVERIFY(all[1].score.isEmpty());
        QVERIFY(all[1].date.isEmpty());

        // Search: whole surname in any letter case; a part of it finds nothing.
        QCOMPARE(AccountStore(query).countSurname("СИДОРОВА"), 2);
        QCOMPARE(AccountStore(query).searchSurname("сидорова", 2).size(), 2);
        QCOMPARE(AccountStore(query).countSurname("Сидоров"), 0);
        QCOMPARE(AccountStore(query).countSurname("Сидорова "), 0);

        // Deleting by id takes exactly that account, not its namesake.
        QVERIFY(AccountStore(query).remove(all[0].id, all[0].login));
        const QVector<Account> left = AccountStore(query).list(AccountStore(query).count());
        QCOMPARE(left.size(), 2);
        QCOMPARE(left[0].login, QStringLiteral("abr"));
        QCOMPARE(left[1].login, QStringLiteral("sid2"));
    }

    // storeResult writes the score and date to every row whose login equals the given one in any
    // case. Here "ivan" updates "Ivan" and "IVAN", while "Ivanov" keeps its old 7 and date because
    // it is not an equal login.
    void resultUpdatesEveryRowOfTheLogin()
    {
        ProgramFolderFixture folder;
        folder.makeUsers();
        folder.addAccount("A", "S", "1", "Ivan", "x", 5, "01.01.2026");
        folder.addAccount("B", "S", "1", "IVAN", "y");
        folder.addAccount("C", "S", "1", "Ivanov", "z", 7, "02.02.2026");
        QueryComponent query;
        query.setConnectionString(ConnectionString::forUsers());
        AccountStore(query).storeResult("ivan", 33, "16.12.2026");
        const auto rows = folder.rows("User.mdb", "select log, bal, dat from users order by id");
        QCOMPARE(rows[0], (QVariantList { "Ivan", 33, "16.12.2026" }));
        QCOMPARE(rows[1], (QVariantList { "IVAN", 33, "16.12.2026" }));
        QCOMPARE(rows[2], (QVariantList { "Ivanov", 7, "02.02.2026" }));
        // The score is stored with SQLite type integer, not as text.
        QCOMPARE(folder.scalar("User.mdb", "select typeof(bal) from users where log = 'Ivan'").toString(),
            QStringLiteral("integer"));
        // A login that matches nothing changes nothing and reports nothing.
        AccountStore(query).storeResult("nobody", 1, "x");
        QCOMPARE(folder.scalar("User.mdb", "select count(*) from users where bal = 1").toInt(), 0);
    }

    // Each text is stored through all five account fields and must come back literally, including
    // quotes, a statement separator and a comment marker.
    void awkwardTextsRoundTrip_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("apostrophe") << "O'Brien";
        QTest::newRow("double quote") << "say \"hi\"";
        QTest::newRow("semicolon and comment") << "x'; drop table users; --";
        QTest::newRow("Cyrillic") << "Щукин-Ёлкин";
        QTest::newRow("blanks inside") << "two  blanks";
        // 10000 copies of one character, to check that long texts are neither cut nor rejected.
        QTest::newRow("long") << QString(10000, QChar(0x0416));
    }
    void awkwardTextsRoundTrip()
    {
        QFETCH(QString, text);
        ProgramFolderFixture folder;
        folder.makeUsers();
        QueryComponent query;
        query.setConnectionString(ConnectionString::forUsers());
        // The same text is used as surname, speciality, course, login and password. This lets one
        // row check sign-in, login lookup, surname search and every listed field.
        AccountStore(query).registerAccount(text, text, text, text, text);
        QVERIFY(AccountStore(query).loginTaken(text));
        QCOMPARE(AccountStore(query).signInCount(text, text), 1);
        QCOMPARE(AccountStore(query).countSurname(text), 1);
        const QVector<Account> found = AccountStore(query).searchSurname(text, 1);
        QCOMPARE(found.size(), 1);
        QCOMPARE(found[0].surname, text);
        QCOMPARE(found[0].speciality, text);
        QCOMPARE(found[0].course, text);
        QCOMPARE(found[0].login, text);
        QCOMPARE(folder.scalar("User.mdb", "select count(*) from users").toInt(), 1);
    }

    void bankIsCountedAndLoaded()
    {
        ProgramFolderFixture folder;
        // Each row gives text, options and answer. The second question has no options and a typed
        // answer.
        folder.makeBank({ { "Вопрос 1", "A) да\nB) нет", "A" }, { "Вопрос 2", "", "42" } });
        // A row of nulls is counted and loaded like any other and reads back as three empty
        // strings.
        folder.exec("db1.mdb", "insert into test(vopros, var, otvet) values(null, null, null)");
        QueryComponent query;
        query.setConnectionString(ConnectionString::forBank());
        const int n = Bank::count(query);
        QCOMPARE(n, 3);
        const QVector<Question> bank = Bank::load(query, n);
        QCOMPARE(bank.size(), 3);
        QCOMPARE(bank[0].options, QStringLiteral("A) да\nB) нет"));
        QCOMPARE(bank[1].answer, QStringLiteral("42"));
        QVERIFY(bank[2].text.isEmpty() && bank[2].options.isEmpty() && bank[2].answer.isEmpty());
    }

    void failuresNameTheFile()
    {
        ProgramFolderFixture folder;
        QueryComponent query;
        query.setConnectionString(ConnectionString::forUsers());
        // Missing file: a failure naming it, and the file is not created.
        QString message = dataFailureOf([&] { AccountStore(query).count(); });
        QVERIFY2(message.contains("User.mdb"), qPrintable(message));
        QVERIFY(!QFile::exists(folder.file("User.mdb")));
        message = dataFailureOf([&] { AccountStore(query).storeResult("a", 1, "d"); });
        QVERIFY2(message.contains("User.mdb"), qPrintable(message));
        QVERIFY(!QFile::exists(folder.file("User.mdb")));

        // A text file in place of the bank.
        folder.writeText("db1.mdb", "this is not a database, just some text that is long enough\n");
        QueryComponent bank;
        bank.setConnectionString(ConnectionString::forBank());
        message = dataFailureOf([&] { Bank::count(bank); });
        QVERIFY2(
            message.contains("db1.mdb") && message.contains("не является базой данных"), qPrintable(message));

        // A table without one of its columns.
        QFile::remove(folder.file("User.mdb"));
        {
            const QString name = "broken";
            // A separately named connection is used so it cannot clash with the component's own.
            // The inner block lets the QSqlDatabase object go out of scope before removeDatabase,
            // as Qt requires.
            QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", name);
            db.setDatabaseName(folder.file("User.mdb"));
            QVERIFY(db.open());
            // This users table lacks the dat column, so listing fails with a message that names
            // "dat" and the file.
            QSqlQuery(db).exec(
                "create table users(id integer primary key, fam text, spec text, kurs text, log text, "
                "pass text, bal integer)");
            QSqlQuery(db).exec("insert into users(fam, log) values('X', 'x')");
            db.close();
        }
        QSqlDatabase::removeDatabase("broken");
        message = dataFailureOf([&] { AccountStore(query).list(1); });
        QVERIFY2(message.contains("dat") && message.contains("User.mdb"), qPrintable(message));
        // No users table at all.
        folder.makeBank({});
        QueryComponent wrong;
        wrong.setConnectionString(ConnectionString::compose(folder.path(), "db1.mdb"));
        message = dataFailureOf([&] { AccountStore(wrong).count(); });
        QVERIFY2(message.contains("users"), qPrintable(message));
    }

    // The users table has no pass column, so any attempt to read password hashes fails. With no
    // row for "ghost", signInCount must return 0 without touching pass. Once a "ghost" row exists,
    // the same call fails, which shows the first success came from skipping that read.
    void countOfZeroRunsNoListing()
    {
        ProgramFolderFixture folder;
        // A table whose pass column is missing: reading hashes would fail, so success proves it never ran.
        {
            QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "nopass");
            db.setDatabaseName(folder.file("User.mdb"));
            QVERIFY(db.open());
            QSqlQuery(db).exec("create table users(id integer primary key, fam text, log text)");
            db.close();
        }
        QSqlDatabase::removeDatabase("nopass");
        QueryComponent query;
        query.setConnectionString(ConnectionString::forUsers());
        QCOMPARE(AccountStore(query).signInCount("ghost", "pw"), 0);
        folder.exec("User.mdb", "insert into users(fam, log) values('G', 'ghost')");
        QVERIFY(!dataFailureOf([&] { AccountStore(query).signInCount("ghost", "pw"); }).isEmpty());
    }

    // Three rows exist while five are asked for. The listing returns the three it finds instead of
    // failing or padding with empty accounts.
    void listingStopsAtTheEnd()
    {
        ProgramFolderFixture folder;
        folder.makeUsers();
        for (int i = 0; i < 3; ++i)
            folder.exec(
                "User.mdb", "insert into users(fam, log) values(?, ?)", { QString("F%1").arg(i), "l" });
        QueryComponent query;
        query.setConnectionString(ConnectionString::forUsers());
        // Counted five, but two were deleted by another copy of the program before the listing.
        QCOMPARE(AccountStore(query).list(5).size(), 3);
    }

    // The reader stays active after listing, yet the separate writer can still insert a row and
    // update a score. The reader's next count sees the new row.
    void openListingHoldsNoLock()
    {
        ProgramFolderFixture folder;
        folder.makeUsers();
        folder.addAccount("A", "S", "1", "a", "p");
        QueryComponent reader;
        reader.setConnectionString(ConnectionString::forUsers());
        QueryComponent writer;
        writer.setConnectionString(ConnectionString::forUsers());
        QCOMPARE(AccountStore(reader).count(), 1);
        AccountStore(reader).list(1);
        QVERIFY(reader.isActive()); // left open, as a window leaves it between events
        AccountStore(writer).registerAccount("B", "S", "1", "b", "p");
        AccountStore(writer).storeResult("a", 9, "d");
        QCOMPARE(AccountStore(reader).count(), 2);
        QCOMPARE(folder.scalar("User.mdb", "select bal from users where log = 'a'").toInt(), 9);
    }

    // A raw SQLite handle holds an exclusive transaction that sets every score to 1, and a thread
    // commits it after 700 ms. storeResult must wait for the lock rather than fail. It then runs
    // after the commit, so its 40 is the value left in the single row.
    void lockOfAnotherWriterIsWaitedFor()
    {
        ProgramFolderFixture folder;
        folder.makeUsers();
        folder.addAccount("A", "S", "1", "a", "p");
        sqlite3* other = nullptr;
        QCOMPARE(sqlite3_open(folder.file("User.mdb").toUtf8().constData(), &other), SQLITE_OK);
        QCOMPARE(sqlite3_exec(other, "begin exclusive; update users set bal = 1;", nullptr, nullptr, nullptr),
            SQLITE_OK);
        // The handle is captured by value, and the thread is joined before the handle is closed,
        // so the commit never runs on a closed handle.
        std::thread release([other] {
            std::this_thread::sleep_for(std::chrono::milliseconds(700));
            sqlite3_exec(other, "commit;", nullptr, nullptr, nullptr);
        });
        QueryComponent writer;
        writer.setConnectionString(ConnectionString::forUsers());
        const QString message = dataFailureOf([&] { AccountStore(writer).storeResult("a", 40, "d"); });
        release.join();
        sqlite3_close(other);
        QVERIFY2(message.isEmpty(), qPrintable(message));
        QCOMPARE(folder.scalar("User.mdb", "select bal from users").toInt(), 40);
    }

    // setSql on an open component fails, and closing an already closed component is accepted. A
    // null column reads as an empty string. Reading after next() has moved past the only row sets
    // eof() and fails.
    void componentOperations()
    {
        ProgramFolderFixture folder;
        folder.makeUsers();
        QueryComponent query;
        query.setConnectionString(ConnectionString::forUsers());
        query.setSql("select count(*) from users;");
        query.open();
        // The statement is never replaced on an open component.
        QVERIFY(!dataFailureOf([&] { query.setSql("select 1;"); }).isEmpty());
        query.close();
        query.close();
        query.setSql("select null, 7, 'x';");
        query.open();
        QCOMPARE(query.asString(0), QString());
        QCOMPARE(query.asInteger(1), 7);
        QCOMPARE(query.asString(2), QStringLiteral("x"));
        query.next();
        QVERIFY(query.eof());
        QVERIFY(!dataFailureOf([&] { query.asString(0); }).isEmpty());
    }

    // An account whose password was put in by hand, in the clear: compared exactly, and once it has
    // matched, replaced by its hash.
    void plainPasswordIsHashedAtSignIn_data()
    {
        // The stored password "demo" is plain text. Only the exact typed text signs in; another
        // case, an added blank or an empty password does not.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("signIn");
        QTest::newRow("exact") << "demo" << 1;
        QTest::newRow("other letter case") << "DEMO" << 0;
        QTest::newRow("blank added") << "demo " << 0;
        QTest::newRow("empty") << "" << 0;
    }
    void plainPasswordIsHashedAtSignIn()
    {
        QFETCH(QString, typed);
        QFETCH(int, signIn);
        ProgramFolderFixture folder;
        folder.makeUsers();
        folder.exec("User.mdb", "insert into users(fam, log, pass) values('Вручную', 'Hand', 'demo')");
        QueryComponent query;
        query.setConnectionString(ConnectionString::forUsers());
        // The login is given in another case than the stored "Hand", which login matching accepts.
        QCOMPARE(AccountStore(query).signInCount("hand", typed), signIn);
        const QString stored = folder.scalar("User.mdb", "select pass from users").toString();
        // A successful sign-in replaces the plain password with a hash of it. A failed attempt
        // leaves the stored text unchanged.
        if (signIn) {
            QVERIFY2(PasswordHash::looksLikeHash(stored), qPrintable(stored));
            QVERIFY(PasswordHash::verify(stored, "demo"));
            // The hash serves the next sign-in as any other.
            QCOMPARE(AccountStore(query).signInCount("HAND", "demo"), 1);
            QCOMPARE(AccountStore(query).signInCount("HAND", "DEMO"), 0);
        } else {
            QCOMPARE(stored, QStringLiteral("demo"));
        }
    }

    // Deletion names the row by id and by the login the list showed for it.
    void deletionChecksTheLoginOfTheRow()
    {
        // addAccount returns the new row's id, which the rest of the test deletes by.
        ProgramFolderFixture folder;
        folder.makeUsers();
        const qint64 first = folder.addAccount("Первый", "S", "1", "first", "p");
        const qint64 noLogin = folder.addAccount("Безлогинный", "S", "1", "x", "p");
        folder.exec("User.mdb", "update users set log = null where id = ?", { noLogin });
        QueryComponent query;
        query.setConnectionString(ConnectionString::forUsers());
        AccountStore store(query);
        // Another copy deleted "first" and its id went to someone else.
        folder.exec("User.mdb", "update users set log = 'second', fam = 'Второй' where id = ?", { first });
        // The stale login deletes nothing and both rows remain. The login check in remove is
        // case-sensitive, so "SECOND" fails and "second" succeeds.
        QVERIFY(!store.remove(first, "first"));
        QCOMPARE(store.count(), 2);
        QVERIFY(!store.remove(first, "SECOND"));
        QVERIFY(store.remove(first, "second"));
        // A row without a login shows an empty one and can still be deleted.
        QVERIFY(store.remove(noLogin, ""));
        QCOMPARE(store.count(), 0);
        QVERIFY(!store.remove(12345, ""));
    }

    // What went wrong is told from the driver's result code; the message names the file and, where
    // there is one, the table or column.
    void failureKinds_data()
    {
        // setUp names the damage to prepare, kind is the expected DataError kind, and named is a
        // text the message must hold besides "User.mdb".
        QTest::addColumn<QString>("setUp");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("named");
        QTest::newRow("missing file") << "missing" << int(DataError::Kind::MissingFile) << "User.mdb";
        QTest::newRow("text file") << "text" << int(DataError::Kind::NotADatabase)
                                   << "не является базой данных";
        QTest::newRow("no table") << "no table" << int(DataError::Kind::NoSuchTable) << "«users»";
        QTest::newRow("no column") << "no column" << int(DataError::Kind::NoSuchColumn) << "«dat»";
        QTest::newRow("locked") << "locked" << int(DataError::Kind::Busy) << "занята";
    }
    void failureKinds()
    {
        QFETCH(QString, setUp);
        QFETCH(int, kind);
        QFETCH(QString, named);
        ProgramFolderFixture folder;
        // For "no table" the bank file is created and renamed to User.mdb, giving a real database
        // with no users table.
        if (setUp == "text")
            folder.writeText("User.mdb", "this is not a database, just some text that is long enough\n");
        else if (setUp == "no table")
            folder.makeBank({});
        if (setUp == "no table")
            QVERIFY(QFile::rename(folder.file("db1.mdb"), folder.file("User.mdb")));
        // The locked case also lacks dat, yet it must report Busy, so the lock is met before the
        // column fault.
        if (setUp == "no column" || setUp == "locked") {
            folder.makeUsers();
            folder.exec("User.mdb", "alter table users drop column dat");
        }
        sqlite3* other = nullptr;
        if (setUp == "locked") {
            QCOMPARE(sqlite3_open(folder.file("User.mdb").toUtf8().constData(), &other), SQLITE_OK);
            QCOMPARE(sqlite3_exec(other, "begin exclusive;", nullptr, nullptr, nullptr), SQLITE_OK);
        }
        QueryComponent query;
        query.setConnectionString(ConnectionString::forUsers());
        // If the listing succeeds, the message stays empty and the check on its content fails.
        DataError::Kind caught = DataError::Kind::Other;
        QString message;
        try {
            AccountStore(query).list(1);
        } catch (const DataError& e) {
            caught = e.kind();
            message = e.message();
        }
        // The raw handle is closed only after the attempt, so its lock is held throughout.
        if (other)
            sqlite3_close(other);
        QVERIFY2(message.contains("User.mdb") && message.contains(named), qPrintable(message));
        QCOMPARE(int(caught), kind);
        // The file must exist afterwards in every case except the missing one, so a failed open
        // never creates it.
        QVERIFY(QFile::exists(folder.file("User.mdb")) == (setUp != "missing"));
    }

    // A file of the seven designed columns, without id: listed, searched and deleted by rowid.
    void fileWithoutIdColumn()
    {
        // An empty file is accepted as an empty SQLite database, and exec then creates a table
        // with the seven columns and no id. Rows are identified by rowid instead: ids differ,
        // deletion removes only "old", and a new account can be added and signs in with its login
        // in another case. The integer score lists as the text "20".
        ProgramFolderFixture folder;
        folder.writeText("User.mdb", "");
        folder.exec("User.mdb",
            "create table users(fam text, spec text, kurs text, log text, pass text, bal integer, dat text)");
        folder.exec(
            "User.mdb", "insert into users values('Старов', 'ИВТ', '1', 'old', 'x', 20, '01.09.2003')");
        folder.exec("User.mdb", "insert into users values('Новиков', 'ИВТ', '2', 'new', 'y', null, null)");
        QueryComponent query;
        query.setConnectionString(ConnectionString::forUsers());
        AccountStore store(query);
        const QVector<Account> all = store.list(store.count());
        QCOMPARE(all.size(), 2);
        QCOMPARE(all[0].surname, QStringLiteral("Старов"));
        QCOMPARE(all[0].score, QStringLiteral("20"));
        QCOMPARE(store.searchSurname("новиков", store.countSurname("новиков")).size(), 1);
        QVERIFY(all[0].id != all[1].id);
        QVERIFY(store.remove(all[0].id, all[0].login));
        QCOMPARE(folder.rows("User.mdb", "select log from users"), (QList<QVariantList> { { "new" } }));
        QCOMPARE(
            store.registerAccount("Третьяков", "ИВТ", "3", "third", "pw"), AccountStore::Registration::Added);
        QCOMPARE(store.signInCount("THIRD", "pw"), 1);
    }

    // Faults of the file itself: each is told apart and says what to do.
    void damagedAndFullFiles()
    {
        ProgramFolderFixture folder;
        folder.makeUsers();
        // 200 rows of 300 characters make the file span many pages. The page limit set below is
        // then under the current size, and the later overwrite lands inside table data.
        for (int i = 0; i < 200; ++i)
            folder.exec("User.mdb", "insert into users(fam, log) values(?, ?)",
                { QString(300, QChar(0x0416)), QString::number(i) });
        QueryComponent query;
        query.setConnectionString(ConnectionString::forUsers());
        AccountStore store(query);

        // No room for one more page: the page limit of the connection stands in for a full disk.
        query.setSql("pragma max_page_count = 1");
        query.open();
        query.close();
        DataError::Kind kind = DataError::Kind::Other;
        QString message;
        try {
            store.registerAccount(QString(5000, QChar(0x0416)), "ИВТ", "1", "full", "pw");
        } catch (const DataError& e) {
            kind = e.kind();
            message = e.message();
        }
        QCOMPARE(int(kind), int(DataError::Kind::DiskFull));
        QVERIFY2(message.contains("User.mdb") && message.contains("места"), qPrintable(message));
        // The failed write left nothing behind.
        QCOMPARE(folder.scalar("User.mdb", "select count(*) from users where log = 'full'").toInt(), 0);

        // Pages of the table overwritten with garbage.
        Connections::closeAll();
        {
            QFile file(folder.file("User.mdb"));
            QVERIFY(file.open(QIODevice::ReadWrite));
            // The first 8192 bytes, which hold the file header, stay intact, so the file still
            // opens as a database. The overwritten 16384 bytes after them must give Corrupt, not
            // NotADatabase.
            file.seek(4096 * 2);
            file.write(QByteArray(4096 * 4, '\x5a'));
        }
        kind = DataError::Kind::Other;
        try {
            store.list(store.count());
        } catch (const DataError& e) {
            kind = e.kind();
            message = e.message();
        }
        QCOMPARE(int(kind), int(DataError::Kind::Corrupt));
        QVERIFY2(message.contains("повреждён") && message.contains("резервной копии"), qPrintable(message));
    }

    // One connection per file is kept for the run; it follows the file that is there now.
    void keptConnectionFollowsTheFile()
    {
        // numberedBank(n) yields n questions, as the counts below confirm. The same component is
        // used throughout to show that its kept connection follows replacement, removal, a broken
        // file and repair.
        ProgramFolderFixture folder;
        folder.makeBank(ProgramFolderFixture::numberedBank(3));
        QueryComponent query;
        query.setConnectionString(ConnectionString::forBank());
        QCOMPARE(Bank::count(query), 3);
        // Replaced by another file: the next read sees the new one.
        folder.makeBank(ProgramFolderFixture::numberedBank(5));
        QCOMPARE(Bank::count(query), 5);
        // Removed: a failure naming it, and no file is made.
        folder.remove("db1.mdb");
        const QString message = dataFailureOf([&] { Bank::count(query); });
        QVERIFY2(message.contains("db1.mdb"), qPrintable(message));
        QVERIFY(!QFile::exists(folder.file("db1.mdb")));
        // A connection that failed is opened anew once the file is good again.
        folder.writeText("db1.mdb", "this is not a database, just some text that is long enough\n");
        QVERIFY(!dataFailureOf([&] { Bank::count(query); }).isEmpty());
        folder.makeBank(ProgramFolderFixture::numberedBank(2));
        QCOMPARE(Bank::count(query), 2);
        QCOMPARE(Bank::load(query, 2).size(), 2);
    }

    // A kept statement keeps its values: a value not bound this time must not be the last run's.
    void keptStatementForgetsValuesNotBound()
    {
        // The first run binds a and b, so "is null" gives 0. The second run binds only b, and a
        // must read as null (1) rather than keep the 1 from the first run.
        ProgramFolderFixture folder;
        folder.makeUsers();
        QueryComponent query;
        query.setConnectionString(ConnectionString::forUsers());
        query.setSql("select :a is null, :b is null;");
        query.bind("a", 1);
        query.bind("b", 2);
        query.open();
        QCOMPARE(query.asInteger(0), 0);
        query.close();
        query.setSql("select :a is null, :b is null;");
        query.bind("b", 2);
        query.open();
        QCOMPARE(query.asInteger(0), 1);
        QCOMPARE(query.asInteger(1), 0);
    }

    void datesInTheProgramLocale_data()
    {
        QTest::addColumn<QLocale>("system");
        QTest::addColumn<QString>("date");
        // The C and Russian system locales both give day.month.year with a four-digit year, while
        // the American locale keeps its own short form.
        QTest::newRow("plain C") << QLocale::c() << "17.12.2026";
        QTest::newRow("Russian") << QLocale(QLocale::Russian, QLocale::Russia) << "17.12.2026";
        QTest::newRow("American") << QLocale(QLocale::English, QLocale::UnitedStates) << "12/17/26";
    }
    void datesInTheProgramLocale()
    {
        QFETCH(QLocale, system);
        QFETCH(QString, date);
        QCOMPARE(ProgramLocale::forSystem(system).toString(QDate(2026, 12, 17), QLocale::ShortFormat), date);
    }

    // On a shared computer students may create files in the program folder, but a settings file of
    // theirs does not count: only one of the folder's owner or the administrator.
    void teacherSettingsOfAnotherOwnerDoNotCount()
    {
        // Only root may chown a file, so the test is skipped for other users. Given to another
        // owner, the settings file gives NotSet even for the pair that was accepted just before.
        // Given back to owner 0, it is accepted again.
        if (geteuid() != 0)
            QSKIP("only the administrator can give a file to another owner");
        ProgramFolderFixture folder;
        folder.makeSettings();
        const QString ini = folder.file(QString::fromLatin1(TeacherSettings::kFileName));
        QCOMPARE(TeacherSettings::check(ini, "tulpe", "tulpe"), TeacherSettings::Check::Accepted);
        const QByteArray path = QFile::encodeName(ini);
        QCOMPARE(chown(path.constData(), 65534, 65534), 0);
        QCOMPARE(TeacherSettings::check(ini, "tulpe", "tulpe"), TeacherSettings::Check::NotSet);
        // Given back to the folder's owner, it counts again.
        QCOMPARE(chown(path.constData(), 0, 0), 0);
        QCOMPARE(TeacherSettings::check(ini, "tulpe", "tulpe"), TeacherSettings::Check::Accepted);
    }

    void bankSource_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("fault");
        // fault is the "строка N" text the message must contain; empty means parsing must succeed.
        // In the first row the line "Ответ запишите числом." is not an option line, several blank
        // lines between questions are allowed, and two questions result.
        QTest::newRow("choice and open") << "# comment\nВопрос: Q1\nA) a\nB) b\nОтвет: B\n\n\nВопрос: "
                                            "Q2\nОтвет запишите числом.\nОтвет: 8\n"
                                         << 2 << "";
        QTest::newRow("no options") << "Вопрос: Q\nОтвет: слово   \n" << 1 << "";
        QTest::newRow("no answer") << "Вопрос: Q\nA) a\n" << 0 << "строка 2";
        QTest::newRow("no question") << "A) a\nОтвет: A\n" << 0 << "строка 1";
        QTest::newRow("empty answer") << "Вопрос: Q\nОтвет: \n" << 0 << "строка 2";
    }
    void bankSource()
    {
        QFETCH(QString, text);
        QFETCH(int, count);
        QFETCH(QString, fault);
        QVector<Question> rows;
        // The message must name "bank.txt" as well as the line.
        const QString message = dataFailureOf([&] { rows = BankSource::parse(text, "bank.txt"); });
        if (fault.isEmpty()) {
            QVERIFY2(message.isEmpty(), qPrintable(message));
            QCOMPARE(rows.size(), count);
        } else {
            QVERIFY2(message.contains("bank.txt") && message.contains(fault), qPrintable(message));
        }
    }
    void bankSourceFields()
    {
        // Options are joined with "\n" and the trailing blank of "B) 2 " is removed. A question
        // with no option lines gets empty options and keeps its typed answer.
        const auto rows
            = BankSource::parse("Вопрос: Сколько?\nA) 1\nB) 2 \nОтвет: B\n\nВопрос: Как?\nОтвет: так\n", "b");
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows[0].text, QStringLiteral("Сколько?"));
        QCOMPARE(rows[0].options, QStringLiteral("A) 1\nB) 2"));
        QCOMPARE(rows[0].answer, QStringLiteral("B"));
        QCOMPARE(rows[1].options, QString());
        QCOMPARE(rows[1].answer, QStringLiteral("так"));
    }
};

UCHEBNIK_CORE_TEST_MAIN(TestData)
#include "tst_data.moc"

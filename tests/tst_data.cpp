// The data store on real files: the query component, the queries' meaning, hashes, failures, locks.
#include "core/testing/banksource.h"
#include "core/data/connectionstring.h"
#include "core/data/dataerror.h"
#include "core/accounts/passwordhash.h"
#include "core/data/queries.h"
#include "core/data/querycomponent.h"
#include "support/programfolderfixture.h"
#include "support/testmain.h"

#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>

#include <sqlite3.h>

#include <chrono>
#include <thread>

class TestData : public QObject
{
    Q_OBJECT

private:
    static QString users(ProgramFolderFixture&) { return ConnectionString::forUsers(); }

    // Runs the action and returns the message of any DataError it throws, or an empty string when
    // it finishes normally. Other exceptions pass through, so tests treat an empty result as
    // success and a non-empty one as the expected failure.
    static QString failureOf(const std::function<void()>& action)
    {
        try {
            action();
        } catch (const DataError& e) {
            return e.message();
        }
        return {};
    }

private Q_SLOTS:
    // Folders that hold blanks, Cyrillic, or the ';' and '=' signs that also separate the string's
    // own fields.
    void connectionString_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::newRow("plain") << QStringLiteral("/opt/uchebnik/");
        QTest::newRow("blank and Cyrillic") << QStringLiteral("/tmp/Мой учебник/");
        QTest::newRow("semicolon and equals") << QStringLiteral("/tmp/a;b=c/");
    }
    // compose must wrap the folder in the fixed provider text, and dataSource must return folder
    // plus file name unchanged. For "/tmp/a;b=c/" the result must be "/tmp/a;b=c/User.mdb", so
    // dataSource cannot stop at the first ';' after "Data Source=".
    void connectionString()
    {
        QFETCH(QString, folder);
        const QString text = ConnectionString::compose(folder, ConnectionString::kUserFile);
        QCOMPARE(text,
            QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") + folder
                + QStringLiteral("User.mdb;Persist Security Info=False"));
        QCOMPARE(ConnectionString::dataSource(text), folder + QStringLiteral("User.mdb"));
    }

    // Each row gives the expected sign-in count and the expected login count. Logins match in any
    // letter case, Cyrillic and Ё included, so "ЁЖИК" finds the stored "ёжик". Passwords match
    // only exactly. A trailing blank is never trimmed, so "Petrov " finds neither a sign-in nor a
    // login.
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
        QTest::newRow("Cyrillic login other case") << "ИВАНОВ"
                                                   << "пароль" << 1 << 1;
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
        ProgramFolderFixture folder;
        folder.makeUsers();
        // Each login is stored once, so every expected count is 0 or 1.
        folder.addAccount("Петров", "Информатика", "2", "Petrov", "s3cret");
        folder.addAccount("Иванов", "Физика", "1", "Иванов", "пароль");
        folder.addAccount("Ежов", "Физика", "1", "ёжик", "ёж");
        QueryComponent query;
        query.setConnectionString(ConnectionString::forUsers());
        QCOMPARE(Store::countSignIn(query, login, password), signIn);
        QCOMPARE(Store::countLogin(query, login), loginTaken);
    }

    // Accounts go in through Store::addAccount itself. The repeated surname with different logins
    // sets up both the surname count of 2 and the delete-by-id check below.
    void accountsAreStoredAndListed()
    {
        ProgramFolderFixture folder;
        folder.makeUsers();
        QueryComponent query;
        query.setConnectionString(ConnectionString::forUsers());
        Store::addAccount(query, "Сидорова", "Математика", "3", "sid", "pw1");
        Store::addAccount(query, "Абрамов", "Физика", "1", "abr", "pw2");
        Store::addAccount(query, "Сидорова", "Математика", "3", "sid2", "pw3");

        // The password is kept only as a hash that verifies.
        const QString stored
            = folder.scalar("User.mdb", "select pass from users where log = 'sid'").toString();
        QVERIFY(stored.startsWith("$argon2id$"));
        QVERIFY(PasswordHash::verify(stored, "pw1"));
        QVERIFY(!PasswordHash::verify(stored, "PW1"));
        // addAccount leaves bal and dat null, which the listing must later read as empty text.
        QVERIFY(folder.scalar("User.mdb", "select bal is null and dat is null from users where log = 'abr'")
                    .toBool());

        QCOMPARE(Store::countAccounts(query), 3);
        // The count from countAccounts serves as the listing's row limit.
        const QVector<AccountRow> all = Store::listAccounts(query, 3);
        QCOMPARE(all.size(), 3);
        // Store order, and empty result columns read as empty texts.
        QCOMPARE(all[0].log, QStringLiteral("sid"));
        QCOMPARE(all[1].log, QStringLiteral("abr"));
        QCOMPARE(all[2].log, QStringLiteral("sid2"));
        QCOMPARE(all[1].fam, QStringLiteral("Абрамов"));
        QCOMPARE(all[1].spec, QStringLiteral("Физика"));
        QCOMPARE(all[1].kurs, QStringLiteral("1"));
        QVERIFY(all[1].bal.isEmpty());
        QVERIFY(all[1].dat.isEmpty());

        // Search: whole surname in any letter case; a part of it finds nothing.
        QCOMPARE(Store::countSurname(query, "СИДОРОВА"), 2);
        QCOMPARE(Store::listSurname(query, "сидорова", 2).size(), 2);
        QCOMPARE(Store::countSurname(query, "Сидоров"), 0);
        QCOMPARE(Store::countSurname(query, "Сидорова "), 0);

        // Deleting by id takes exactly that account, not its namesake.
        Store::deleteAccount(query, all[0].id);
        const QVector<AccountRow> left = Store::listAccounts(query, Store::countAccounts(query));
        QCOMPARE(left.size(), 2);
        QCOMPARE(left[0].log, QStringLiteral("abr"));
        QCOMPARE(left[1].log, QStringLiteral("sid2"));
    }

    // storeResult matches the whole login in any letter case. "ivan" updates both "Ivan" and
    // "IVAN" but leaves "Ivanov" with its 7 and its date, so the match is not a prefix match.
    void resultUpdatesEveryRowOfTheLogin()
    {
        ProgramFolderFixture folder;
        folder.makeUsers();
        folder.addAccount("A", "S", "1", "Ivan", "x", 5, "01.01.2026");
        folder.addAccount("B", "S", "1", "IVAN", "y");
        folder.addAccount("C", "S", "1", "Ivanov", "z", 7, "02.02.2026");
        QueryComponent query;
        query.setConnectionString(ConnectionString::forUsers());
        Store::storeResult(query, "ivan", 33, "16.12.2026");
        const auto rows = folder.rows("User.mdb", "select log, bal, dat from users order by id");
        QCOMPARE(rows[0], (QVariantList { "Ivan", 33, "16.12.2026" }));
        QCOMPARE(rows[1], (QVariantList { "IVAN", 33, "16.12.2026" }));
        QCOMPARE(rows[2], (QVariantList { "Ivanov", 7, "02.02.2026" }));
        // The score must be stored as an integer, not as the text of a number.
        QCOMPARE(folder.scalar("User.mdb", "select typeof(bal) from users where log = 'Ivan'").toString(),
            QStringLiteral("integer"));
        // A login that matches nothing changes nothing and reports nothing.
        Store::storeResult(query, "nobody", 1, "x");
        // The unknown login must neither throw nor write the score 1 anywhere.
        QCOMPARE(folder.scalar("User.mdb", "select count(*) from users where bal = 1").toInt(), 0);
    }

    // Each text would break or alter a statement built by pasting it into SQL. The long row checks
    // that 10000 characters are not cut.
    void awkwardTextsRoundTrip_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("apostrophe") << "O'Brien";
        QTest::newRow("double quote") << "say \"hi\"";
        QTest::newRow("semicolon and comment") << "x'; drop table users; --";
        QTest::newRow("Cyrillic") << "Щукин-Ёлкин";
        QTest::newRow("blanks kept") << "  two  blanks ";
        QTest::newRow("long") << QString(10000, QChar(0x0416));
    }
    void awkwardTextsRoundTrip()
    {
        QFETCH(QString, text);
        ProgramFolderFixture folder;
        folder.makeUsers();
        QueryComponent query;
        query.setConnectionString(ConnectionString::forUsers());
        // The same text goes into all five fields, so one row exercises every column and the
        // sign-in check compares the hashed password too.
        Store::addAccount(query, text, text, text, text, text);
        QCOMPARE(Store::countLogin(query, text), 1);
        QCOMPARE(Store::countSignIn(query, text, text), 1);
        QCOMPARE(Store::countSurname(query, text), 1);
        const QVector<AccountRow> found = Store::listSurname(query, text, 1);
        QCOMPARE(found.size(), 1);
        QCOMPARE(found[0].fam, text);
        QCOMPARE(found[0].spec, text);
        QCOMPARE(found[0].kurs, text);
        QCOMPARE(found[0].log, text);
        // The users table still exists and holds exactly one row, so the injection-shaped text ran
        // as nothing but data.
        QCOMPARE(folder.scalar("User.mdb", "select count(*) from users").toInt(), 1);
    }

    // The third row is inserted with all nulls, bypassing makeBank. loadBank must turn each null
    // into empty text.
    void bankIsCountedAndLoaded()
    {
        ProgramFolderFixture folder;
        folder.makeBank({ { "Вопрос 1", "A) да\nB) нет", "A" }, { "Вопрос 2", "", "42" } });
        folder.exec("db1.mdb", "insert into test(vopros, var, otvet) values(null, null, null)");
        QueryComponent query;
        query.setConnectionString(ConnectionString::forBank());
        const int n = Store::countQuestions(query);
        QCOMPARE(n, 3);
        const QVector<BankRow> bank = Store::loadBank(query, n);
        QCOMPARE(bank.size(), 3);
        QCOMPARE(bank[0].var, QStringLiteral("A) да\nB) нет"));
        QCOMPARE(bank[1].otvet, QStringLiteral("42"));
        QVERIFY(bank[2].vopros.isEmpty() && bank[2].var.isEmpty() && bank[2].otvet.isEmpty());
    }

    // Every failure message must name the file involved. A missing file must not be left behind by
    // the attempt to open it.
    void failuresNameTheFile()
    {
        ProgramFolderFixture folder;
        QueryComponent query;
        query.setConnectionString(ConnectionString::forUsers());
        // Missing file: a failure naming it, and the file is not created.
        QString message = failureOf([&] { Store::countAccounts(query); });
        QVERIFY2(message.contains("User.mdb"), qPrintable(message));
        QVERIFY(!QFile::exists(folder.file("User.mdb")));
        message = failureOf([&] { Store::storeResult(query, "a", 1, "d"); });
        QVERIFY2(message.contains("User.mdb"), qPrintable(message));
        QVERIFY(!QFile::exists(folder.file("User.mdb")));

        // A text file in place of the bank.
        folder.writeText("db1.mdb", "this is not a database, just some text that is long enough\n");
        QueryComponent bank;
        bank.setConnectionString(ConnectionString::forBank());
        message = failureOf([&] { Store::countQuestions(bank); });
        QVERIFY2(
            message.contains("db1.mdb") && message.contains("не является базой данных"), qPrintable(message));

        // A table without one of its columns.
        QFile::remove(folder.file("User.mdb"));
        {
            const QString name = "broken";
            QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", name);
            db.setDatabaseName(folder.file("User.mdb"));
            QVERIFY(db.open());
            QSqlQuery(db).exec(
                "create table users(id integer primary key, fam text, spec text, kurs text, log text, "
                "pass text, bal integer)");
            QSqlQuery(db).exec("insert into users(fam, log) values('X', 'x')");
            db.close();
        }
        QSqlDatabase::removeDatabase("broken");
        message = failureOf([&] { Store::listAccounts(query, 1); });
        QVERIFY2(message.contains("dat") && message.contains("User.mdb"), qPrintable(message));
        // No users table at all.
        folder.makeBank({});
        QueryComponent wrong;
        wrong.setConnectionString(ConnectionString::compose(folder.path(), "db1.mdb"));
        message = failureOf([&] { Store::countAccounts(wrong); });
        QVERIFY2(message.contains("users"), qPrintable(message));
    }

    // With no matching login, countSignIn must return 0 without running the query that reads
    // hashes. Once the login exists, the same call fails on the missing pass column. That failure
    // proves the first call skipped the hash query only because its count was zero.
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
        QCOMPARE(Store::countSignIn(query, "ghost", "pw"), 0);
        folder.exec("User.mdb", "insert into users(fam, log) values('G', 'ghost')");
        QVERIFY(!failureOf([&] { Store::countSignIn(query, "ghost", "pw"); }).isEmpty());
    }

    // The limit of 5 exceeds the 3 stored rows. The listing must end at the last row, with no
    // padding and no failure.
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
        QCOMPARE(Store::listAccounts(query, 5).size(), 3);
    }

    // A listing left open on the reader must not block the writer's insert and update. The
    // reader's next count must then see the new row, giving 2.
    void openListingHoldsNoLock()
    {
        ProgramFolderFixture folder;
        folder.makeUsers();
        folder.addAccount("A", "S", "1", "a", "p");
        QueryComponent reader;
        reader.setConnectionString(ConnectionString::forUsers());
        QueryComponent writer;
        writer.setConnectionString(ConnectionString::forUsers());
        QCOMPARE(Store::countAccounts(reader), 1);
        Store::listAccounts(reader, 1);
        QVERIFY(reader.isActive()); // left open, as a window leaves it between events
        Store::addAccount(writer, "B", "S", "1", "b", "p");
        Store::storeResult(writer, "a", 9, "d");
        QCOMPARE(Store::countAccounts(reader), 2);
        QCOMPARE(folder.scalar("User.mdb", "select bal from users where log = 'a'").toInt(), 9);
    }

    // A raw SQLite handle holds an exclusive transaction for about 700 ms. storeResult must wait
    // for the lock instead of failing.
    void lockOfAnotherWriterIsWaitedFor()
    {
        ProgramFolderFixture folder;
        folder.makeUsers();
        folder.addAccount("A", "S", "1", "a", "p");
        sqlite3* other = nullptr;
        QCOMPARE(sqlite3_open(folder.file("User.mdb").toUtf8().constData(), &other), SQLITE_OK);
        // "begin exclusive" plus an uncommitted update keeps the file locked against other writers
        // until the commit.
        QCOMPARE(sqlite3_exec(other, "begin exclusive; update users set bal = 1;", nullptr, nullptr, nullptr),
            SQLITE_OK);
        std::thread release([other] {
            std::this_thread::sleep_for(std::chrono::milliseconds(700));
            sqlite3_exec(other, "commit;", nullptr, nullptr, nullptr);
        });
        QueryComponent writer;
        writer.setConnectionString(ConnectionString::forUsers());
        const QString message = failureOf([&] { Store::storeResult(writer, "a", 40, "d"); });
        // The join and close run before any check, so a failed QVERIFY cannot return while the
        // thread and handle are still alive.
        release.join();
        sqlite3_close(other);
        QVERIFY2(message.isEmpty(), qPrintable(message));
        // Expecting 40 rather than 1 shows the waiting write landed after the other handle's
        // commit.
        QCOMPARE(folder.scalar("User.mdb", "select bal from users").toInt(), 40);
    }

    // setSql must fail while the component is open. A second close must be harmless. A null column
    // reads as an empty string. Reading after next() has passed the only row must fail.
    void componentOperations()
    {
        ProgramFolderFixture folder;
        folder.makeUsers();
        QueryComponent query;
        query.setConnectionString(ConnectionString::forUsers());
        query.setSql("select count(*) from users;");
        query.open();
        // The statement is never replaced on an open component.
        QVERIFY(!failureOf([&] { query.setSql("select 1;"); }).isEmpty());
        query.close();
        query.close();
        query.setSql("select null, 7, 'x';");
        query.open();
        QCOMPARE(query.asString(0), QString());
        QCOMPARE(query.asInteger(1), 7);
        QCOMPARE(query.asString(2), QStringLiteral("x"));
        query.next();
        QVERIFY(query.eof());
        QVERIFY(!failureOf([&] { query.asString(0); }).isEmpty());
    }

    void bankSource_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("fault");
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
        QVector<BankRow> rows;
        const QString message = failureOf([&] { rows = BankSource::parse(text, "bank.txt"); });
        if (fault.isEmpty()) {
            QVERIFY2(message.isEmpty(), qPrintable(message));
            QCOMPARE(rows.size(), count);
        } else {
            QVERIFY2(message.contains("bank.txt") && message.contains(fault), qPrintable(message));
        }
    }
    // Options are joined with '\n' and trailing blanks are trimmed, so "B) 2 " becomes "B) 2". A
    // question without options gets a null var.
    void bankSourceFields()
    {
        const auto rows
            = BankSource::parse("Вопрос: Сколько?\nA) 1\nB) 2 \nОтвет: B\n\nВопрос: Как?\nОтвет: так\n", "b");
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows[0].vopros, QStringLiteral("Сколько?"));
        QCOMPARE(rows[0].var, QStringLiteral("A) 1\nB) 2"));
        QCOMPARE(rows[0].otvet, QStringLiteral("B"));
        QCOMPARE(rows[1].var, QString());
        QCOMPARE(rows[1].otvet, QStringLiteral("так"));
    }
};

UCHEBNIK_TEST_MAIN(TestData)
#include "tst_data.moc"

// Attempts and their answers in User.mdb: storing a finished test, the upgrade of an older file,
// a failure that stores nothing, and reading the history back.
#include "core/data/connectionstring.h"
#include "core/data/dataerror.h"
#include "core/data/querycomponent.h"
#include "core/results/attempts.h"
#include "core/testing/bank.h"
#include "core/testing/testsession.h"
#include "support/coremain.h"
#include "support/programfolderfixture.h"

#include <QSqlDatabase>

// Runs AttemptStore against User.mdb in the fixture's program folder and checks the stored rows
// directly with SQL.
class TestAttempts : public QObject
{
    Q_OBJECT

private:
    // The start time is fixed; only the login, the score, the total and the finish time vary
    // between calls.
    static Attempt attemptOf(const QString& login, int score, int total, const QString& finished)
    {
        Attempt a;
        a.login = login;
        a.started = QStringLiteral("2026-12-16T10:00:00");
        a.finished = finished;
        a.score = score;
        a.total = total;
        return a;
    }

    // The schema and every row of users, to see that nothing else in them changed.
    static QList<QVariantList> usersAsTheyAre(const ProgramFolderFixture& folder)
    {
        // Row 0 of the result is the table's create statement, so any change to the schema appears
        // as a difference.
        QList<QVariantList> all
            = folder.rows("User.mdb", "select sql from sqlite_master where name = 'users'");
        // rowid is selected explicitly, so a renumbered or reordered row also counts as a change.
        all += folder.rows("User.mdb", "select rowid, * from users order by rowid");
        return all;
    }

private Q_SLOTS:
    // A one-question test run through the session, answered as typed, then stored.
    void answerIsStoredAsGiven_data()
    {
        QTest::addColumn<QString>("rightAnswer");
        QTest::addColumn<QString>("given");
        QTest::addColumn<bool>("correct");
        QTest::newRow("right letter") << "C"
                                      << "C" << true;
        QTest::newRow("wrong letter") << "C"
                                      << "D" << false;
        QTest::newRow("unanswered") << "C"
                                    << "" << false;
        // Quotes of several kinds check that the answer text reaches the table unchanged.
        QTest::newRow("typed Cyrillic with quotes, right") << "«Ёлка» 'ель' \"пихта\""
                                                           << "«Ёлка» 'ель' \"пихта\"" << true;
        // Comparison is exact, so a difference in letter case alone makes the answer wrong.
        QTest::newRow("typed Cyrillic, other letter case") << "Москва"
                                                           << "москва" << false;
        // A trailing line break makes the given text differ from the right one, and the semicolon
        // must survive storage.
        QTest::newRow("semicolon and line break") << "a;b"
                                                  << "a;b\n"
                                                  << false;
    }
    void answerIsStoredAsGiven()
    {
        QFETCH(QString, rightAnswer);
        QFETCH(QString, given);
        QFETCH(bool, correct);
        ProgramFolderFixture folder;
        folder.makeUsers();
        // The account's login differs from the attempt's login only in letter case, and the store
        // still updates this row.
        folder.addAccount("Петров", "ИВТ", "2", "Петя", "x", 3, "01.01.2026");
        // The asked question is the bank's third row, so its id is not the slot or position.
        folder.makeBank(
            { { "Первый", "", "A" }, { "Второй", "", "B" }, { "Вопрос «три»", "", rightAnswer } });
        // Leaves one row in the bank, with id 3, so the draw of one slot can only pick that row.
        folder.exec("db1.mdb", "delete from test where id < 3");

        QueryComponent bank;
        bank.setConnectionString(ConnectionString::forBank());
        TestSession session;
        // The session is taken through begin, draw and load, and slot 0 is then shown so that it
        // can be answered.
        session.begin(Bank::count(bank));
        session.draw(1);
        session.load(Bank::load(bank, 1));
        QVERIFY(session.show(0));
        // For the unanswered case answer is never called, so the slot keeps no answer.
        if (!given.isEmpty())
            QVERIFY(session.answer(given));
        // finish returns the number of right answers, here 0 or 1.
        const int score = session.finish();
        QCOMPARE(score, correct ? 1 : 0);

        QueryComponent users;
        users.setConnectionString(ConnectionString::forUsers());
        // store returns the new attempt's id, and the answers row must refer to that id.
        const qint64 id
            = AttemptStore(users).store(attemptOf("ПЕТЯ", score, session.slotTotal(), "2026-12-16T10:20:00"),
                givenAnswers(session), "16.12.2026");

        // The account's score and date are overwritten with those of this attempt.
        QCOMPARE(folder.rows("User.mdb", "select bal, dat from users"),
            (QList<QVariantList> { { score, "16.12.2026" } }));
        const qint64 account = folder.scalar("User.mdb", "select id from users").toLongLong();
        QCOMPARE(folder.rows(
                     "User.mdb", "select id, account, login, started, finished, score, total from attempts"),
            (QList<QVariantList> {
                { id, account, "ПЕТЯ", "2026-12-16T10:00:00", "2026-12-16T10:20:00", score, 1 } }));
        // question holds bank id 3, and the question text and the right answer are stored as text
        // beside the given answer.
        QCOMPARE(
            folder.rows("User.mdb", "select attempt, question, vopros, given, otvet, right from answers"),
            (QList<QVariantList> { { id, 3, "Вопрос «три»", given, rightAnswer, correct ? 1 : 0 } }));
        // An unanswered slot is stored as SQL null, not as an empty string.
        QCOMPARE(folder.scalar("User.mdb", "select given is null from answers").toBool(), given.isEmpty());
    }

    // A file made before attempts existed: users in the seven designed columns, without an id.
    void olderFileIsUpgradedOnItsFirstStore()
    {
        ProgramFolderFixture folder;
        {
            const QString name = QStringLiteral("older");
            // A separate named connection writes the older layout directly, without going through
            // QueryComponent.
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
            db.setDatabaseName(folder.file("User.mdb"));
            QVERIFY(db.open());
            QSqlQuery q(db);
            QVERIFY(q.exec("create table users(fam text, spec text, kurs text, log text, pass text, bal "
                           "integer, dat text)"));
            QVERIFY(
                q.exec("insert into users values('Иванов', 'ИВТ', '3', 'ivan', 'plain', 12, '01.02.2025')"));
            // Nulls, an empty string and a doubled quote check that the upgrade carries odd values
            // over intact.
            QVERIFY(q.exec("insert into users values(null, '', 'x''y', 'anna', null, null, null)"));
            QVERIFY(q.exec("insert into users values('Сидоров', 'М', '1', 'sid', 'p', 40, 'вчера')"));
            // The query and database handles are released first, because removeDatabase warns
            // while the connection is still in use.
            q = QSqlQuery();
            db.close();
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(name);
        }
        const auto before = usersAsTheyAre(folder);

        QueryComponent users;
        users.setConnectionString(ConnectionString::forUsers());
        AttemptStore store(users);
        // hasTables stays false until the first store creates the attempts and answers tables.
        QVERIFY(!store.hasTables());
        // Reading the history of an older file lists nothing and adds nothing.
        QVERIFY(store.attemptsOf(1, "ivan").isEmpty());
        QVERIFY(!store.hasTables());

        store.store(
            attemptOf("anna", 5, 40, "2026-12-16T11:00:00"), { { 7, "q", "B", "A", false } }, "16.12.2026");
        QVERIFY(store.hasTables());
        auto expected = before;
        // Only the score and the date of the login's row: rowid, fam, spec, kurs, log, pass, bal, dat.
        QCOMPARE(expected[2].at(4), QVariant("anna"));
        // Counting rowid as column 0, columns 6 and 7 are bal and dat.
        expected[2][6] = 5;
        expected[2][7] = "16.12.2026";
        const auto after = usersAsTheyAre(folder);
        QCOMPARE(after.size(), expected.size());
        for (int i = 0; i < after.size(); ++i)
            QCOMPARE(after[i], expected[i]);
        // The attempt's account is the login's rowid, 2, because its row was the second inserted.
        QCOMPARE(folder.scalar("User.mdb", "select account from attempts").toLongLong(), 2);

        // A second store changes no table and touches no row of users but the login's.
        const auto schema
            = folder.rows("User.mdb", "select type, name, sql from sqlite_master order by name");
        store.store(attemptOf("anna", 6, 40, "2026-12-16T12:00:00"), {}, "17.12.2026");
        QCOMPARE(folder.rows("User.mdb", "select type, name, sql from sqlite_master order by name"), schema);
        QCOMPARE(folder.scalar("User.mdb", "select count(*) from attempts").toInt(), 2);
        // Snapshot rows 1 and 3 are the other two accounts, which must stay untouched.
        QCOMPARE(usersAsTheyAre(folder)[1], before[1]);
        QCOMPARE(usersAsTheyAre(folder)[3], before[3]);
        // The designed listing still reads the file.
        const auto anna
            = folder.rows("User.mdb", "select rowid,fam,spec,kurs,log,bal,dat from users where log = 'anna'");
        QCOMPARE(anna.size(), 1);
        // rowid 2 and the null fam show that the row kept its place and its values through the
        // upgrade, while bal and dat now hold the second store's values.
        QCOMPARE(anna[0].at(0).toInt(), 2);
        QVERIFY(anna[0].at(1).isNull());
        QCOMPARE(anna[0].mid(2), (QVariantList { "", "x'y", "anna", 6, "17.12.2026" }));
    }

    // A statement that fails half-way leaves the score, the date and the tables as they were.
    void failureStoresNothing_data()
    {
        QTest::addColumn<bool>("upgraded");
        QTest::newRow("tables already there") << true;
        QTest::newRow("first store on an older file") << false;
    }
    void failureStoresNothing()
    {
        QFETCH(bool, upgraded);
        ProgramFolderFixture folder;
        folder.makeUsers();
        folder.addAccount("A", "S", "1", "a", "p", 3, "01.01.2026");
        QueryComponent users;
        users.setConnectionString(ConnectionString::forUsers());
        if (upgraded) {
            // A first store creates the tables, and the trigger then aborts any insert of an
            // answer given as 'boom'.
            AttemptStore(users).store(attemptOf("a", 3, 2, "2026-01-01T09:00:00"), {}, "01.01.2026");
            folder.exec("User.mdb",
                "create trigger refuse before insert on answers when new.given = 'boom' "
                "begin select raise(abort, 'refused'); end");
        } else {
            // The second answer cannot be kept: a table of that name that is not the program's.
            folder.exec("User.mdb",
                "create table answers(id integer primary key, attempt integer, "
                "question integer, vopros text, given text, otvet text, right integer, "
                "check (given <> 'boom'))");
        }
        const auto usersBefore = folder.rows("User.mdb", "select * from users");
        const auto schemaBefore
            = folder.rows("User.mdb", "select name, sql from sqlite_master order by name");
        // Only the upgraded case has an attempts table to count; in the other case the schema
        // comparison shows that none was created.
        const int attemptsBefore = upgraded ? 1 : 0;

        // The first answer is acceptable and the second is refused, so the store fails after part
        // of its writes.
        const QString message = dataFailureOf([&] {
            AttemptStore(users).store(attemptOf("a", 1, 2, "2026-12-16T10:00:00"),
                { { 1, "q1", "A", "A", true }, { 2, "q2", "boom", "B", false } }, "16.12.2026");
        });
        // The failure message must name the file that failed.
        QVERIFY2(message.contains("User.mdb"), qPrintable(message));
        QCOMPARE(folder.rows("User.mdb", "select * from users"), usersBefore);
        QCOMPARE(folder.rows("User.mdb", "select name, sql from sqlite_master order by name"), schemaBefore);
        // No answers rows means that the accepted first answer was undone with the rest.
        QCOMPARE(folder.scalar("User.mdb", "select count(*) from answers").toInt(), 0);
        if (upgraded)
            QCOMPARE(folder.scalar("User.mdb", "select count(*) from attempts").toInt(), attemptsBefore);

        // The file is still usable: the next store goes through.
        AttemptStore(users).store(
            attemptOf("a", 2, 2, "2026-12-16T10:05:00"), { { 1, "q1", "A", "A", true } }, "16.12.2026");
        // bal 2 is the last store's score, so the refused store left nothing behind that blocks
        // later stores.
        QCOMPARE(folder.scalar("User.mdb", "select bal from users").toInt(), 2);
    }

    void historyIsTheAccountsOwn()
    {
        ProgramFolderFixture folder;
        folder.makeUsers();
        // addAccount returns the new account's id, which attemptsOf takes together with the login.
        const qint64 ivan = folder.addAccount("Иванов", "S", "1", "Ivan", "p");
        const qint64 olga = folder.addAccount("Орлова", "S", "1", "olga", "p");
        QueryComponent users;
        users.setConnectionString(ConnectionString::forUsers());
        AttemptStore store(users);
        // Stored out of order: the history goes by the time of finishing.
        const qint64 second = store.store(attemptOf("IVAN", 30, 40, "2026-12-16T12:00:00"),
            { { 4, "Четвёртый", "B", "B", true }, { 9, "Девятый", "", "A", false } }, "d");
        const qint64 first = store.store(attemptOf("ivan", 10, 40, "2026-12-15T12:00:00"), {}, "d");
        store.store(attemptOf("olga", 40, 40, "2026-12-16T13:00:00"), {}, "d");

        const QVector<Attempt> history = store.attemptsOf(ivan, "Ivan");
        QCOMPARE(history.size(), 2);
        QCOMPARE(history[0].id, first);
        QCOMPARE(history[1].id, second);
        // The login comes back as it was stored with the attempt, not as the account spells it.
        QCOMPARE(history[1].login, QStringLiteral("IVAN"));
        QCOMPARE(history[1].score, 30);
        QCOMPARE(history[1].total, 40);
        QCOMPARE(store.attemptsOf(olga, "olga").size(), 1);

        // answersOf returns the answers in the order they were stored.
        const QVector<GivenAnswer> answers = store.answersOf(second);
        QCOMPARE(answers.size(), 2);
        QCOMPARE(answers[0].question, 4);
        QCOMPARE(answers[0].text, QStringLiteral("Четвёртый"));
        QVERIFY(answers[0].correct);
        // The unanswered slot comes back as a null QString.
        QCOMPARE(answers[1].given, QString());
        QCOMPARE(answers[1].right, QStringLiteral("A"));
        QVERIFY(!answers[1].correct);

        // A new account that is given the deleted one's id does not inherit its history.
        folder.exec("User.mdb", "delete from users where id = ?", { olga });
        // The account is reinserted under the deleted id with a different login, so a lookup by id
        // alone would wrongly find the old history.
        folder.exec("User.mdb", "insert into users(id, fam, log) values(?, 'Новый', 'novy')", { olga });
        QVERIFY(store.attemptsOf(olga, "novy").isEmpty());
    }
};

// Runs TestAttempts as this test executable's entry point.
UCHEBNIK_CORE_TEST_MAIN(TestAttempts)
#include "tst_attempts.moc"

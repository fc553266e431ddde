// The program's work on a classroom server, against the same expectations as on the two files: accounts
// through the student's and the teacher's roles, and whole tests that the server draws and scores.
#include "core/accounts/accountstore.h"
#include "core/classroom/serveraccounts.h"
#include "core/classroom/serverconnection.h"
#include "core/classroom/servertestrecord.h"
#include "core/classroom/store.h"
#include "core/classroom/storesettings.h"
#include "core/data/connectionstring.h"
#include "core/data/dataerror.h"
#include "core/data/programlocale.h"
#include "core/data/querycomponent.h"
#include "support/classroomfixture.h"
#include "support/coremain.h"

#include <QSqlQuery>

#include <memory>

namespace {
// One of the two stores, chosen by the folder's uchebnik.ini as the program chooses it.
class EitherStore
{
public:
    // With server set only the classroom fixture is built, otherwise a program folder with its
    // users file; the closing QCOMPARE checks that Store::isServer reads the same choice, so a row
    // meant for one store cannot run on the other unnoticed.
    explicit EitherStore(bool server)
    {
        if (server) {
            m_classroom = std::make_unique<ClassroomFixture>();
        } else {
            m_folder = std::make_unique<ProgramFolderFixture>();
            m_folder->makeUsers();
        }
        m_users.setConnectionString(ConnectionString::forUsers());
        QCOMPARE(Store::isServer(), server);
    }
    // Each call builds a fresh student Accounts from m_users and replaces the one held before, so
    // a reference from an earlier call dies at the next call; callers use the result at once or
    // call it only once.
    Accounts& student()
    {
        m_student = Store::studentAccounts(m_users);
        return *m_student;
    }
    // On the server the fixture's teacher role must sign in first, and a refusal ends the whole
    // run through qFatal; on the files no sign-in is asked. Each call replaces only m_teacher,
    // leaving m_student alone.
    Accounts& teacher()
    {
        if (m_classroom
            && !Store::signInTeacher(m_classroom->teacherRole(), ClassroomFixture::teacherPassword()))
            qFatal("the teacher's role was refused");
        m_teacher = Store::teacherAccounts(m_users);
        return *m_teacher;
    }

private:
    // Exactly one of the two fixtures is set. Members are destroyed in reverse order, so both
    // Accounts and the QueryComponent go before the fixture whose store they use.
    std::unique_ptr<ClassroomFixture> m_classroom;
    std::unique_ptr<ProgramFolderFixture> m_folder;
    QueryComponent m_users;
    std::unique_ptr<Accounts> m_student;
    std::unique_ptr<Accounts> m_teacher;
};

// Declares only the column; addStoresRows adds the two rows.
void addStores()
{
    QTest::addColumn<bool>("server");
}

// A port on which nothing listens on this machine (tcpmux).
constexpr int kDeadPort = 1;
}

// Slots with a server column run every case once on the two files and once on the server; the
// other slots need a ClassroomFixture only.
class TestClassroom : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Each case is checked against the four accounts the test registers: logins match in any case,
    // Latin or Cyrillic, with Ё and ё alike, while passwords match exactly. PETROV with s3cret
    // signs in once, Petrov with S3CRET does not, and a trailing blank makes the login a
    // different, free one.
    void signInAndLoginChecks_data()
    {
        QTest::addColumn<bool>("server");
        QTest::addColumn<QString>("login");
        QTest::addColumn<QString>("password");
        QTest::addColumn<int>("signIn");
        QTest::addColumn<bool>("loginTaken");
        const struct
        {
            const char* name;
            QString login;
            QString password;
            int signIn;
            bool taken;
        } cases[] = {
            { "exact", "Petrov", "s3cret", 1, true },
            { "login in capitals", "PETROV", "s3cret", 1, true },
            { "password in other case", "Petrov", "S3CRET", 0, true },
            { "password with blank", "Petrov", "s3cret ", 0, true },
            { "login with blank", "Petrov ", "s3cret", 0, false },
            { "Cyrillic login other case", "ИВАНОВ", "пароль", 1, true },
            { "yo in capitals", "ЁЖИК", "ёж", 1, true },
            { "apostrophe", "o'brien", "it's", 1, true },
            { "unknown", "nobody", "s3cret", 0, false },
            { "empty", "", "", 0, false },
        };
        // Ten cases on the files, then the same ten on the server, named like "server,
        // apostrophe".
        for (const bool server : { false, true })
            for (const auto& c : cases)
                QTest::addRow("%s, %s", server ? "server" : "files", c.name)
                    << server << c.login << c.password << c.signIn << c.taken;
    }
    // The row's login and password are checked only after the same four accounts are registered in
    // a fresh store, so each expectation rests on these registrations alone; the empty case
    // matches none of them.
    void signInAndLoginChecks()
    {
        QFETCH(bool, server);
        QFETCH(QString, login);
        QFETCH(QString, password);
        QFETCH(int, signIn);
        QFETCH(bool, loginTaken);
        EitherStore store(server);
        Accounts& accounts = store.student();
        using R = Accounts::Registration;
        QCOMPARE(accounts.registerAccount("Петров", "Информатика", "2", "Petrov", "s3cret"), R::Added);
        QCOMPARE(accounts.registerAccount("Иванов", "Физика", "1", "Иванов", "пароль"), R::Added);
        QCOMPARE(accounts.registerAccount("Ежов", "Физика", "1", "ёжик", "ёж"), R::Added);
        QCOMPARE(accounts.registerAccount("O'Brien", "Физика", "1", "O'Brien", "it's"), R::Added);
        QCOMPARE(accounts.signInCount(login, password), signIn);
        QCOMPARE(accounts.loginTaken(login), loginTaken);
    }

    void takenLoginInAnyCase_data() { addStoresRows(); }
    // Ёлка and ёЛКА differ only in case, so the second registration finds the login taken, and
    // mixedЛогин, mixing Latin and Cyrillic letters, is refused. The teacher's count of one shows
    // neither of the last two left a row.
    void takenLoginInAnyCase()
    {
        QFETCH(bool, server);
        EitherStore store(server);
        using R = Accounts::Registration;
        QCOMPARE(store.student().registerAccount("Ёлкин", "ИВТ", "1", "Ёлка", "a"), R::Added);
        QCOMPARE(store.student().registerAccount("Другой", "ИВТ", "1", "ёЛКА", "b"), R::LoginTaken);
        QCOMPARE(store.student().registerAccount("Refused", "ИВТ", "1", "mixedЛогин", "c"), R::Refused);
        QCOMPARE(store.teacher().count(), 1);
        QCOMPARE(store.teacher().list(1).first().surname, QStringLiteral("Ёлкин"));
    }

    // Quotes, SQL punctuation, Cyrillic and 10000 copies of one Cyrillic character, each on both
    // stores.
    void awkwardTextsRoundTrip_data()
    {
        QTest::addColumn<bool>("server");
        QTest::addColumn<QString>("text");
        const QList<std::pair<const char*, QString>> texts = { { "apostrophe", "O'Brien" },
            { "double quote", "say \"hi\"" }, { "semicolon and comment", "x'; drop table users; --" },
            { "Cyrillic", "Щукин-Ёлкин" }, { "long", QString(10000, QChar(0x0416)) } };
        for (const bool server : { false, true })
            for (const auto& [name, text] : texts)
                QTest::addRow("%s, %s", server ? "server" : "files", name) << server << text;
    }
    // The same text goes into every field, so one row checks that each field comes back unchanged
    // through registration, sign-in, the surname count in upper case and the surname search; with
    // no result stored, score and date come back empty.
    void awkwardTextsRoundTrip()
    {
        QFETCH(bool, server);
        QFETCH(QString, text);
        EitherStore store(server);
        QCOMPARE(
            store.student().registerAccount(text, text, text, text, text), Accounts::Registration::Added);
        QVERIFY(store.student().loginTaken(text));
        QCOMPARE(store.student().signInCount(text, text), 1);
        Accounts& teacher = store.teacher();
        QCOMPARE(teacher.count(), 1);
        QCOMPARE(teacher.countSurname(text.toUpper()), 1);
        const QVector<Account> found = teacher.searchSurname(text, 1);
        QCOMPARE(found.size(), 1);
        QCOMPARE(found[0].surname, text);
        QCOMPARE(found[0].speciality, text);
        QCOMPARE(found[0].course, text);
        QCOMPARE(found[0].login, text);
        QVERIFY(found[0].score.isEmpty());
        QVERIFY(found[0].date.isEmpty());
    }

    void emptyStoreAndDeletion_data() { addStoresRows(); }
    // The teacher's Accounts is taken before any registration and kept while student() is called,
    // which replaces only the student's object.
    void emptyStoreAndDeletion()
    {
        QFETCH(bool, server);
        EitherStore store(server);
        Accounts& teacher = store.teacher();
        QCOMPARE(teacher.count(), 0);
        QVERIFY(teacher.list(0).isEmpty());
        QCOMPARE(teacher.countSurname("Сидорова"), 0);

        store.student().registerAccount("Сидорова", "Математика", "3", "sid", "pw1");
        store.student().registerAccount("Сидорова", "Математика", "3", "sid2", "pw2");
        // list(count()) returns every account. The removal checks rely on all[0] being the account
        // of sid, since removing it with the login sid succeeds.
        const QVector<Account> all = teacher.list(teacher.count());
        QCOMPARE(all.size(), 2);
        QCOMPARE(teacher.countSurname("сидорова"), 2);
        // Deleting takes the account of that id only while it has the login shown.
        QVERIFY(!teacher.remove(all[0].id, "sid2"));
        QVERIFY(teacher.remove(all[0].id, "sid"));
        QVERIFY(!teacher.remove(all[0].id, "sid"));
        const QVector<Account> left = teacher.list(teacher.count());
        QCOMPARE(left.size(), 1);
        QCOMPARE(left[0].login, QStringLiteral("sid2"));
    }

    // A whole test on the server: drawn there, handed out without answers, every answer kept as it is
    // given, scored there once, the right answers only with the finish.
    void serverTestFromStartToReview()
    {
        // The bank numbers its questions from 1, so a drawn question's id minus one is its index
        // here. Only question 4 is made open with the answer 42, which is how the loop tells its
        // choice flag; question 6 gets an explanation the finish must return.
        QVector<Question> bank = ProgramFolderFixture::numberedBank(30);
        bank[3].answer = QStringLiteral("42"); // an open question among the choice ones
        bank[3].choice = false;
        bank[5].explanation = QStringLiteral("Потому что так.");
        ClassroomFixture classroom(bank);
        // Twelve questions and twenty minutes, so a fresh start has 20 * 60 * 1000 = 1200000 ms
        // left.
        classroom.setTest(12, 20);
        const auto record = Store::testRecord(classroom.bank, classroom.users);
        // Without a sign-in in this run the server is not even asked.
        QVERIFY(record->start("kim", {}, 1).questions.isEmpty());
        QVERIFY(classroom.signInStudent());

        const RecordedTest test = record->start("kim", {}, 1);
        QCOMPARE(test.questions.size(), 12);
        QCOMPARE(test.minutes, 20);
        QCOMPARE(test.remainingMs, 20 * 60 * 1000);
        QSet<qint64> ids;
        QVector<QString> answers;
        int expected = 0;
        for (const Question& q : test.questions) {
            ids.insert(q.id);
            QVERIFY2(q.answer.isEmpty() && q.explanation.isEmpty(), "a right answer left the server early");
            const Question& source = bank.at(int(q.id) - 1);
            QCOMPARE(q.text, source.text);
            QCOMPARE(q.choice, source.answer != "42");
            // Every other question right.
            const bool right = answers.size() % 2 == 0;
            // Even positions take the right answer, the others B, or C when B is right; the open
            // question gets B when wrong. Of twelve, positions 0, 2, 4, 6, 8 and 10 are right, so
            // expected ends at 6.
            answers.append(right ? source.answer : QStringLiteral("B") == source.answer ? "C" : "B");
            expected += right;
        }
        QCOMPARE(ids.size(), 12);

        // The time sent with an answer is what a resume returns: 600000 ms, not the first 1200000.
        // The lookup says Kim while the test was started as kim, so the login is matched in any
        // case.
        record->answer(test.attempt, 0, answers[0], 600000);
        const std::optional<RecordedTest> resumed = record->unfinished("Kim");
        QVERIFY(resumed);
        QCOMPARE(resumed->attempt, test.attempt);
        QCOMPARE(resumed->answers.at(0), answers[0]);
        QCOMPARE(resumed->answers.at(1), QString());
        QCOMPARE(resumed->remainingMs, 600000);
        for (int i = 0; i < 12; ++i)
            QCOMPARE(resumed->questions.at(i).id, test.questions.at(i).id);
        // Nothing is in the account before the finish.
        QVERIFY(classroom.db.scalar("select bal is null and dat is null from uchebnik.accounts").toBool());

        // The server scores the answers passed here; only now do the right answers and
        // explanations come back, and the account gets the score and today's date.
        const FinishedTest finished = record->finish(test.attempt, answers, 500000);
        QCOMPARE(finished.score, expected);
        QCOMPARE(finished.questions.size(), 12);
        for (int i = 0; i < 12; ++i) {
            const Question& source = bank.at(int(finished.questions[i].id) - 1);
            QCOMPARE(finished.questions[i].answer, source.answer);
            QCOMPARE(finished.questions[i].explanation, source.explanation);
        }
        QCOMPARE(classroom.db.rows("select bal, dat from uchebnik.accounts").first(),
            (QVariantList { expected, ProgramLocale::today() }));

        // It finishes once: other answers change nothing, and there is nothing left to resume.
        const FinishedTest again = record->finish(test.attempt, QVector<QString>(12, "A"), 0);
        // The second finish, with twelve A answers, still reports the first score and leaves bal
        // as it was.
        QCOMPARE(again.score, expected);
        QCOMPARE(classroom.db.scalar("select bal from uchebnik.accounts").toInt(), expected);
        QVERIFY(!record->unfinished("kim"));
        // A non-empty failure text means the answer to a closed attempt was turned down.
        QVERIFY(!dataFailureOf([&] { record->answer(test.attempt, 1, "A", 1); }).isEmpty());
    }

    // Without setTest the fixture's settings give 40 questions and remainingMs -1. Abandoning
    // closes the attempt without a score, so a later finish fails and the account keeps no score
    // or date.
    void abandonedTestLeavesTheAccount()
    {
        ClassroomFixture classroom;
        QVERIFY(classroom.signInStudent());
        const auto record = Store::testRecord(classroom.bank, classroom.users);
        const RecordedTest first = record->start("kim", {}, 1);
        QCOMPARE(first.questions.size(), 40);
        QCOMPARE(first.remainingMs, -1);
        record->answer(first.attempt, 2, "A", -1);
        record->abandon(first.attempt);
        QVERIFY(!record->unfinished("kim"));
        QVERIFY(!dataFailureOf([&] { record->finish(first.attempt, QVector<QString>(40), -1); }).isEmpty());
        // A new test closes an open one as well.
        const RecordedTest second = record->start("kim", {}, 1);
        const RecordedTest third = record->start("kim", {}, 1);
        QCOMPARE(record->unfinished("kim")->attempt, third.attempt);
        QVERIFY(!dataFailureOf([&] { record->answer(second.attempt, 0, "A", -1); }).isEmpty());
        QCOMPARE(classroom.db.rows("select state, score is null from uchebnik.attempts order by id"),
            (QList<QVariantList> { { "abandoned", true }, { "abandoned", true }, { "open", true } }));
        QVERIFY(classroom.db.scalar("select bal is null and dat is null from uchebnik.accounts").toBool());
    }

    // Another computer's token does not open an attempt, whatever its number.
    void attemptsAreNamedByTheirToken()
    {
        // The student role connects on its own and calls the three server functions with the
        // attempt's real number but the token guess; each call must fail, and the attempt stays
        // open.
        ClassroomFixture classroom;
        QSqlDatabase student
            = classroom.db.connect(classroom.studentRole(), ClassroomFixture::studentPassword());
        QVERIFY(student.isOpen());
        QVERIFY(classroom.signInStudent());
        const RecordedTest test = Store::testRecord(classroom.bank, classroom.users)->start("kim", {}, 1);
        for (const QString& call : { QStringLiteral("select uchebnik.answer(%1, 'guess', 0, 'A', null)"),
                 QStringLiteral("select * from uchebnik.finish(%1, 'guess', array['A'], null)"),
                 QStringLiteral("select uchebnik.abandon(%1, 'guess')") }) {
            QSqlQuery q(student);
            QVERIFY(!q.exec(call.arg(test.attempt)));
        }
        QCOMPARE(
            classroom.db.scalar("select state from uchebnik.attempts").toString(), QStringLiteral("open"));
    }

    // One accepted teacher sign-in comes first, then three refused ones, the last with the
    // student's own role; after them reading the teacher's accounts must fail, so a refused
    // sign-in leaves no teacher signed in.
    void teacherSignsInWithTheServersRole()
    {
        ClassroomFixture classroom;
        QVERIFY(Store::signInTeacher(classroom.teacherRole(), ClassroomFixture::teacherPassword()));
        QVERIFY(!Store::signInTeacher(classroom.teacherRole(), "wrong"));
        QVERIFY(!Store::signInTeacher(classroom.teacherRole(), ""));
        // The student's role is a role of the server too, but not the teacher's.
        QVERIFY(!Store::signInTeacher(classroom.studentRole(), ClassroomFixture::studentPassword()));
        const QString failure = dataFailureOf([&] { Store::teacherAccounts(classroom.users)->count(); });
        QVERIFY2(!failure.isEmpty(), "the results were read without the teacher's sign-in");
    }

    // A server out of reach is reported like a missing file, naming the server; the next action tries again.
    void unreachableServer()
    {
        // The ini's Port value is swapped for port 1; the bad != good check makes sure the text
        // was found, without which the test would run against the working server. Writing the good
        // section back must let the next sign-in work without a restart.
        ClassroomFixture classroom;
        const QByteArray good = classroom.storeSection();
        const int port = kDeadPort;
        QByteArray bad = good;
        bad.replace(QByteArray("Port=") + QByteArray::number(PgCluster::get().port),
            "Port=" + QByteArray::number(port));
        QVERIFY(bad != good);
        classroom.folder.writeText("uchebnik.ini", bad);
        const auto [kind, message]
            = dataFailureKindOf([&] { Store::studentAccounts(classroom.users)->signInCount("kim", "pw"); });
        QCOMPARE(kind, DataError::Kind::CannotOpen);
        QVERIFY2(message.contains(QStringLiteral("127.0.0.1:%1").arg(port)), qPrintable(message));
        classroom.folder.writeText("uchebnik.ini", good);
        QVERIFY(classroom.signInStudent());
    }

    // A student role given a wrong password in the settings is told apart from a server out of reach.
    void refusedStudentRole()
    {
        // Putting x before the password value makes the student role's password wrong while the
        // server is reachable, and that must come out as Refused, not CannotOpen.
        ClassroomFixture classroom;
        QByteArray ini = classroom.storeSection();
        ini.replace("Password=", "Password=x");
        classroom.folder.writeText("uchebnik.ini", ini);
        QCOMPARE(dataFailureKindOf([&] { Store::studentAccounts(classroom.users)->loginTaken("kim"); }).first,
            DataError::Kind::Refused);
    }

private:
    // Adds the server column and the rows files then server, for slots whose only data is the
    // store.
    static void addStoresRows()
    {
        addStores();
        QTest::newRow("files") << false;
        QTest::newRow("server") << true;
    }
};

UCHEBNIK_CORE_TEST_MAIN(TestClassroom)
#include "tst_classroom.moc"

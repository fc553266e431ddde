// The tests of the local files through TestRecord: an attempt opened at the set-up and kept answer by
// answer, taken up again, finished or closed unfinished; older files; a finish that fails halfway.
#include "core/data/connectionstring.h"
#include "core/data/dataerror.h"
#include "core/data/querycomponent.h"
#include "core/results/attempts.h"
#include "core/results/statistics.h"
#include "core/testing/bankfile.h"
#include "core/testing/localtestrecord.h"
#include "support/coremain.h"
#include "support/programfolderfixture.h"

#include <QSet>

#include <memory>

namespace {
constexpr qint64 kStarted = 1765900000;

// 45 numbered questions; every third has an explanation, those of odd id name page 14.
QVector<Question> explainedBank()
{
    QVector<Question> bank = ProgramFolderFixture::numberedBank(45);
    for (int i = 0; i < bank.size(); ++i) {
        if (i % 3 == 0)
            bank[i].explanation = QStringLiteral("Пояснение %1").arg(i);
        bank[i].page = (i + 1) % 2 ? 14 : 0;
    }
    return bank;
}

// The right letter of a question of that bank, from its text "Вопрос <position>".
QString rightOf(const Question& q)
{
    return QString(QLatin1Char("ABCDE"[q.text.section(' ', 1).toInt() % 5]));
}
}

class TestTestRecord : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<ProgramFolderFixture> m_folder;
    QueryComponent m_bank;
    QueryComponent m_users;
    std::unique_ptr<LocalTestRecord> m_record;
    qint64 m_now = kStarted;

    QVariant user(const QString& column) const
    {
        return m_folder->scalar(
            "User.mdb", QStringLiteral("select %1 from users where log = 'Ivan'").arg(column));
    }

private Q_SLOTS:
    void init()
    {
        m_folder = std::make_unique<ProgramFolderFixture>();
        m_folder->makeUsers();
        m_folder->addAccount("Иванов", "ИВТ", "3", "Ivan", "pw", 7, "01.02.2026");
        BankFile::write(m_folder->file("db1.mdb"), explainedBank());
        m_now = kStarted;
        m_record = std::make_unique<LocalTestRecord>(m_bank, m_users);
        m_record->setClock([this] { return m_now; });
    }
    void cleanup()
    {
        m_record.reset();
        m_folder.reset();
    }

    // Opened at the set-up, each answer kept in its own transaction, taken up again as it was left, and
    // finished with the score, the account's result and the verdicts at once.
    void testIsKeptAnswerByAnswer()
    {
        TestSettings settings;
        settings.questions = 10;
        settings.minutes = 5;
        const RecordedTest test = m_record->start("IVAN", settings, 77);
        QVERIFY(test.attempt > 0);
        QCOMPARE(test.questions.size(), 10);
        QCOMPARE(test.answers, QVector<QString>(10));
        QCOMPARE(test.minutes, 5);
        QCOMPARE(test.remainingMs, -1);
        // Handed out as a classroom server would: no right answers, no explanations, the kind said.
        for (const Question& q : test.questions) {
            QVERIFY(q.answer.isEmpty());
            QVERIFY(q.explanation.isEmpty());
            QVERIFY(q.choice);
        }
        QCOMPARE(m_folder->rows("User.mdb",
                     "select login, started, finished is null, score is null, total from attempts"),
            (QList<QVariantList> { { "IVAN", attemptTime(kStarted), 1, 1, 10 } }));
        QCOMPARE(
            m_folder->scalar("User.mdb", "select count(*) from answers where given is null").toInt(), 10);
        QCOMPARE(m_folder->rows("User.mdb", "select minutes, remaining_ms from open_attempts"),
            (QList<QVariantList> { { 5, -1 } }));

        m_record->answer(test.attempt, 3, "B", 240000);
        m_record->answer(test.attempt, 0, "Ответ", 230000);
        m_record->answer(test.attempt, 0, "", 220000); // an empty "OK" is no answer
        m_record->answer(test.attempt, 9, rightOf(test.questions[9]), 210000);
        QCOMPARE(m_folder->scalar("User.mdb", "select remaining_ms from open_attempts").toLongLong(), 210000);
        // Nothing of it is a result yet.
        QCOMPARE(user("bal").toInt(), 7);
        QCOMPARE(user("dat").toString(), QStringLiteral("01.02.2026"));

        const std::optional<RecordedTest> again = m_record->unfinished("ivan");
        QVERIFY(again);
        QCOMPARE(again->attempt, test.attempt);
        QCOMPARE(again->minutes, 5);
        QCOMPARE(again->remainingMs, 210000);
        QVector<QString> given(10);
        given[3] = "B";
        given[9] = rightOf(test.questions[9]);
        QCOMPARE(again->answers, given);
        QCOMPARE(again->questions.size(), 10);
        for (int slot = 0; slot < 10; ++slot) {
            QCOMPARE(again->questions[slot].id, test.questions[slot].id);
            QCOMPARE(again->questions[slot].text, test.questions[slot].text);
            QCOMPARE(again->questions[slot].options, test.questions[slot].options);
            QVERIFY(again->questions[slot].answer.isEmpty());
        }

        // The finish takes the answers the tester holds, one more among them.
        given[1] = rightOf(test.questions[1]);
        m_now += 600;
        const FinishedTest finished = m_record->finish(test.attempt, given, 100000);
        QCOMPARE(finished.attempt, test.attempt);
        QCOMPARE(finished.score, 2);
        QCOMPARE(finished.questions.size(), 10);
        for (int slot = 0; slot < 10; ++slot) {
            const Question& q = finished.questions[slot];
            const int position = q.text.section(' ', 1).toInt();
            QCOMPARE(q.answer, rightOf(q));
            QCOMPARE(
                q.explanation, position % 3 == 0 ? QStringLiteral("Пояснение %1").arg(position) : QString());
            QCOMPARE(q.page, q.id % 2 ? 14 : 0);
        }
        QCOMPARE(user("bal").toInt(), 2);
        QVERIFY(user("dat").toString() != QStringLiteral("01.02.2026"));
        QCOMPARE(m_folder->rows("User.mdb", "select finished, score from attempts"),
            (QList<QVariantList> { { attemptTime(kStarted + 600), 2 } }));
        QCOMPARE(m_folder->scalar("User.mdb", "select count(*) from open_attempts").toInt(), 0);
        QCOMPARE(m_folder->scalar("User.mdb", "select count(*) from answers where right = 1").toInt(), 2);
        QVERIFY(!m_record->unfinished("Ivan"));
        QCOMPARE(AttemptStore(m_users).attemptsOf(user("id").toLongLong(), "Ivan").size(), 1);

        // Again: the account's result only, with the score it had.
        m_folder->exec("User.mdb", "update users set bal = 17");
        given[2] = rightOf(test.questions[2]);
        QCOMPARE(m_record->finish(test.attempt, given, 0).score, 2);
        QCOMPARE(user("bal").toInt(), 2);
        QCOMPARE(m_folder->scalar("User.mdb", "select count(*) from answers where right = 1").toInt(), 2);
    }

    // A test turned down is closed unfinished: no score, no result, no history, no statistics.
    void abandonedTestCountsForNothing()
    {
        const RecordedTest test = m_record->start("Ivan", TestSettings(), 5);
        QCOMPARE(test.questions.size(), 40);
        for (int slot = 0; slot < 40; ++slot)
            m_record->answer(test.attempt, slot, rightOf(test.questions[slot]), -1);
        m_record->abandon(test.attempt);
        QVERIFY(!m_record->unfinished("Ivan"));
        QCOMPARE(m_folder->rows("User.mdb", "select finished is null, score is null from attempts"),
            (QList<QVariantList> { { 1, 1 } }));
        QCOMPARE(user("bal").toInt(), 7);
        QCOMPARE(user("dat").toString(), QStringLiteral("01.02.2026"));
        QVERIFY(AttemptStore(m_users).attemptsOf(user("id").toLongLong(), "Ivan").isEmpty());
        QVERIFY(Statistics::questions(m_users).isEmpty());

        // A new test is another attempt; only the one under way is offered.
        const RecordedTest next = m_record->start("Ivan", TestSettings(), 6);
        QVERIFY(next.attempt != test.attempt);
        QCOMPARE(m_record->unfinished("IVAN")->attempt, next.attempt);
    }

    // A file whose attempts and answers were made before tests were kept under way: its history stays,
    // and the first test under way adds what it needs beside them.
    void olderFileTakesTestsUnderWay()
    {
        m_folder->exec("User.mdb",
            "create table attempts(id integer primary key, account integer, "
            "login text, started text, finished text, score integer, total integer)");
        m_folder->exec("User.mdb",
            "create table answers(id integer primary key, attempt integer not null, "
            "question integer, vopros text, given text, otvet text, right integer not null)");
        m_folder->exec("User.mdb",
            "insert into attempts values(1, 1, 'Ivan', '2026-01-01T10:00:00', "
            "'2026-01-01T10:30:00', 3, 40)");
        m_folder->exec("User.mdb", "insert into answers values(1, 1, 5, 'Вопрос 4', 'E', 'E', 1)");
        QVERIFY(!m_record->unfinished("Ivan"));

        const RecordedTest test = m_record->start("Ivan", TestSettings(), 9);
        m_record->answer(test.attempt, 0, "A", -1);
        QCOMPARE(m_record->unfinished("Ivan")->answers.first(), QStringLiteral("A"));
        const QVector<Attempt> history = AttemptStore(m_users).attemptsOf(1, "Ivan");
        QCOMPARE(history.size(), 1);
        QCOMPARE(history.first().score, 3);
        QCOMPARE(Statistics::questions(m_users).size(), 1);
        QCOMPARE(m_folder->scalar("User.mdb", "select count(*) from attempt_slots").toInt(), 40);
    }

    // A store failure in the middle of a finish leaves the test under way as it was; the next try stores it.
    void failedFinishLeavesItUnderWay()
    {
        const RecordedTest test = m_record->start("Ivan", TestSettings(), 11);
        QVector<QString> given(40);
        given[0] = rightOf(test.questions[0]);
        given[1] = rightOf(test.questions[1]);
        m_folder->exec("User.mdb",
            "create trigger refuse before update of right on answers when new.right = 1 "
            "and (select count(*) from answers where right = 1) > 0 "
            "begin select raise(abort, 'refused'); end");
        try {
            m_record->finish(test.attempt, given, -1);
            QFAIL("the finish went through");
        } catch (const DataError& e) {
            QVERIFY2(e.message().contains("User.mdb"), qPrintable(e.message()));
        }
        QCOMPARE(m_folder->rows("User.mdb", "select finished is null, score is null from attempts"),
            (QList<QVariantList> { { 1, 1 } }));
        QCOMPARE(m_folder->scalar("User.mdb", "select count(*) from answers where right = 1").toInt(), 0);
        QCOMPARE(user("bal").toInt(), 7);
        QCOMPARE(m_record->unfinished("Ivan")->attempt, test.attempt);

        m_folder->exec("User.mdb", "drop trigger refuse");
        QCOMPARE(m_record->finish(test.attempt, given, -1).score, 2);
        QCOMPARE(user("bal").toInt(), 2);
    }

    // Drawn for nobody, nothing is kept until it is finished under a login, then all at once.
    void testForNobodyIsStoredWhole()
    {
        const RecordedTest test = m_record->start(QString(), TestSettings(), 3);
        QCOMPARE(test.attempt, 0);
        QCOMPARE(m_folder->scalar("User.mdb", "select count(*) from sqlite_master where name = 'attempts'")
                     .toInt(),
            0);
        QVector<QString> given(40);
        given[5] = rightOf(test.questions[5]);
        m_now += 60;
        const FinishedTest finished = m_record->finishWhole("ivan", test, given);
        QVERIFY(finished.attempt > 0);
        QCOMPARE(finished.score, 1);
        QCOMPARE(finished.questions[5].answer, rightOf(test.questions[5]));
        QCOMPARE(m_folder->rows("User.mdb", "select login, started, finished, score from attempts"),
            (QList<QVariantList> { { "ivan", attemptTime(kStarted), attemptTime(kStarted + 60), 1 } }));
        QCOMPARE(user("bal").toInt(), 1);
        // Finishing it again is the account's result once more.
        m_folder->exec("User.mdb", "update users set bal = 17");
        QCOMPARE(m_record->finish(finished.attempt, given, -1).score, 1);
        QCOMPARE(user("bal").toInt(), 1);
    }

    // A bank smaller than the test gives every question once; an empty one gives none.
    void testOfTheSettingsSize_data()
    {
        QTest::addColumn<int>("bankSize");
        QTest::addColumn<int>("questions");
        QTest::addColumn<int>("expected");
        QTest::newRow("more than 40") << 150 << 120 << 120;
        QTest::newRow("bank smaller") << 30 << 120 << 30;
        QTest::newRow("one") << 45 << 1 << 1;
        QTest::newRow("empty bank") << 0 << 40 << 0;
    }
    void testOfTheSettingsSize()
    {
        QFETCH(int, bankSize);
        QFETCH(int, questions);
        QFETCH(int, expected);
        m_folder->makeBank(ProgramFolderFixture::numberedBank(bankSize));
        TestSettings settings;
        settings.questions = questions;
        const RecordedTest test = m_record->start("Ivan", settings, 21);
        QCOMPARE(test.questions.size(), expected);
        QSet<qint64> ids;
        for (const Question& q : test.questions)
            ids.insert(q.id);
        QCOMPARE(ids.size(), expected);
        QCOMPARE(test.attempt > 0, expected > 0);
    }
};

UCHEBNIK_CORE_TEST_MAIN(TestTestRecord)
#include "tst_testrecord.moc"

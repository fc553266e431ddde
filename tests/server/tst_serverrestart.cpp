// The classroom's server stopped in the middle of a test and started again. Runs alone: it stops the
// test cluster that the other server tests share.
#include "core/classroom/store.h"
#include "core/data/connectionstring.h"
#include "core/data/dataerror.h"
#include "core/data/querycomponent.h"
#include "support/classroomfixture.h"
#include "support/coremain.h"

#include <QFileInfo>
#include <QProcess>

namespace {
bool cluster(const QString& action)
{
    const QString script
        = qEnvironmentVariable("UCHEBNIK_SOURCE_DIR") + QStringLiteral("/tests/server/pgcluster.sh");
    const QString dir = QFileInfo(qEnvironmentVariable("UCHEBNIK_PG_ENV")).absolutePath();
    QProcess p;
    p.start(QStringLiteral("bash"), { script, action, dir });
    return p.waitForFinished(120000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// Whatever the test does, the cluster is up again for the tests after it.
struct Halted
{
    Halted() { halted = cluster(QStringLiteral("halt")); }
    ~Halted() { resume(); }
    bool resume()
    {
        if (halted)
            halted = !cluster(QStringLiteral("resume"));
        return !halted;
    }
    bool halted = false;
};
}

class TestServerRestart : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void finishFailsWhileTheServerIsDownAndStoresAfter()
    {
        ClassroomFixture classroom;
        classroom.setTest(10, 0);
        QVERIFY(classroom.signInStudent());
        const auto record = Store::testRecord(classroom.bank, classroom.users);
        const RecordedTest test = record->start("kim", {}, 1);
        QCOMPARE(test.questions.size(), 10);
        record->answer(test.attempt, 0, "A", -1);
        const QVector<QString> answers(10, QStringLiteral("A"));

        {
            Halted halted;
            QVERIFY(halted.halted);
            const auto [kind, message]
                = dataFailureKindOf([&] { record->finish(test.attempt, answers, -1); });
            QCOMPARE(kind, DataError::Kind::CannotOpen);
            QVERIFY2(message.contains(QStringLiteral("127.0.0.1:%1").arg(PgCluster::get().port)),
                qPrintable(message));
            // Still down: the next action fails the same way rather than hanging or crashing.
            QVERIFY(!dataFailureOf([&] { record->finish(test.attempt, answers, -1); }).isEmpty());
            QVERIFY(halted.resume());
        }
        classroom.db.reconnect();
        // Nothing of the finish was stored; the answer given before it was.
        QCOMPARE(classroom.db.rows("select state, score is null from uchebnik.attempts"),
            (QList<QVariantList> { { "open", true } }));
        QVERIFY(classroom.db.scalar("select bal is null and dat is null from uchebnik.accounts").toBool());
        QCOMPARE(classroom.db.scalar("select given from uchebnik.attempt_answers where slot = 0").toString(),
            QStringLiteral("A"));

        // The next finish after the restart opens a new connection and stores the result.
        const FinishedTest finished = record->finish(test.attempt, answers, -1);
        int expected = 0;
        for (const Question& q : finished.questions)
            expected += q.answer == QLatin1String("A");
        QCOMPARE(finished.score, expected);
        QCOMPARE(classroom.db.scalar("select bal from uchebnik.accounts").toInt(), expected);
        QCOMPARE(classroom.db.scalar("select state from uchebnik.attempts").toString(),
            QStringLiteral("finished"));
    }
};

UCHEBNIK_CORE_TEST_MAIN(TestServerRestart)
#include "tst_serverrestart.moc"

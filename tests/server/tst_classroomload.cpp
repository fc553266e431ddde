// Thirty computers of a classroom at once, each registering and finishing several tests, against one
// server and against one User.mdb: afterwards every account and every result is there, no login twice.
#include "support/classroomfixture.h"
#include "support/coremain.h"

#include <QElapsedTimer>
#include <QProcess>

#include <memory>

namespace {
// Thirty computers of four tests each, so both runs expect 120 finished attempts and 31 accounts
// counting the shared one.
constexpr int kComputers = 30;
constexpr int kTests = 4;

// Filled from the workers' output after each has ended. lastScore keeps each login's score from
// its last finished line, since every insert replaces the one before; ms runs from the first
// launch until the last worker is read.
struct Outcome
{
    int failed = 0;
    int sharedAdded = 0;
    QList<qint64> attempts;
    QHash<QString, int> lastScore; // login -> score of its last finished test
    QStringList errors;
    qint64 ms = 0;
};

// All thirty workers start before any is waited on, so they work at the same time; each then gets
// up to 600000 ms, ten minutes, to end. The login key is rebuilt as ученик plus the number, the
// form the worker registers.
Outcome runComputers(const QString& folder)
{
    Outcome outcome;
    QElapsedTimer clock;
    clock.start();
    std::vector<std::unique_ptr<QProcess>> computers;
    for (int n = 0; n < kComputers; ++n) {
        auto p = std::make_unique<QProcess>();
        p->start(QCoreApplication::applicationDirPath() + QStringLiteral("/uchebnik-classroom-worker"),
            { folder, QString::number(n), QString::number(kTests) });
        computers.push_back(std::move(p));
    }
    for (int n = 0; n < kComputers; ++n) {
        QProcess& p = *computers[n];
        // A timeout, a crash or any non-zero exit counts as failed, with its stderr kept for the
        // report.
        if (!p.waitForFinished(600000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
            ++outcome.failed;
            outcome.errors.append(QStringLiteral("computer %1 (exit %2, status %3): %4")
                                      .arg(n)
                                      .arg(p.exitCode())
                                      .arg(int(p.exitStatus()))
                                      .arg(QString::fromUtf8(p.readAllStandardError()).trimmed()));
        }
        // value() gives an empty array past the end, so the empty piece after the last newline
        // matches neither word. A finished line reads finished ATTEMPT SCORE.
        for (const QByteArray& line : p.readAllStandardOutput().split('\n')) {
            const QList<QByteArray> words = line.split(' ');
            if (words.value(0) == "shared" && words.value(1) == "added")
                ++outcome.sharedAdded;
            if (words.value(0) == "finished") {
                outcome.attempts.append(words.value(1).toLongLong());
                outcome.lastScore.insert(QStringLiteral("ученик%1").arg(n), words.value(2).toInt());
            }
        }
    }
    outcome.ms = clock.elapsed();
    return outcome;
}

// Exactly one worker may add the shared login, and the 120 attempt ids must all differ. QVERIFY
// and QCOMPARE here return only from this function, so callers check currentTestFailed themselves.
void checkOutcome(const Outcome& o)
{
    QVERIFY2(o.failed == 0, qPrintable(o.errors.join('\n')));
    QCOMPARE(o.sharedAdded, 1);
    QCOMPARE(o.attempts.size(), kComputers * kTests);
    QCOMPARE(QSet<qint64>(o.attempts.begin(), o.attempts.end()).size(), kComputers * kTests);
}
}

class TestClassroomLoad : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void oneServer()
    {
        ClassroomFixture classroom;
        const Outcome o = runComputers(classroom.folder.path());
        checkOutcome(o);
        // Stops the database checks from running after a failed outcome.
        if (QTest::currentTestFailed())
            return;
        qInfo("server: %d computers, %d tests stored in %lld ms", kComputers, int(o.attempts.size()), o.ms);
        // 31 accounts and 31 distinct values of uchebnik.fold(log); then no attempt may be in any
        // state but finished, and no answer may lack its given value.
        QCOMPARE(classroom.db.scalar("select count(*) from uchebnik.accounts").toInt(), kComputers + 1);
        QCOMPARE(
            classroom.db.scalar("select count(distinct uchebnik.fold(log)) from uchebnik.accounts").toInt(),
            kComputers + 1);
        QCOMPARE(
            classroom.db.scalar("select count(*) from uchebnik.attempts where state = 'finished'").toInt(),
            kComputers * kTests);
        QCOMPARE(
            classroom.db.scalar("select count(*) from uchebnik.attempts where state <> 'finished'").toInt(),
            0);
        // Every answer of every test is there, and the account holds the score of its last test.
        QCOMPARE(
            classroom.db.scalar("select count(*) from uchebnik.attempt_answers where given is null").toInt(),
            0);
        for (auto it = o.lastScore.cbegin(); it != o.lastScore.cend(); ++it)
            QCOMPARE(
                classroom.db.scalar("select bal from uchebnik.accounts where log = ?", { it.key() }).toInt(),
                it.value());
    }

    void oneFile()
    {
        // The same run on the files: a users file and a bank of 60 questions, then the same counts
        // read from User.mdb and its integrity check.
        ProgramFolderFixture folder;
        folder.makeUsers();
        folder.makeBank(ProgramFolderFixture::numberedBank(60));
        const Outcome o = runComputers(folder.path());
        checkOutcome(o);
        if (QTest::currentTestFailed())
            return;
        qInfo("User.mdb: %d computers, %d tests stored in %lld ms", kComputers, int(o.attempts.size()), o.ms);
        QCOMPARE(folder.scalar("User.mdb", "select count(*) from users").toInt(), kComputers + 1);
        QCOMPARE(folder.scalar("User.mdb", "select count(*) from attempts where score is not null").toInt(),
            kComputers * kTests);
        for (auto it = o.lastScore.cbegin(); it != o.lastScore.cend(); ++it)
            QCOMPARE(folder.scalar("User.mdb", "select bal from users where log = ?", { it.key() }).toInt(),
                it.value());
        QCOMPARE(folder.scalar("User.mdb", "pragma integrity_check").toString(), QStringLiteral("ok"));
    }
};

UCHEBNIK_CORE_TEST_MAIN(TestClassroomLoad)
#include "tst_classroomload.moc"

// A test that outlives its program: a real copy of the program signs in and answers, is killed with
// SIGKILL between two answers, and the next sign-in through the real windows takes the test up, or
// closes it unfinished.
#include "support/programfolderfixture.h"
#include "support/testmain.h"

#include "core/testing/deadline.h"
#include "forms/accounts/Unit5.h"
#include "forms/kit/registry.h"
#include "forms/testing/Unit4.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>

#include <csignal>
#include <memory>

namespace {
const QString kWorker = QStringLiteral(UCHEBNIK_TESTER_WORKER);
constexpr int kAnswered = 5;
constexpr qint64 kLimitMs = 20 * 60 * 1000;

// Choice questions, with every fourth one typed; told apart by their first line.
QVector<Question> bank()
{
    QVector<Question> questions = ProgramFolderFixture::numberedBank(50);
    for (int q = 0; q < questions.size(); q += 4) {
        questions[q].options.clear();
        questions[q].answer = QStringLiteral("ответ %1").arg(q);
    }
    return questions;
}

// What the killed copy said it did.
struct Worker
{
    qint64 attempt = 0;
    QStringList questions; // the first line of each slot's question
    QStringList given; // the answers of the first slots
    qint64 remainingMs = -1; // after its last answer
    QString log;
};
}

class ResumeTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<ProgramFolderFixture> m_folder;
    std::unique_ptr<MessageLog> m_log;
    qint64 m_mono = 0;

    // Runs the copy until it waits after its answers, then kills it with SIGKILL.
    Worker runAndKill()
    {
        Worker w;
        QProcess process;
        process.start(kWorker,
            { m_folder->path(), QStringLiteral("petrov"), QStringLiteral("пароль"),
                QString::number(kAnswered) });
        if (!process.waitForStarted(10000)) {
            w.log = QStringLiteral("did not start");
            return w;
        }
        QByteArray output;
        while (!output.contains("waiting\n") && process.state() == QProcess::Running
            && process.waitForReadyRead(60000))
            output += process.readAllStandardOutput();
        if (process.state() == QProcess::Running)
            ::kill(pid_t(process.processId()), SIGKILL);
        process.waitForFinished(10000);
        output += process.readAllStandardOutput();
        w.log = QString::fromUtf8(output) + QString::fromUtf8(process.readAllStandardError());
        if (process.exitStatus() != QProcess::CrashExit || !output.contains("waiting\n"))
            return {};
        for (const QString& line : QString::fromUtf8(output).split('\n')) {
            if (line.startsWith(QLatin1String("attempt ")))
                w.attempt = line.section(' ', 1).toLongLong();
            else if (line.startsWith(QLatin1String("slot ")))
                w.questions.append(line.section(' ', 2));
            else if (line.startsWith(QLatin1String("answered "))) {
                const QString rest = line.section(' ', 2);
                w.given.append(rest.section('|', 0, 0));
                w.remainingMs = rest.section('|', 1).toLongLong();
            }
        }
        return w;
    }

    QVariant stored(const QString& column) const
    {
        return m_folder->scalar(
            "User.mdb", QStringLiteral("select %1 from users where log = 'petrov'").arg(column));
    }

    QString firstLine() const
    {
        return control<QPlainTextEdit>(Form4, "Memo1")->toPlainText().section('\n', 0, 0);
    }

    QList<int> boldSlots() const
    {
        QList<int> bold;
        for (int i = 0; i < Form4->navigator().size(); ++i) {
            if (Form4->navigator().at(i)->font().bold())
                bold.append(i);
        }
        return bold;
    }

private Q_SLOTS:
    void init()
    {
        m_folder = std::make_unique<ProgramFolderFixture>();
        m_log = std::make_unique<MessageLog>();
        m_folder->makeUsers();
        m_folder->addAccount("Петров", "ИВТ", "2", "petrov", "пароль");
        m_folder->makeBank(bank());
        m_folder->writeText("uchebnik.ini", "[Test]\nQuestions=25\nMinutes=20\n");
    }

    void cleanup()
    {
        Startup::destroyWindows();
        m_log.reset();
        m_folder.reset();
    }

    void killedTestIsTakenUp_data()
    {
        QTest::addColumn<bool>("resume");
        QTest::newRow("yes") << true;
        QTest::newRow("no") << false;
    }
    void killedTestIsTakenUp()
    {
        QFETCH(bool, resume);
        const Worker w = runAndKill();
        QVERIFY2(w.attempt > 0 && w.questions.size() == 25 && w.given.size() == kAnswered, qPrintable(w.log));
        QCOMPARE(w.remainingMs, kLimitMs - kAnswered * 7000);
        // What the copy stored before it was killed: an attempt under way, no result.
        QCOMPARE(
            m_folder->scalar("User.mdb", "select count(*) from attempts where score is null").toInt(), 1);
        QCOMPARE(m_folder->scalar("User.mdb", "select count(*) from answers where given is not null").toInt(),
            kAnswered);
        QVERIFY(stored("bal").isNull());
        QVERIFY(stored("dat").isNull());

        Startup::createWindows();
        m_mono = 1000;
        Form4->setMonotonicClock([this] { return m_mono; });
        m_log->reply = resume;
        Form5->Show();
        typeInto(control<QLineEdit>(Form5, "Edit1"), "PETROV");
        typeInto(control<QLineEdit>(Form5, "Edit2"), "пароль");
        QTest::mouseClick(control<QPushButton>(Form5, "Button1"), Qt::LeftButton);
        QCOMPARE(m_log->questions, QStringList { QStringLiteral("Продолжить незаконченный тест?") });
        QVERIFY(m_log->errors.isEmpty());
        QVERIFY(m_log->messages.isEmpty());
        QVERIFY(Form4->isVisible());
        QCOMPARE(Form4->navigator().size(), 25);
        auto* timeLeft = control<QLabel>(Form4, "TimeLeft");

        if (!resume) {
            // Closed unfinished, with no score; the account's result untouched; a new test of its own.
            QCOMPARE(m_folder->rows("User.mdb",
                         "select finished is null, score is null from attempts where id = ?", { w.attempt }),
                (QList<QVariantList> { { 1, 1 } }));
            QCOMPARE(m_folder
                         ->scalar("User.mdb", "select count(*) from open_attempts where attempt = ?",
                             { w.attempt })
                         .toInt(),
                0);
            QVERIFY(Form4->attempt() != w.attempt);
            QVERIFY(boldSlots().isEmpty());
            QCOMPARE(timeLeft->text(), QStringLiteral("Осталось времени: 20:00"));
            QVERIFY(stored("bal").isNull());
            QVERIFY(stored("dat").isNull());
            return;
        }

        // The same attempt: the same questions in the same slots, the answers given, the time left as it
        // was at the last stored answer.
        QCOMPARE(Form4->attempt(), w.attempt);
        QCOMPARE(timeLeft->text(), QStringLiteral("Осталось времени: ") + Deadline::format(w.remainingMs));
        QCOMPARE(Form4->remainingMs(), w.remainingMs);
        QCOMPARE(boldSlots(), (QList<int> { 0, 1, 2, 3, 4 }));
        int right = 0;
        for (int i = 0; i < 25; ++i) {
            Form4->navigator().at(i)->click();
            QCOMPARE(firstLine(), w.questions.at(i));
            if (i >= kAnswered)
                continue;
            const bool typed = control<QLineEdit>(Form4, "Edit1")->isVisible();
            QCOMPARE(typed, w.given.at(i).startsWith(QStringLiteral("ответ")));
            if (typed) {
                QCOMPARE(control<QLineEdit>(Form4, "Edit1")->text(), w.given.at(i));
            } else {
                const int letter = int(QStringLiteral("ABCDE").indexOf(w.given.at(i)));
                QVERIFY(control<QFrame>(Form4, QStringLiteral("Shape%1").arg(letter + 1))->isVisible());
            }
            // The bank's question N has the right letter N % 5, or the typed answer "ответ N".
            const int n = w.questions.at(i).section(' ', 1).toInt();
            right += w.given.at(i)
                == (n % 4 == 0 ? QStringLiteral("ответ %1").arg(n) : QString(QLatin1Char("ABCDE"[n % 5])));
        }
        QVERIFY(stored("bal").isNull());

        m_mono += 5000;
        QTest::mouseClick(control<QPushButton>(Form4, "Button6"), Qt::LeftButton);
        QVERIFY(m_log->errors.isEmpty());
        QCOMPARE(control<QLabel>(Form4, "Label1")->text(), QString::number(right));
        QCOMPARE(stored("bal").toInt(), right);
        QVERIFY(!stored("dat").toString().isEmpty());
        QCOMPARE(m_folder->rows("User.mdb", "select score, total from attempts where id = ?", { w.attempt }),
            (QList<QVariantList> { { right, 25 } }));
        QCOMPARE(m_folder->scalar("User.mdb", "select count(*) from open_attempts").toInt(), 0);
    }
};

UCHEBNIK_TEST_MAIN(ResumeTest)
#include "tst_resume.moc"

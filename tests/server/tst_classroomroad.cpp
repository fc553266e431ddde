// The whole road through the real windows on a classroom server: a new student registers, signs in,
// answers, finishes and sees the review; the teacher signs in with the server's role and sees the row.
#include "core/classroom/serveraccounts.h"
#include "core/classroom/serverconnection.h"
#include "core/data/programlocale.h"
#include "forms/accounts/Unit5.h"
#include "forms/accounts/Unit6.h"
#include "forms/accounts/Unit7.h"
#include "forms/app/startup.h"
#include "forms/kit/registry.h"
#include "forms/reader/Unit2.h"
#include "forms/results/Unit8.h"
#include "forms/results/stringgrid.h"
#include "forms/shell/Unit9.h"
#include "forms/testing/Unit4.h"
#include "support/classroomfixture.h"
#include "support/testmain.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

class TestClassroomRoad : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void studentToTeacherOnTheServer()
    {
        ClassroomFixture classroom;
        classroom.setTest(10, 0);
        // The computer's own files hold nobody: whatever the windows show comes from the server.
        MessageLog log;
        Startup::createWindows();
        QVERIFY2(log.messages.isEmpty() && log.errors.isEmpty(),
            qPrintable((log.messages + log.errors).join('\n')));

        QTest::mouseClick(control<QPushButton>(Form9, "Button1"), Qt::LeftButton);
        control<QAction>(Form2, "N5")->trigger();
        QTest::mouseClick(control<QPushButton>(Form5, "Button2"), Qt::LeftButton);
        typeInto(control<QLineEdit>(Form6, "Edit1"), QStringLiteral("Кузнецова"));
        typeInto(control<QLineEdit>(Form6, "Edit2"), QStringLiteral("Информатика"));
        typeInto(control<QLineEdit>(Form6, "Edit3"), QStringLiteral("3"));
        typeInto(control<QLineEdit>(Form6, "Edit4"), QStringLiteral("Кузя"));
        typeInto(control<QLineEdit>(Form6, "Edit5"), QStringLiteral("Пароль'1"));
        QTest::mouseClick(control<QPushButton>(Form6, "Button1"), Qt::LeftButton);
        QCOMPARE(log.messages, QStringList { QStringLiteral("Пользователь успешно добавлен") });
        log.clear();
        QCOMPARE(classroom.db.scalar("select count(*) from uchebnik.accounts").toInt(), 1);
        QCOMPARE(classroom.folder.scalar("User.mdb", "select count(*) from users").toInt(), 0);

        typeInto(control<QLineEdit>(Form5, "Edit1"), QStringLiteral("КУЗЯ"));
        typeInto(control<QLineEdit>(Form5, "Edit2"), QStringLiteral("Пароль'1"));
        QTest::mouseClick(control<QPushButton>(Form5, "Button1"), Qt::LeftButton);
        QVERIFY2(log.messages.isEmpty() && log.errors.isEmpty(),
            qPrintable((log.messages + log.errors).join('\n')));
        QVERIFY(Form4->isVisible());

        // The server's setting of ten questions holds; the first six answered right, the rest wrong.
        const QVector<QPushButton*>& navigator = Form4->navigator();
        QCOMPARE(navigator.size(), 10);
        answerNumberedQuestions(Form4, 10, 6);
        // Each answer is on the server as soon as it is given.
        QCOMPARE(classroom.db.scalar("select count(given) from uchebnik.attempt_answers").toInt(), 10);
        QTest::mouseClick(control<QPushButton>(Form4, "Button6"), Qt::LeftButton);
        QVERIFY2(log.errors.isEmpty(), qPrintable(log.errors.join('\n')));
        QCOMPARE(control<QLabel>(Form4, "Label1")->text(), QStringLiteral("6"));
        // The review shows the right letter, which the server sent only now.
        QTest::mouseClick(navigator[9], Qt::LeftButton);
        const QString first
            = control<QPlainTextEdit>(Form4, "Memo1")->toPlainText().section(QLatin1Char('\n'), 0, 0);
        const int right = first.section(QLatin1Char(' '), 1).toInt() % 5;
        QFrame* const shapes[] = { control<QFrame>(Form4, "Shape1"), control<QFrame>(Form4, "Shape2"),
            control<QFrame>(Form4, "Shape3"), control<QFrame>(Form4, "Shape4"),
            control<QFrame>(Form4, "Shape5") };
        QVERIFY(shapes[right]->isVisibleTo(Form4));
        QCOMPARE(shapes[right]->palette().color(QPalette::Window), QColor(Qt::green));
        const QString today = ProgramLocale::today();
        QCOMPARE(classroom.db.rows("select log, bal, dat from uchebnik.accounts"),
            (QList<QVariantList> { { "Кузя", 6, today } }));
        QTest::mouseClick(control<QPushButton>(Form4, "Button9"), Qt::LeftButton);

        // The teacher: the settings file's teacher does not count on a server, the server's role does.
        control<QAction>(Form2, "N9")->trigger();
        typeInto(control<QLineEdit>(Form7, "Edit1"), QStringLiteral("tulpe"));
        typeInto(control<QLineEdit>(Form7, "Edit2"), QStringLiteral("tulpe"));
        QTest::mouseClick(control<QPushButton>(Form7, "Button1"), Qt::LeftButton);
        QCOMPARE(log.messages,
            QStringList { QStringLiteral("Ошибка авторизации, проверте правильнось логина и пароля") });
        QVERIFY(!Form8->isVisible());
        log.clear();
        control<QLineEdit>(Form7, "Edit1")->clear();
        control<QLineEdit>(Form7, "Edit2")->clear();
        typeInto(control<QLineEdit>(Form7, "Edit1"), classroom.teacherRole());
        typeInto(control<QLineEdit>(Form7, "Edit2"), ClassroomFixture::teacherPassword());
        QTest::mouseClick(control<QPushButton>(Form7, "Button1"), Qt::LeftButton);
        QVERIFY(Form8->isVisible());
        StringGrid* grid = control<StringGrid>(Form8, "StringGrid1");
        const QStringList row { grid->Cells(0, 1), grid->Cells(1, 1), grid->Cells(2, 1), grid->Cells(3, 1),
            grid->Cells(4, 1), grid->Cells(5, 1), grid->Cells(6, 1) };
        QCOMPARE(row, QStringList({ "Кузнецова", "Информатика", "3", "Кузя", "********", "6", today }));
        QVERIFY2(log.messages.isEmpty() && log.errors.isEmpty(),
            qPrintable((log.messages + log.errors).join('\n')));
        Startup::destroyWindows();
    }

    // A test left on the server when the program ended is offered at the next sign-in, with its answers
    // and the time that was left, through the same windows.
    void unfinishedTestIsOfferedAgain()
    {
        ClassroomFixture classroom;
        classroom.setTest(10, 20);
        QVERIFY(classroom.signInStudent());
        MessageLog log;
        const auto signIn = [&] {
            Startup::createWindows();
            typeInto(control<QLineEdit>(Form5, "Edit1"), QStringLiteral("KIM"));
            typeInto(control<QLineEdit>(Form5, "Edit2"), QStringLiteral("pw"));
            QTest::mouseClick(control<QPushButton>(Form5, "Button1"), Qt::LeftButton);
            QVERIFY2(log.errors.isEmpty(), qPrintable(log.errors.join('\n')));
            QVERIFY(Form4->isVisible());
        };
        signIn();
        QVERIFY(log.questions.isEmpty());
        answerNumberedQuestions(Form4, 3, 2);
        const QString given = classroom.db
                                  .scalar("select string_agg(coalesce(given, '-'), '' order by slot) "
                                          "from uchebnik.attempt_answers")
                                  .toString();
        QCOMPARE(given.left(3).count('-'), 0);
        // The program ends without finishing; the next run knows nothing of the test but the server.
        Startup::destroyWindows();
        ServerAccounts::forget();
        ServerConnection::student().close();

        log.reply = true;
        signIn();
        QCOMPARE(log.questions, QStringList { QStringLiteral("Продолжить незаконченный тест?") });
        QCOMPARE(classroom.db.scalar("select count(*) from uchebnik.attempts").toInt(), 1);
        QCOMPARE(Form4->navigator().size(), 10);
        for (int slot = 0; slot < 10; ++slot)
            QCOMPARE(Form4->navigator().at(slot)->font().bold(), slot < 3);
        QVERIFY(control<QLabel>(Form4, "TimeLeft")->isVisible());
        QTest::mouseClick(control<QPushButton>(Form4, "Button6"), Qt::LeftButton);
        QCOMPARE(control<QLabel>(Form4, "Label1")->text(), QStringLiteral("2"));
        QCOMPARE(classroom.db.scalar("select bal from uchebnik.accounts").toInt(), 2);
        Startup::destroyWindows();
    }
};

UCHEBNIK_TEST_MAIN(TestClassroomRoad)
#include "tst_classroomroad.moc"

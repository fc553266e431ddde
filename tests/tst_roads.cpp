// Whole roads through the real program, every window created as start-up creates them:
// a new student registers from the sign-in, signs in, takes and finishes a test; the teacher
// signs in, finds the result, searches the surname in capitals and deletes the account.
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
#include "support/programfolderfixture.h"
#include "support/testmain.h"

#include <QDate>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

class TestRoads : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void studentToTeacher()
    {
        ProgramFolderFixture folder;
        folder.makeUsers();
        folder.makeSettings();
        // Question i has the right answer "ABCDE"[i % 5]: the road can answer right on purpose.
        folder.makeBank(ProgramFolderFixture::numberedBank(60));
        // Created before the windows so that the messages start-up shows are recorded too. Each
        // step below clears it after checking, so every comparison sees only the messages of that
        // step.
        MessageLog log;
        Startup::createWindows();
        QCOMPARE(log.messages, QStringList { QStringLiteral("Запись отсутствует") }); // no accounts yet
        log.clear();

        // The road to registration goes through the windows as a user clicks: the start window's
        // Button1 opens Form2, its N5 action opens the sign-in Form5, and Button2 there opens the
        // registration Form6.
        QTest::mouseClick(control<QPushButton>(Form9, "Button1"), Qt::LeftButton);
        QVERIFY(Form2->isVisible());
        control<QAction>(Form2, "N5")->trigger();
        QVERIFY(Form5->isVisible());
        QTest::mouseClick(control<QPushButton>(Form5, "Button2"), Qt::LeftButton);
        QVERIFY(Form6->isVisible());
        typeInto(control<QLineEdit>(Form6, "Edit1"), QStringLiteral("Кузнецова"));
        typeInto(control<QLineEdit>(Form6, "Edit2"), QStringLiteral("Информатика"));
        typeInto(control<QLineEdit>(Form6, "Edit3"), QStringLiteral("3"));
        typeInto(control<QLineEdit>(Form6, "Edit4"), QStringLiteral("kuz"));
        // The password holds an apostrophe, and the sign-in below types the same text, so it
        // passes only if registration stores and checks it as typed.
        typeInto(control<QLineEdit>(Form6, "Edit5"), QStringLiteral("Пароль'1"));
        QTest::mouseClick(control<QPushButton>(Form6, "Button1"), Qt::LeftButton);
        QCOMPARE(log.messages, QStringList { QStringLiteral("Пользователь успешно добавлен") });
        // After a successful registration Form6 closes, and the sign-in window stays open for the
        // new account.
        QVERIFY(!Form6->isVisible());
        QVERIFY(Form5->isVisible());
        log.clear();

        // The login in capitals signs in; the tester takes it as typed.
        typeInto(control<QLineEdit>(Form5, "Edit1"), QStringLiteral("KUZ"));
        typeInto(control<QLineEdit>(Form5, "Edit2"), QStringLiteral("Пароль'1"));
        QTest::mouseClick(control<QPushButton>(Form5, "Button1"), Qt::LeftButton);
        // A good sign-in shows no message and swaps Form5 for the tester Form4.
        QVERIFY(log.messages.isEmpty());
        QVERIFY(Form4->isVisible());
        QVERIFY(!Form5->isVisible());
        QCOMPARE(Form4->StudentLogin, QStringLiteral("KUZ"));

        // Seven right answers, three wrong ones, the rest left open.
        QCOMPARE(Form4->navigator().size(), 40);
        answerNumberedQuestions(Form4, 10, 7);
        QTest::mouseClick(control<QPushButton>(Form4, "Button6"), Qt::LeftButton);
        // Button6 finishes the test. Label1 then shows 7, the count of right answers only, and the
        // stored row has that score under the registered lowercase login, not the typed KUZ.
        QCOMPARE(control<QLabel>(Form4, "Label1")->text(), QStringLiteral("7"));
        const QString today = ProgramLocale::today();
        QCOMPARE(folder.rows("User.mdb", "select log, bal, dat from users"),
            (QList<QVariantList> { { "kuz", 7, today } }));
        QTest::mouseClick(control<QPushButton>(Form4, "Button9"), Qt::LeftButton);
        QVERIFY(!Form4->isVisible());

        // The teacher.
        control<QAction>(Form2, "N9")->trigger();
        QVERIFY(Form7->isVisible());
        typeInto(control<QLineEdit>(Form7, "Edit1"), QStringLiteral("tulpe"));
        typeInto(control<QLineEdit>(Form7, "Edit2"), QStringLiteral("tulpe"));
        QTest::mouseClick(control<QPushButton>(Form7, "Button1"), Qt::LeftButton);
        QVERIFY(Form8->isVisible());
        QVERIFY(!Form7->isVisible());
        StringGrid* grid = control<StringGrid>(Form8, "StringGrid1");
        // Cells takes the column first and the row second. Row 1 holds the only account, and the
        // password column shows a fixed mask rather than the password.
        const QStringList row { grid->Cells(0, 1), grid->Cells(1, 1), grid->Cells(2, 1), grid->Cells(3, 1),
            grid->Cells(4, 1), grid->Cells(5, 1), grid->Cells(6, 1) };
        QCOMPARE(row, QStringList({ "Кузнецова", "Информатика", "3", "kuz", "********", "7", today }));

        typeInto(control<QLineEdit>(Form8, "Edit1"), QStringLiteral("КУЗНЕЦОВА"));
        QTest::mouseClick(control<QPushButton>(Form8, "Button1"), Qt::LeftButton);
        QCOMPARE(grid->Cells(3, 1), QStringLiteral("kuz"));
        // An empty second row shows that the surname in capitals matched exactly one account.
        QVERIFY(grid->Cells(3, 2).isEmpty());
        // Button4 deletes the account shown. With the table empty again, the same message as at
        // start-up appears.
        QTest::mouseClick(control<QPushButton>(Form8, "Button4"), Qt::LeftButton);
        QCOMPARE(folder.scalar("User.mdb", "select count(*) from users").toInt(), 0);
        QCOMPARE(log.messages, QStringList { QStringLiteral("Запись отсутствует") });
        QVERIFY(log.errors.isEmpty());
        // The windows are destroyed here, inside the test, while the fixture's folder still
        // exists.
        Startup::destroyWindows();
    }
};

UCHEBNIK_TEST_MAIN(TestRoads)
#include "tst_roads.moc"

// The road of the results through the real windows: a student takes two tests, a missed question's
// link opens its page, the teacher sees both attempts in the history and finds both in the export.
#include "core/data/programfolder.h"
#include "core/reader/topics.h"
#include "forms/accounts/Unit5.h"
#include "forms/accounts/Unit7.h"
#include "forms/app/startup.h"
#include "forms/kit/registry.h"
#include "forms/reader/Unit2.h"
#include "forms/reader/cppwebbrowser.h"
#include "forms/results/Unit8.h"
#include "forms/results/historywindow.h"
#include "forms/results/stringgrid.h"
#include "forms/testing/Unit4.h"
#include "support/programfolderfixture.h"
#include "support/testmain.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QTableWidget>

class TestResultsRoad : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void twoTestsToTheExport()
    {
        ProgramFolderFixture folder;
        folder.makeUsers();
        folder.makeSettings();
        // Sixty numbered questions; the linking table below sends every odd id to page 14.
        folder.makeBank(ProgramFolderFixture::numberedBank(60));
        // Questions with an odd id teach page 14.
        folder.exec(
            "db1.mdb", "create table question_pages(question integer primary key, page integer not null)");
        folder.exec("db1.mdb", "insert into question_pages select id, 14 from test where id % 2 = 1");
        folder.addAccount("Кузнецова", "Информатика", "3", "kuz", "пароль");
        MessageLog log;
        Startup::createWindows();

        control<QAction>(Form2, "N5")->trigger();
        typeInto(control<QLineEdit>(Form5, "Edit1"), QStringLiteral("kuz"));
        typeInto(control<QLineEdit>(Form5, "Edit2"), QStringLiteral("пароль"));
        QTest::mouseClick(control<QPushButton>(Form5, "Button1"), Qt::LeftButton);
        QVERIFY(Form4->isVisible());

        const QVector<QPushButton*>& navigator = Form4->navigator();
        // Reads the text after the first blank on Memo1's first line as the shown question number.
        const auto questionOnView = [] {
            return control<QPlainTextEdit>(Form4, "Memo1")
                ->toPlainText()
                .section('\n', 0, 0)
                .section(' ', 1)
                .toInt();
        };
        const auto letter
            = [](int k) { return control<QPushButton>(Form4, QStringLiteral("Button%1").arg(k + 1)); };

        // First test: the first question of page 14 answered wrong, nothing else.
        int missed = -1;
        // Visits up to 40 navigator slots. It stops at the first slot whose shown number plus one
        // is odd, taking that sum as the question's id in the page rule.
        for (int slot = 0; slot < 40 && missed < 0; ++slot) {
            QTest::mouseClick(navigator[slot], Qt::LeftButton);
            if ((questionOnView() + 1) % 2 == 1)
                missed = slot;
        }
        QVERIFY(missed >= 0);
        // The second test answers right with letter n % 5, so the shift by one picks a different
        // letter here. The one answer is wrong and the score reads 0.
        QTest::mouseClick(letter((questionOnView() + 1) % 5), Qt::LeftButton);
        QTest::mouseClick(control<QPushButton>(Form4, "Button6"), Qt::LeftButton);
        QCOMPARE(control<QLabel>(Form4, "Label1")->text(), QStringLiteral("0"));

        QTest::mouseClick(navigator[missed], Qt::LeftButton);
        auto* link = control<QLabel>(Form4, "TopicLink");
        QVERIFY(link->isVisible());
        QVERIFY(link->text().contains(QStringLiteral("Повторить тему: ")));
        // The link signal is emitted directly. The reader's browser must then hold page 14's
        // address as built by PageRule.
        emit link->linkActivated(QStringLiteral("page:14"));
        QCOMPARE(Form2->CppWebBrowser1->lastAddress(), PageRule::address(ProgramFolder::path(), 14));

        // Second test: one right answer.
        QTest::mouseClick(control<QPushButton>(Form4, "Button7"), Qt::LeftButton);
        QTest::mouseClick(navigator[0], Qt::LeftButton);
        QTest::mouseClick(letter(questionOnView() % 5), Qt::LeftButton);
        QTest::mouseClick(control<QPushButton>(Form4, "Button6"), Qt::LeftButton);
        QCOMPARE(control<QLabel>(Form4, "Label1")->text(), QStringLiteral("1"));
        QTest::mouseClick(control<QPushButton>(Form4, "Button9"), Qt::LeftButton);

        // The teacher.
        control<QAction>(Form2, "N9")->trigger();
        typeInto(control<QLineEdit>(Form7, "Edit1"), QStringLiteral("tulpe"));
        typeInto(control<QLineEdit>(Form7, "Edit2"), QStringLiteral("tulpe"));
        QTest::mouseClick(control<QPushButton>(Form7, "Button1"), Qt::LeftButton);
        QVERIFY(Form8->isVisible());
        // The grid must read 1, matching the second attempt's score rather than the first
        // attempt's 0.
        QCOMPARE(control<StringGrid>(Form8, "StringGrid1")->Cells(5, 1), QStringLiteral("1"));
        QTest::mouseClick(control<QPushButton>(Form8, "Button5"), Qt::LeftButton);
        auto* attempts = control<QTableWidget>(control<HistoryWindow>(Form8, "HistoryForm"), "AttemptGrid");
        QCOMPARE(attempts->rowCount(), 2);
        // History rows are oldest first, each shown as a score out of the 40 questions.
        QCOMPARE(attempts->item(0, 2)->text(), QStringLiteral("0 из 40"));
        QCOMPARE(attempts->item(1, 2)->text(), QStringLiteral("1 из 40"));

        const QString path = folder.file("класс.xlsx");
        // The chooser is replaced so that no dialog opens and the export goes to a known path.
        Form8->setExportFileChooser([path](QWidget*) { return path; });
        QTest::mouseClick(control<QPushButton>(Form8, "Button7"), Qt::LeftButton);
        QVERIFY(log.errors.isEmpty());
        QProcess python;
        // The Python script uses openpyxl to open the attempts sheet. From row 2 onward, after the
        // heading row, it prints columns 1, 4 and 5 of each row.
        python.start("/usr/bin/python3",
            { "-c",
                "import sys, openpyxl\n"
                "ws = openpyxl.load_workbook(sys.argv[1])['Попытки']\n"
                "for r in ws.iter_rows(min_row=2, values_only=True): print(r[0], r[3], r[4])\n",
                path });
        // The timeout of 120000 ms allows for a slow Python start.
        QVERIFY(python.waitForFinished(120000));
        QCOMPARE(python.exitCode(), 0);
        QCOMPARE(QString::fromUtf8(python.readAllStandardOutput()), QStringLiteral("kuz 0 40\nkuz 1 40\n"));
        Startup::destroyWindows();
    }
};

UCHEBNIK_TEST_MAIN(TestResultsRoad)
#include "tst_resultsroad.moc"

// The tester: the draw and question kinds, then whole tests taken through the real windows
// against real database files in a temporary program folder.

#include "support/programfolderfixture.h"
#include "support/testmain.h"

#include "core/data/programfolder.h"
#include "core/reader/topics.h"
#include "core/results/attempts.h"
#include "core/testing/testsession.h"
#include "forms/accounts/Unit5.h"
#include "forms/kit/registry.h"
#include "forms/reader/Unit2.h"
#include "forms/reader/cppwebbrowser.h"
#include "forms/testing/Unit4.h"

#include <QAction>
#include <QApplication>
#include <QDate>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QSet>
#include <QTest>
#include <QTreeWidgetItemIterator>

#include <memory>

namespace {
// Letter k of the five answer buttons, checked as each button's text by windowLayout.
const QString kLetters = QStringLiteral("ABCDE");

// Types any text, Cyrillic included (keyClicks knows only Latin-1 keys).
void typeText(QWidget* widget, const QString& text)
{
    // Each character goes as a press and a release with Qt::Key_unknown and the character as the
    // event text. A line edit inserts that text whatever the key code.
    for (const QChar ch : text) {
        QTest::sendKeyEvent(QTest::Press, widget, Qt::Key_unknown, QString(ch), Qt::NoModifier);
        QTest::sendKeyEvent(QTest::Release, widget, Qt::Key_unknown, QString(ch), Qt::NoModifier);
    }
}

// The system's short date, or the Russian one where the system has only the plain C locale.
QString today()
{
    QLocale locale = QLocale::system();
    // Under the plain C locale a Russian locale is used instead. The result is what the tests
    // compare with the stored date column.
    if (locale.language() == QLocale::C)
        locale = QLocale(QLocale::Russian, QLocale::Russia);
    return locale.toString(QDate::currentDate(), QLocale::ShortFormat);
}

// Bank rows are told apart by their first line: "Вопрос <position>".
QVector<Question> mixedBank()
{
    QVector<Question> bank = ProgramFolderFixture::numberedBank(40);
    // Positions 20 to 39 get an answer text and so become open questions, while 0 to 19 stay
    // choice questions. The tests take position q's right letter to be q % 5 and an open
    // question's right text to be "Ответ q".
    for (int q = 20; q < 40; ++q)
        bank[q].answer = QStringLiteral("Ответ %1").arg(q);
    return bank;
}
}

// Each function gets its own program folder and MessageLog. start writes the bank and builds every
// window. The helpers reach the tester Form4 by object names: vopN for navigator slots, ShapeN and
// ButtonN for the five letters, Memo1 for the question area. Slot numbers and bank positions both
// count from 0.
class TesterTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<ProgramFolderFixture> m_folder;
    std::unique_ptr<MessageLog> m_log;
    // Read by the tester as its monotonic clock once useHandClock has been called. Tests move it
    // forward by hand to make the time limit run.
    qint64 m_mono = 0; // a monotonic clock moved by hand, in milliseconds

    void useHandClock()
    {
        // The start value serves only as a base; every check depends on the amounts added to it.
        m_mono = 5000000;
        // The lambda reads the member on every call, so later additions to m_mono take effect
        // without setting the clock again.
        Form4->setMonotonicClock([this] { return m_mono; });
    }

    // Opens the sign-in, fills both fields and presses Button1. The caller checks the outcome.
    void signIn(const QString& login, const QString& password)
    {
        Form5->Show();
        typeInto(control<QLineEdit>(Form5, "Edit1"), login);
        typeInto(control<QLineEdit>(Form5, "Edit2"), password);
        QTest::mouseClick(control<QPushButton>(Form5, "Button1"), Qt::LeftButton);
    }

    QLabel* timeLeft() const { return control<QLabel>(Form4, "TimeLeft"); }
    bool isRed(QLabel* label) const
    {
        // Compares the label's WindowText palette colour with pure red, the colour the time
        // display takes in its last minute.
        return label->palette().color(QPalette::WindowText) == QColor(Qt::red);
    }

    // The program with the given bank; unless the test makes its own accounts, one row for "demo"
    // without a password hash: a student whose result is stored, never one who signs in.
    void start(const QVector<Question>& bank, bool plainStudent = true)
    {
        // The bank goes in before the windows are built, so a problem with it is reported at
        // start, as emptyBankActsOnNothing shows.
        m_folder->makeBank(bank);
        // With false, User.mdb holds only the accounts the test adds itself.
        if (plainStudent)
            m_folder->exec("User.mdb", "insert into users(fam, log) values('Сидоров', 'demo')");
        Startup::createWindows();
    }

    QList<QPushButton*> navigatorButtons() const
    {
        // Finds every navigator button at any depth under the tester. The anchored pattern keeps
        // out other names that start with vop.
        return Form4->findChildren<QPushButton*>(QRegularExpression(QStringLiteral("^vop\\d+$")));
    }

    QPushButton* slotButton(int i) const
    {
        // Slot i is the button named vop(i+1); for example, slot 0 is vop1.
        return Form4->findChild<QPushButton*>(QStringLiteral("vop%1").arg(i + 1));
    }

    QFrame* shape(int k) const { return Form4->findChild<QFrame*>(QStringLiteral("Shape%1").arg(k + 1)); }
    QPushButton* letterButton(int k) const
    {
        return Form4->findChild<QPushButton*>(QStringLiteral("Button%1").arg(k + 1));
    }

    // The bank position of the question on view, read from the question area.
    int questionOnView() const
    {
        // The first line of the question area is "Вопрос N", where N is the bank position. The
        // regex is static, so it is built once for all calls.
        static const QRegularExpression first(QStringLiteral("^Вопрос (\\d+)\n"));
        const auto m = first.match(control<QPlainTextEdit>(Form4, "Memo1")->toPlainText());
        // -1 when nothing matches: when the area is empty before any question is shown, or with an
        // empty bank.
        return m.hasMatch() ? m.captured(1).toInt() : -1;
    }

    int show(int slot)
    {
        // Clicks the slot and reports which bank position appeared.
        QTest::mouseClick(slotButton(slot), Qt::LeftButton);
        return questionOnView();
    }

    // Slot -> bank position, by showing every slot in turn.
    QVector<int> slotMap()
    {
        QVector<int> map;
        // Each show leaves its slot on view, so after the call the last slot is the one showing.
        for (int i = 0; i < navigatorButtons().size(); ++i)
            map.append(show(i));
        return map;
    }

    QList<int> shownShapes() const
    {
        QList<int> shown;
        for (int k = 0; k < 5; ++k) {
            // isHidden, not isVisible: many tests never show the tester window, and then isVisible
            // would be false for every child.
            if (!shape(k)->isHidden())
                shown.append(k);
        }
        return shown;
    }

    // The frame colour: yellow for a recorded letter before finishing, green for the right letter
    // in the review.
    QColor colourOf(int k) const { return shape(k)->palette().color(QPalette::Window); }

    QList<int> boldSlots() const
    {
        QList<int> bold;
        const QList<QPushButton*> buttons = navigatorButtons();
        for (QPushButton* b : buttons) {
            // A bold button marks an answered slot. Its text is the slot number counted from 1,
            // hence the minus one.
            if (b->font().bold())
                bold.append(b->text().toInt() - 1);
        }
        return bold;
    }

    QVariant stored(const QString& column, const QString& login) const
    {
        // The column name is pasted into the query and the login bound as a parameter. A column
        // never written, as for a student who never finished, reads as null.
        return m_folder->scalar(QStringLiteral("User.mdb"),
            QStringLiteral("select %1 from users where log = ?").arg(column), { login });
    }

    bool answerControlsHidden() const
    {
        // True only when all five letters, their frames, the text field Edit1 and its OK button
        // Button8 are hidden, as before any question is shown.
        for (int k = 0; k < 5; ++k) {
            if (!letterButton(k)->isHidden() || !shape(k)->isHidden())
                return false;
        }
        return control<QLineEdit>(Form4, "Edit1")->isHidden()
            && control<QPushButton>(Form4, "Button8")->isHidden();
    }

    // What a click may change on the tester, to see that a click changed nothing.
    struct Snapshot
    {
        QString memo;
        QList<int> bold;
        QList<int> shapes;
        bool panel;
        QString label;
        // The defaulted comparison (C++20) compares every member, so one changed label, frame or
        // bold slot makes two snapshots differ.
        bool operator==(const Snapshot&) const = default;
    };
    Snapshot snapshot() const
    {
        // The panel flag is true when the result panel is not hidden.
        return { control<QPlainTextEdit>(Form4, "Memo1")->toPlainText(), boldSlots(), shownShapes(),
            !control<QFrame>(Form4, "Panel1")->isHidden(), control<QLabel>(Form4, "Label1")->text() };
    }

private slots:
    void init()
    {
        // init makes only the folder and the users table. Windows come later from start, once each
        // test has written its bank and settings.
        m_folder = std::make_unique<ProgramFolderFixture>();
        m_log = std::make_unique<MessageLog>();
        m_folder->makeUsers();
    }

    void cleanup()
    {
        // The windows go first, then the log, then the folder they were reading.
        Startup::destroyWindows();
        m_log.reset();
        m_folder.reset();
    }

    void windowLayout()
    {
        start(ProgramFolderFixture::numberedBank(40));
        // The tester window has no frame or title bar.
        QVERIFY(Form4->windowFlags() & Qt::FramelessWindowHint);
        QCOMPARE(Form4->windowTitle(), QStringLiteral("Тестер"));
        const QRect screen = Form4->screen()->geometry();
        // The question area is 160 pixels shorter than the screen, spans the window's width and
        // ends at its bottom edge.
        QCOMPARE(control<QPlainTextEdit>(Form4, "Memo1")->height(), screen.height() - 160);
        QCOMPARE(control<QPlainTextEdit>(Form4, "Memo1")->geometry().bottom(), Form4->rect().bottom());
        QCOMPARE(control<QPlainTextEdit>(Form4, "Memo1")->width(), Form4->width());
        Form4->Show();
        // After a resize to 900 by 700, the area still ends at the bottom edge and is 900 pixels
        // wide, so it follows the window.
        Form4->setGeometry(0, 0, 900, 700);
        QCOMPARE(control<QPlainTextEdit>(Form4, "Memo1")->geometry().bottom(), Form4->rect().bottom());
        QCOMPARE(control<QPlainTextEdit>(Form4, "Memo1")->width(), 900);

        const QList<QPushButton*> buttons = navigatorButtons();
        QCOMPARE(buttons.size(), 40);
        for (int i = 0; i < 40; ++i) {
            QCOMPARE(slotButton(i)->text(), QString::number(i + 1));
            // One row of 20-pixel squares starting at x 32, y 32; slot 39 sits at x 812.
            QCOMPARE(slotButton(i)->geometry(), QRect(32 + 20 * i, 32, 20, 20));
        }
        // Each shape frames its button: 4 pixels beyond it left and top, 5 right and bottom.
        for (int k = 0; k < 5; ++k) {
            const QRect b = letterButton(k)->geometry();
            // adjusted(-4, -4, 5, 5): a button at (100, 200) sized 30 by 20 gives a frame at (96,
            // 196) sized 39 by 29.
            QCOMPARE(shape(k)->geometry(), b.adjusted(-4, -4, 5, 5));
            QCOMPARE(letterButton(k)->text(), kLetters.mid(k, 1));
        }
    }

    void wholeTestThroughTheWindows()
    {
        // The only account is "demo" with a password, so start is told not to add the plain row.
        m_folder->addAccount("Иванов", "ИВТ", "3", "demo", "secret");
        start(mixedBank(), false);
        QVERIFY(Form4->isHidden());

        // The textbook menu opens the sign-in; the login is typed in another letter case.
        control<QAction>(Form2, "N5")->trigger();
        // The textbook window's menu action N5 has opened the sign-in.
        QVERIFY(Form5->isVisible());
        QTest::keyClicks(control<QLineEdit>(Form5, "Edit1"), "DEMO");
        QTest::keyClicks(control<QLineEdit>(Form5, "Edit2"), "secret");
        QTest::mouseClick(control<QPushButton>(Form5, "Button1"), Qt::LeftButton);
        QVERIFY(m_log->messages.isEmpty());
        QVERIFY(m_log->errors.isEmpty());
        QVERIFY(Form4->isVisible());
        QVERIFY(Form5->isHidden());
        // The tester keeps the login as typed, "DEMO", while the account is stored as "demo".
        QCOMPARE(Form4->StudentLogin, QStringLiteral("DEMO"));
        // A fresh test shows no question and no answer controls until a slot is clicked.
        QVERIFY(control<QPlainTextEdit>(Form4, "Memo1")->toPlainText().isEmpty());
        QVERIFY(answerControlsHidden());

        const QVector<int> map = slotMap();
        // Forty distinct positions from a 40-question bank: each question is asked exactly once.
        QCOMPARE(QSet<int>(map.cbegin(), map.cend()).size(), 40);
        QVector<int> choice, open;
        // Slots are split by what they show. Positions below 20 are choice questions and the rest
        // open ones, as mixedBank sets them up.
        for (int i = 0; i < 40; ++i)
            (map[i] < 20 ? choice : open).append(i);
        const auto rightLetter = [&](int slot) { return map[slot] % 5; };
        // The right text of an open question; for example, position 31 gives "Ответ 31".
        const auto rightText = [&](int slot) { return QStringLiteral("Ответ %1").arg(map[slot]); };

        // The question area shows both lines of the question.
        show(choice[0]);
        // The area holds the question line and five option lines, each ending in a newline.
        QCOMPARE(control<QPlainTextEdit>(Form4, "Memo1")->toPlainText(),
            QStringLiteral("Вопрос %1\nA) a\nB) b\nC) c\nD) d\nE) e\n").arg(map[choice[0]]));
        for (int k = 0; k < 5; ++k) {
            QVERIFY(letterButton(k)->isVisible());
            QVERIFY(letterButton(k)->isEnabled());
        }
        QVERIFY(control<QLineEdit>(Form4, "Edit1")->isHidden());
        QVERIFY(control<QPushButton>(Form4, "Button8")->isHidden());
        QVERIFY(shownShapes().isEmpty());

        // A choice: first a wrong letter, then the right one replaces it; one yellow frame only.
        const int wrongFirst = (rightLetter(choice[0]) + 1) % 5;
        // wrongFirst is one past the right letter, wrapping round: a right letter E (4) gives A
        // (0).
        QTest::mouseClick(letterButton(wrongFirst), Qt::LeftButton);
        QCOMPARE(shownShapes(), QList<int> { wrongFirst });
        QTest::mouseClick(letterButton(rightLetter(choice[0])), Qt::LeftButton);
        // The second click replaces the first, so one frame remains, on the new letter.
        QCOMPARE(shownShapes(), QList<int> { rightLetter(choice[0]) });
        // Before finishing, a recorded letter is framed in yellow whether it is right or not.
        QCOMPARE(colourOf(rightLetter(choice[0])), QColor(Qt::yellow));
        QCOMPARE(boldSlots(), QList<int> { choice[0] });

        // A wrong choice.
        show(choice[1]);
        QVERIFY(shownShapes().isEmpty());
        // Two past the right letter, so never equal to it.
        const int wrongLetter = (rightLetter(choice[1]) + 2) % 5;
        QTest::mouseClick(letterButton(wrongLetter), Qt::LeftButton);

        // An open question answered right, one answered in the wrong letter case, one with an empty "OK".
        show(open[0]);
        // An open question hides the letters and shows the text field and its OK button, both
        // enabled.
        for (int k = 0; k < 5; ++k)
            QVERIFY(letterButton(k)->isHidden());
        QVERIFY(control<QLineEdit>(Form4, "Edit1")->isVisible()
            && control<QLineEdit>(Form4, "Edit1")->isEnabled());
        QVERIFY(control<QPushButton>(Form4, "Button8")->isVisible()
            && control<QPushButton>(Form4, "Button8")->isEnabled());
        QCOMPARE(control<QLineEdit>(Form4, "Edit1")->text(), QString());
        typeText(control<QLineEdit>(Form4, "Edit1"), rightText(open[0]));
        QTest::mouseClick(control<QPushButton>(Form4, "Button8"), Qt::LeftButton);
        QVERIFY(shownShapes().isEmpty());

        show(open[1]);
        // Moving to an unanswered open question empties the field left from the previous one.
        QCOMPARE(control<QLineEdit>(Form4, "Edit1")->text(), QString()); // unanswered: the field is emptied
        // Sent in lower case, this answer is recorded but counts as wrong, since open answers are
        // compared in exact case.
        typeText(control<QLineEdit>(Form4, "Edit1"), rightText(open[1]).toLower());
        QTest::mouseClick(control<QPushButton>(Form4, "Button8"), Qt::LeftButton);

        show(open[2]);
        // OK on an empty field marks the slot answered (bold) but scores nothing.
        QTest::mouseClick(control<QPushButton>(Form4, "Button8"), Qt::LeftButton);

        // Going back shows the recorded answers again, still without a verdict.
        show(open[0]);
        // Going back puts the recorded text back into the field.
        QCOMPARE(control<QLineEdit>(Form4, "Edit1")->text(), rightText(open[0]));
        show(choice[1]);
        QCOMPARE(shownShapes(), QList<int> { wrongLetter });
        show(choice[2]);
        // A choice question never answered shows no frame.
        QVERIFY(shownShapes().isEmpty());

        QList<int> answered { choice[0], choice[1], open[0], open[1], open[2] };
        std::sort(answered.begin(), answered.end());
        // The bold slots are all five touched slots, including the one sent empty.
        QCOMPARE(boldSlots(), answered);

        // Finish: two right answers (the empty "OK" counts as not answered).
        QTest::mouseClick(control<QPushButton>(Form4, "Button6"), Qt::LeftButton);
        // Finishing scores 2: choice[0] and open[0] are right; choice[1], the lower-case open[1]
        // and the empty open[2] are not.
        QVERIFY(m_log->errors.isEmpty());
        QVERIFY(control<QFrame>(Form4, "Panel1")->isVisible());
        QCOMPARE(control<QLabel>(Form4, "Label1")->text(), QStringLiteral("2"));
        QCOMPARE(stored("bal", "demo").toInt(), 2);
        // The date column holds today's short date in the locale today() picks.
        QCOMPARE(stored("dat", "demo").toString(), today());
        // After finishing, the letters and the text field are disabled and the OK button hidden,
        // so nothing more can be recorded.
        for (int k = 0; k < 5; ++k)
            QVERIFY(!letterButton(k)->isEnabled());
        QVERIFY(!control<QLineEdit>(Form4, "Edit1")->isEnabled());
        QVERIFY(control<QPushButton>(Form4, "Button8")->isHidden());

        // The review of the choice questions: green for the right letter, yellow for another recorded one.
        show(choice[0]);
        // A right answer in the review shows one green frame and no yellow one, since the recorded
        // letter is the right one.
        QCOMPARE(shownShapes(), QList<int> { rightLetter(choice[0]) });
        QCOMPARE(colourOf(rightLetter(choice[0])), QColor(Qt::green));
        QVERIFY(!letterButton(0)->isEnabled());

        show(choice[1]);
        QList<int> both { rightLetter(choice[1]), wrongLetter };
        std::sort(both.begin(), both.end());
        // A wrong answer shows green on the right letter and yellow on the recorded one.
        QCOMPARE(shownShapes(), both);
        QCOMPARE(colourOf(rightLetter(choice[1])), QColor(Qt::green));
        QCOMPARE(colourOf(wrongLetter), QColor(Qt::yellow));

        show(choice[2]);
        // An unanswered choice question shows only the green right letter.
        QCOMPARE(shownShapes(), QList<int> { rightLetter(choice[2]) });
        QCOMPARE(colourOf(rightLetter(choice[2])), QColor(Qt::green));

        // The review of the open questions: the recorded answer and its verdict.
        const struct
        {
            int slot;
            QString verdict;
        } reviews[] = {
            { open[0], rightText(open[0]) + " -правильно" },
            { open[1],
                rightText(open[1]).toLower() + " -неправильно (правильный ответ:" + rightText(open[1])
                    + ")" },
            { open[2], " -неправильно (правильный ответ:" + rightText(open[2]) + ")" },
            { open[3], " -неправильно (правильный ответ:" + rightText(open[3]) + ")" },
        };
        // Each verdict is the recorded text followed by " -правильно" or by " -неправильно
        // (правильный ответ:X)". An unanswered question has no recorded text, so its verdict
        // begins with the blank. open[3] was never opened before finishing.
        for (const auto& review : reviews) {
            show(review.slot);
            QVERIFY(control<QLineEdit>(Form4, "Edit1")->isVisible());
            QVERIFY(!control<QLineEdit>(Form4, "Edit1")->isEnabled());
            QVERIFY(control<QPushButton>(Form4, "Button8")->isHidden());
            QVERIFY(shownShapes().isEmpty());
            QCOMPARE(control<QLineEdit>(Form4, "Edit1")->text(), review.verdict);
        }

        // Finishing again stores again, with today's date.
        m_folder->exec("User.mdb", "update users set bal = 17, dat = 'earlier'");
        // Both columns were overwritten just before, so this second press writes the score and
        // today's date again.
        QTest::mouseClick(control<QPushButton>(Form4, "Button6"), Qt::LeftButton);
        QCOMPARE(control<QLabel>(Form4, "Label1")->text(), QStringLiteral("2"));
        QCOMPARE(stored("bal", "demo").toInt(), 2);
        QCOMPARE(stored("dat", "demo").toString(), today());

        // Another attempt starts clean and leaves the stored result alone.
        QTest::mouseClick(control<QPushButton>(Form4, "Button7"), Qt::LeftButton);
        // Button7 starts a new test: no result panel, no answered slots, nothing on view, the same
        // login.
        QVERIFY(control<QFrame>(Form4, "Panel1")->isHidden());
        QVERIFY(boldSlots().isEmpty());
        QVERIFY(control<QPlainTextEdit>(Form4, "Memo1")->toPlainText().isEmpty());
        QVERIFY(answerControlsHidden());
        QCOMPARE(navigatorButtons().size(), 40);
        QCOMPARE(Form4->StudentLogin, QStringLiteral("DEMO"));
        for (int i = 0; i < 40; ++i) {
            // Positions 20 and above are open questions, checked for an empty enabled field. The
            // choice questions are checked for enabled letters and no frame.
            if (show(i) >= 20) {
                QVERIFY(control<QLineEdit>(Form4, "Edit1")->isEnabled());
                QCOMPARE(control<QLineEdit>(Form4, "Edit1")->text(), QString());
            } else {
                QVERIFY(letterButton(0)->isEnabled());
                QVERIFY(shownShapes().isEmpty());
            }
        }
        // Starting again stores nothing: the score from the last finish stays.
        QCOMPARE(stored("bal", "demo").toInt(), 2);
        QVERIFY(m_log->errors.isEmpty());

        // Leaving hides the tester and stores nothing more.
        QTest::mouseClick(control<QPushButton>(Form4, "Button9"), Qt::LeftButton);
        // Button9 hides the tester without storing anything new.
        QVERIFY(Form4->isHidden());
        QCOMPARE(stored("bal", "demo").toInt(), 2);
    }

    // A run of letters longer than any line breaks anywhere, which keeps its layout linear in its length
    // (bench_tester measures it); ordinary text still breaks between words.
    void longRunsBreakAnywhere()
    {
        QVector<Question> bank = ProgramFolderFixture::numberedBank(2);
        // Position 0's options become 5000 copies of one letter with no break.
        bank[0].options = QString(5000, QChar(0x0416));
        start(bank);
        Form4->StudentLogin = "demo";
        Form4->Show();
        QPlainTextEdit* memo = control<QPlainTextEdit>(Form4, "Memo1");
        for (int slot = 0; slot < 2; ++slot) {
            // The slot showing position 0 must use WrapAnywhere; the other slot keeps the usual
            // wrap mode.
            const bool longRun = show(slot) == 0;
            QCOMPARE(memo->wordWrapMode(),
                longRun ? QTextOption::WrapAnywhere : QTextOption::WrapAtWordBoundaryOrAnywhere);
            // The whole run reaches the area uncut, since the text must exceed 5000 characters.
            QVERIFY(memo->toPlainText().size() > (longRun ? 5000 : 0));
        }
    }

    void smallBankGivesOneSlotPerQuestion_data()
    {
        QTest::addColumn<int>("bankSize");
        // clang-format off
        QTest::newRow("1") << 1;
        // Any bank below 40 questions gives exactly one slot per question, 39 included.
        QTest::newRow("39") << 39;
        // clang-format on
    }

    void smallBankGivesOneSlotPerQuestion()
    {
        QFETCH(int, bankSize);
        const QVector<Question> bank = ProgramFolderFixture::numberedBank(bankSize);
        start(bank);
        QVERIFY2(m_log->messages.isEmpty(), qPrintable(m_log->messages.join('|')));
        QVERIFY(m_log->errors.isEmpty());
        Form4->StudentLogin = "demo";

        QCOMPARE(navigatorButtons().size(), bankSize);
        const QVector<int> map = slotMap();
        QVector<int> sorted = map;
        std::sort(sorted.begin(), sorted.end());
        // Sorted, the map runs from 0 to bankSize - 1: each question appears once, none twice.
        for (int q = 0; q < bankSize; ++q)
            QCOMPARE(sorted.at(q), q);

        for (int i = 0; i < bankSize; ++i) {
            show(i);
            // Clicks the right letter of each shown question, so finishing must score all
            // bankSize.
            QTest::mouseClick(letterButton(map[i] % 5), Qt::LeftButton);
        }
        QTest::mouseClick(control<QPushButton>(Form4, "Button6"), Qt::LeftButton);
        QCOMPARE(control<QLabel>(Form4, "Label1")->text(), QString::number(bankSize));
        QCOMPARE(stored("bal", "demo").toInt(), bankSize);
    }

    void largeBankIsLoadedWhole()
    {
        const QVector<Question> bank = ProgramFolderFixture::numberedBank(2500);
        start(bank);
        QVERIFY(m_log->errors.isEmpty());

        // A seed whose draw takes a question from beyond the 2000th row.
        std::uint32_t seed = 0;
        int slot = -1;
        // Tries seeds 1, 2, 3 and so on until TestSession::draw for 2500 questions picks a
        // position at or above 2000. slot becomes the first index holding such a position.
        while (slot < 0) {
            ++seed;
            const QVector<int> drawn = TestSession::draw(2500, seed);
            for (int i = 0; i < drawn.size() && slot < 0; ++i) {
                if (drawn[i] >= 2000)
                    slot = i;
            }
        }
        const int question = TestSession::draw(2500, seed).at(slot);
        // The tester's clock returns the chosen seed. The next Button7 must then draw the same
        // questions as TestSession::draw with that seed, as the comparison below requires.
        Form4->setClock([seed] { return qint64(seed); });
        QTest::mouseClick(control<QPushButton>(Form4, "Button7"), Qt::LeftButton);
        const QVector<int> first = slotMap();
        // The slot shows a question beyond row 2000, so the whole table was read, not just its
        // first 2000 rows.
        QCOMPARE(first.at(slot), question);

        show(slot);
        QCOMPARE(control<QPlainTextEdit>(Form4, "Memo1")->toPlainText(),
            TestSession::displayText(bank.at(question)));
        // The right letter of a numbered question is its position mod 5.
        QTest::mouseClick(letterButton(question % 5), Qt::LeftButton);
        QTest::mouseClick(control<QPushButton>(Form4, "Button6"), Qt::LeftButton);
        QCOMPARE(control<QLabel>(Form4, "Label1")->text(), QStringLiteral("1"));

        // The same second draws the same questions in the same order.
        QTest::mouseClick(control<QPushButton>(Form4, "Button7"), Qt::LeftButton);
        // With the clock unchanged, the draw repeats slot for slot.
        QCOMPARE(slotMap(), first);
    }

    void emptyBankActsOnNothing()
    {
        start({});
        // An empty bank is reported at start with one message, and the navigator still has 40
        // buttons.
        QCOMPARE(m_log->messages, QStringList { QStringLiteral("База пустая") });
        Form4->StudentLogin = "demo";
        QCOMPARE(navigatorButtons().size(), 40);

        const Snapshot before = snapshot();
        // Clicking the first and last slots and then Finish changes nothing on screen and stores
        // no score or date.
        for (int i : { 0, 39 })
            QTest::mouseClick(slotButton(i), Qt::LeftButton);
        QTest::mouseClick(control<QPushButton>(Form4, "Button6"), Qt::LeftButton);
        QVERIFY(snapshot() == before);
        QVERIFY(answerControlsHidden());
        QVERIFY(control<QFrame>(Form4, "Panel1")->isHidden());
        QVERIFY(stored("bal", "demo").isNull());
        QVERIFY(stored("dat", "demo").isNull());
        QVERIFY(m_log->errors.isEmpty());
    }

    void failedSetUpActsOnNothing_data()
    {
        QTest::addColumn<QString>("breakage");
        QTest::addColumn<QString>("named");
        // clang-format off
        QTest::newRow("db1.mdb missing") << "missing" << "db1.mdb";
        QTest::newRow("column otvet missing") << "column" << "otvet";
        // clang-format on
    }

    void failedSetUpActsOnNothing()
    {
        QFETCH(QString, breakage);
        QFETCH(QString, named);
        start(mixedBank());
        Form4->StudentLogin = "demo";
        // A test under way, then the bank goes bad before another attempt.
        show(3);
        // The bank file is either removed or loses its answer column while a test is already on
        // view.
        if (breakage == "missing")
            m_folder->remove("db1.mdb");
        else
            m_folder->exec("db1.mdb", "alter table test drop column otvet");
        QTest::mouseClick(control<QPushButton>(Form4, "Button7"), Qt::LeftButton);
        // Starting a new test then reports one error naming the file or the column, and the tester
        // is no longer ready.
        QCOMPARE(m_log->errors.size(), 1);
        QVERIFY2(m_log->errors.first().contains(named), qPrintable(m_log->errors.first()));
        QVERIFY(!Form4->isReady());

        const Snapshot before = snapshot();
        const QList<QPushButton*> buttons = navigatorButtons();
        // Every control is then pressed. The letter buttons and the OK button are hidden at this
        // point, so they are pressed with click().
        for (QPushButton* b : buttons)
            QTest::mouseClick(b, Qt::LeftButton);
        for (int k = 0; k < 5; ++k)
            letterButton(k)->click();
        control<QPushButton>(Form4, "Button8")->click();
        QTest::mouseClick(control<QPushButton>(Form4, "Button6"), Qt::LeftButton);
        QVERIFY(snapshot() == before);
        QVERIFY(stored("bal", "demo").isNull());
        // None of those presses adds an error; only the one from the failed start remains.
        QCOMPARE(m_log->errors.size(), 1);

        // Once the bank is back, the next attempt is a test again.
        m_folder->makeBank(mixedBank());
        QTest::mouseClick(control<QPushButton>(Form4, "Button7"), Qt::LeftButton);
        QVERIFY(Form4->isReady());
        QVERIFY(show(0) >= 0);
    }

    // A finish that cannot be stored is reported and leaves the test unfinished, answers and all; the
    // next press, once the file is back, stores it and shows the review.
    void failedFinishIsTriedAgain()
    {
        start(ProgramFolderFixture::numberedBank(40));
        Form4->StudentLogin = "demo";
        const QVector<int> map = slotMap();
        show(0);
        QTest::mouseClick(letterButton(map[0] % 5), Qt::LeftButton);
        // User.mdb is removed after an answer is recorded, so the finish cannot be stored.
        m_folder->remove("User.mdb");
        QTest::mouseClick(control<QPushButton>(Form4, "Button6"), Qt::LeftButton);
        QCOMPARE(m_log->errors.size(), 1);
        QVERIFY2(m_log->errors.first().contains("User.mdb"), qPrintable(m_log->errors.first()));
        // The result panel stays hidden because the test is still under way.
        QVERIFY(control<QFrame>(Form4, "Panel1")->isHidden());
        show(0);
        // The answer is still recorded in yellow and the letters are still enabled, so the student
        // may go on.
        QCOMPARE(shownShapes(), QList<int> { map[0] % 5 });
        QCOMPARE(colourOf(map[0] % 5), QColor(Qt::yellow));
        QVERIFY(letterButton(0)->isEnabled());

        m_folder->makeUsers();
        // The plain "demo" row, lost with the file, is inserted again so the finish has a row to
        // store into.
        m_folder->exec("User.mdb", "insert into users(fam, log) values('Сидоров', 'demo')");
        QTest::mouseClick(control<QPushButton>(Form4, "Button6"), Qt::LeftButton);
        // The second press succeeds without a new error.
        QCOMPARE(m_log->errors.size(), 1);
        QVERIFY(!control<QFrame>(Form4, "Panel1")->isHidden());
        QCOMPARE(control<QLabel>(Form4, "Label1")->text(), QStringLiteral("1"));
        QCOMPARE(stored("bal", "demo").toInt(), 1);
        // Exactly one attempt row: the failed press left none behind.
        QCOMPARE(m_folder->scalar("User.mdb", "select count(*) from attempts").toInt(), 1);
        show(0);
        QCOMPARE(shownShapes(), QList<int> { map[0] % 5 });
        // The review now frames the right letter in green.
        QCOMPARE(colourOf(map[0] % 5), QColor(Qt::green));
    }

    void unansweredNeverCountsAsRight()
    {
        // Every right answer is empty (null or empty text): left unanswered or sent empty, none is right.
        QVector<Question> bank = ProgramFolderFixture::numberedBank(40);
        // Odd positions get an empty but non-null text and even positions a null QString, so both
        // kinds of empty answer are covered.
        for (int q = 0; q < 40; ++q)
            bank[q].answer = q % 2 ? QStringLiteral("") : QString();
        start(bank);
        Form4->StudentLogin = "demo";
        show(0);
        // Position 0 has no answer text and shows the text field as an open question.
        QVERIFY(!control<QLineEdit>(Form4, "Edit1")->isHidden());
        // OK with an empty field marks the slot answered but never right, even though the right
        // answer is empty too.
        QTest::mouseClick(control<QPushButton>(Form4, "Button8"), Qt::LeftButton);
        QCOMPARE(boldSlots(), QList<int> { 0 });
        QTest::mouseClick(control<QPushButton>(Form4, "Button6"), Qt::LeftButton);
        QCOMPARE(control<QLabel>(Form4, "Label1")->text(), QStringLiteral("0"));
        QCOMPARE(stored("bal", "demo").toInt(), 0);
        for (int i : { 0, 1 }) {
            show(i);
            // The verdict has nothing before the blank and nothing after the colon, for both kinds
            // of empty answer.
            QCOMPARE(control<QLineEdit>(Form4, "Edit1")->text(),
                QStringLiteral(" -неправильно (правильный ответ:)"));
        }
    }

    void signInWhileTesterOpenStartsANewTest()
    {
        m_folder->addAccount("Иванов", "ИВТ", "3", "demo", "secret");
        m_folder->addAccount("Петров", "ПИ", "2", "petrov", "parol");
        start(ProgramFolderFixture::numberedBank(40), false);

        // A local helper using keyClicks, which is enough for these Latin logins.
        const auto signIn = [](const QString& login, const QString& password) {
            Form5->Show();
            QTest::keyClicks(control<QLineEdit>(Form5, "Edit1"), login);
            QTest::keyClicks(control<QLineEdit>(Form5, "Edit2"), password);
            QTest::mouseClick(control<QPushButton>(Form5, "Button1"), Qt::LeftButton);
        };
        signIn("demo", "secret");
        QVERIFY(Form4->isVisible());
        // The first student answers every question right and leaves the tester open.
        const QVector<int> map = slotMap();
        for (int i = 0; i < 40; ++i) {
            show(i);
            QTest::mouseClick(letterButton(map[i] % 5), Qt::LeftButton);
        }
        QCOMPARE(boldSlots().size(), 40);
        // QPointer lets the test see later whether slot 0's button has become a new object.
        QPointer<QPushButton> oldButton = slotButton(0);

        signIn("petrov", "parol");
        QVERIFY(m_log->messages.isEmpty());
        QVERIFY(Form4->isVisible());
        QVERIFY(Form5->isHidden());
        QCOMPARE(Form4->StudentLogin, QStringLiteral("petrov"));
        // A new test with new navigator buttons, no answered slots and nothing on view.
        QVERIFY(slotButton(0) != oldButton.data());
        QVERIFY(boldSlots().isEmpty());
        QVERIFY(control<QPlainTextEdit>(Form4, "Memo1")->toPlainText().isEmpty());
        QVERIFY(answerControlsHidden());

        QTest::mouseClick(control<QPushButton>(Form4, "Button6"), Qt::LeftButton);
        QCOMPARE(control<QLabel>(Form4, "Label1")->text(), QStringLiteral("0"));
        QCOMPARE(stored("bal", "petrov").toInt(), 0);
        // The first student's 40 right answers were never finished, so nothing was stored for
        // "demo".
        QVERIFY(stored("bal", "demo").isNull());
        QVERIFY(stored("dat", "demo").isNull());
    }

    void navigatorStaysFortyButtonsOverAttempts()
    {
        start(ProgramFolderFixture::numberedBank(40));
        QList<QPointer<QPushButton>> earlier;
        // Ten new tests in a row, each checked for a navigator of 40 buttons.
        for (int attempt = 0; attempt < 10; ++attempt) {
            earlier.append(slotButton(0));
            QTest::mouseClick(control<QPushButton>(Form4, "Button7"), Qt::LeftButton);
            QCOMPARE(navigatorButtons().size(), 40);
        }
        // The earlier rows are freed, not merely hidden or moved elsewhere.
        for (const QPointer<QPushButton>& button : std::as_const(earlier))
            QTRY_VERIFY(button.isNull());
        int alive = 0;
        const QWidgetList all = QApplication::allWidgets();
        for (QWidget* w : all) {
            if (w->objectName().startsWith(QLatin1String("vop")))
                ++alive;
        }
        // Counts every live widget in the application whose name starts with "vop": there must be
        // exactly the current 40.
        QCOMPARE(alive, 40);
    }
    // Each finished test is kept with every asked question: its bank id, the answer given (none for an
    // unanswered one), the right answer and the verdict. Finishing the same test again adds no attempt.
    void finishedTestKeepsItsAttempt()
    {
        // A bank of 45 still gives 40 questions per test, as the total of 40 below shows.
        start(ProgramFolderFixture::numberedBank(45));
        // The login differs in case from the stored "demo" row. The attempt keeps "Demo" as typed
        // but refers to that row's id.
        Form4->StudentLogin = "Demo";
        qint64 now = 1765900000;
        // now is captured by reference, so later changes to it move the tester's clock.
        Form4->setClock([&now] { return now; });
        QTest::mouseClick(control<QPushButton>(Form4, "Button7"), Qt::LeftButton);
        const QVector<int> map = slotMap();
        show(0);
        QTest::mouseClick(letterButton(map[0] % 5), Qt::LeftButton);
        show(1);
        const int wrong = (map[1] + 1) % 5;
        QTest::mouseClick(letterButton(wrong), Qt::LeftButton);
        // Finishing 600 seconds after the start gives a finished time 600 seconds after started.
        now += 600;
        QTest::mouseClick(control<QPushButton>(Form4, "Button6"), Qt::LeftButton);
        // The second press on Finish adds no second attempt row.
        QTest::mouseClick(control<QPushButton>(Form4, "Button6"), Qt::LeftButton);
        QVERIFY(m_log->errors.isEmpty());

        const qint64 account = stored("id", "demo").toLongLong();
        QCOMPARE(m_folder->rows(
                     "User.mdb", "select account, login, started, finished, score, total from attempts"),
            (QList<QVariantList> {
                { account, "Demo", attemptTime(1765900000), attemptTime(1765900600), 1, 40 } }));
        const auto answers = m_folder->rows(
            "User.mdb", "select question, vopros, given, otvet, right from answers order by id");
        QCOMPARE(answers.size(), 40);
        for (int slot = 0; slot < 40; ++slot) {
            const QString right(QLatin1Char("ABCDE"[map[slot] % 5]));
            const QString given = slot == 0 ? right
                : slot == 1                 ? QString(QLatin1Char("ABCDE"[wrong]))
                                            : QString();
            // Each answers row holds, in slot order, the question id (position + 1), its first
            // line, the given letter or none, the right letter, and 1 for slot 0 only.
            QCOMPARE(answers[slot],
                (QVariantList { map[slot] + 1, QStringLiteral("Вопрос %1").arg(map[slot]), given, right,
                    slot == 0 ? 1 : 0 }));
        }

        // Another test, left unanswered, is a second attempt of its own.
        now += 100;
        // 100 seconds after the first finish a new test starts, and 60 seconds later it is
        // finished unanswered. Its started and finished times are 700 and 760 seconds after the
        // first start, with score 0.
        QTest::mouseClick(control<QPushButton>(Form4, "Button7"), Qt::LeftButton);
        now += 60;
        QTest::mouseClick(control<QPushButton>(Form4, "Button6"), Qt::LeftButton);
        QCOMPARE(m_folder->rows("User.mdb", "select started, finished, score from attempts order by id"),
            (QList<QVariantList> { { attemptTime(1765900000), attemptTime(1765900600), 1 },
                { attemptTime(1765900700), attemptTime(1765900760), 0 } }));
        QCOMPARE(m_folder->scalar("User.mdb", "select count(*) from answers where given is null").toInt(),
            38 + 40);
        // The user's score column holds the last finish, 0, not the best one.
        QCOMPARE(stored("bal", "demo").toInt(), 0);
    }

    // When the answers cannot be kept, the error box names the file and neither the score nor the
    // attempt is stored.
    void failedAttemptStoresNothing()
    {
        start(ProgramFolderFixture::numberedBank(40));
        m_folder->exec("User.mdb", "update users set bal = 7, dat = 'earlier'");
        // The answers table is made in advance with a check that allows only wrong answers, so
        // storing the right answer to slot 0 fails.
        m_folder->exec("User.mdb",
            "create table answers(id integer primary key, attempt integer, question integer, "
            "vopros text, given text, otvet text, right integer check (right = 0))");
        Form4->StudentLogin = "demo";
        const QVector<int> map = slotMap();
        show(0);
        QTest::mouseClick(letterButton(map[0] % 5), Qt::LeftButton);
        QTest::mouseClick(control<QPushButton>(Form4, "Button6"), Qt::LeftButton);
        QCOMPARE(m_log->errors.size(), 1);
        QVERIFY2(m_log->errors.first().contains("User.mdb"), qPrintable(m_log->errors.first()));
        // The score and date keep their old values and the attempts table was never created, so
        // the whole finish is undone together.
        QCOMPARE(stored("bal", "demo").toInt(), 7);
        QCOMPARE(stored("dat", "demo").toString(), QStringLiteral("earlier"));
        QCOMPARE(m_folder->scalar("User.mdb", "select count(*) from sqlite_master where name = 'attempts'")
                     .toInt(),
            0);
        QCOMPARE(m_folder->scalar("User.mdb", "select count(*) from answers").toInt(), 0);
        // Nothing half-done on screen either: the test is still under way.
        QVERIFY(control<QFrame>(Form4, "Panel1")->isHidden());
        // The test is still ready and unfinished, so the student can try to finish again.
        QVERIFY(Form4->isReady());
    }
    // After finishing, each topic of the test says in the tree how many of its questions were right;
    // the marks go when another student signs in, and stay for the same one.
    void topicMarksInTheTree()
    {
        start(ProgramFolderFixture::numberedBank(40), false);
        m_folder->addAccount("Петров", "ИВТ", "1", "petrov", "pw");
        m_folder->addAccount("Сидоров", "ИВТ", "1", "sidorov", "pw");
        // Odd ids are of page 14, even ids of page 1.
        m_folder->exec(
            "db1.mdb", "create table question_pages(question integer primary key, page integer not null)");
        // Odd ids go to page 14 and even ids to page 1, 20 questions each.
        m_folder->exec("db1.mdb",
            "insert into question_pages select id, case when id % 2 = 1 then 14 else 1 end from test");
        QCOMPARE(
            m_folder->scalar("db1.mdb", "select count(*) from question_pages where page = 14").toInt(), 20);
        QCOMPARE(
            m_folder->scalar("db1.mdb", "select count(*) from question_pages where page = 1").toInt(), 20);
        Form4->StudentLogin = "petrov";
        QTest::mouseClick(control<QPushButton>(Form4, "Button7"), Qt::LeftButton);
        // Three right answers on page 14 (odd ids, bank position even), one on page 1.
        const QVector<int> map = slotMap();
        int rightOn14 = 0, rightOn1 = 0;
        for (int slot = 0; slot < 40; ++slot) {
            // An odd id is an even position. The loop answers right the first three page-14 slots
            // and the first page-1 slot it meets.
            const bool page14 = (map[slot] + 1) % 2 == 1;
            if ((page14 && rightOn14 < 3) || (!page14 && rightOn1 < 1)) {
                show(slot);
                QTest::mouseClick(letterButton(map[slot] % 5), Qt::LeftButton);
                ++(page14 ? rightOn14 : rightOn1);
            }
        }
        QTest::mouseClick(control<QPushButton>(Form4, "Button6"), Qt::LeftButton);
        auto* tree = control<TopicTree>(Form2, "TreeView1");
        // The mark of the page's topic; a tooltip that does not end in it shows as a mismatch.
        auto markOf = [&](int page) -> QString {
            // Walks every item of the textbook tree, considering leaves only, to find the one for
            // the page.
            for (QTreeWidgetItemIterator it(tree); *it; ++it) {
                if ((*it)->childCount() > 0 || (*it)->data(0, TForm2::kPageRole).toInt() != page)
                    continue;
                // The mark is kept under kMarkRole. Without a mark, the tooltip must be the item's
                // text alone; with one, it must be the text, a newline and the mark. Anything else
                // is returned as a mismatch.
                const QString mark = (*it)->data(0, TForm2::kMarkRole).toString();
                const QString tip = (*it)->toolTip(0);
                if (mark.isEmpty())
                    return tip == (*it)->text(0) ? QString() : QStringLiteral("tooltip: ") + tip;
                return tip == (*it)->text(0) + QLatin1Char('\n') + mark ? mark
                                                                        : QStringLiteral("tooltip: ") + tip;
            }
            return QStringLiteral("no topic");
        };
        QCOMPARE(markOf(14), QStringLiteral("верно 3 из 20"));
        QCOMPARE(markOf(1), QStringLiteral("верно 1 из 20"));
        // Page 2 had no question in the test, so its topic has no mark.
        QCOMPARE(markOf(2), QString());

        auto signIn = [&](const QString& login) {
            // The tester is closed before each sign-in.
            Form4->Close();
            Form5->Show();
            typeInto(control<QLineEdit>(Form5, "Edit1"), login);
            typeInto(control<QLineEdit>(Form5, "Edit2"), "pw");
            QTest::mouseClick(control<QPushButton>(Form5, "Button1"), Qt::LeftButton);
            QCOMPARE(Form4->StudentLogin, login);
        };
        // The same student in other letter case keeps the marks; the next sign-in, by another
        // student, clears them all.
        signIn("PETROV");
        QCOMPARE(markOf(14), QStringLiteral("верно 3 из 20"));
        signIn("sidorov");
        QCOMPARE(markOf(14), QString());
        QCOMPARE(markOf(1), QString());
        QVERIFY(m_log->errors.isEmpty());
    }

    // With a limit the time left shows beside the designed controls, red in its last minute; at zero the
    // test is finished as by "Завершить тестирование" and the review says that the time ran out.
    void timeLimitFinishesTheTestAtZero()
    {
        start(ProgramFolderFixture::numberedBank(40));
        const QRect designed[] = { control<QPushButton>(Form4, "Button6")->geometry(),
            control<QPushButton>(Form4, "Button9")->geometry(),
            control<QLineEdit>(Form4, "Edit1")->geometry() };
        // No limit is set before the ini is written, so the time display is hidden.
        QVERIFY(timeLeft()->isHidden()); // no limit without the setting
        // Written after the windows exist. The next Button7 reads it, giving a two-minute limit.
        m_folder->writeText("uchebnik.ini", "[Test]\nMinutes=2\n");
        useHandClock();
        Form4->StudentLogin = "demo";
        QTest::mouseClick(control<QPushButton>(Form4, "Button7"), Qt::LeftButton);
        QVERIFY(m_log->messages.isEmpty());
        QVERIFY(!timeLeft()->isHidden());
        QCOMPARE(timeLeft()->accessibleName(), QStringLiteral("Осталось времени"));
        QCOMPARE(timeLeft()->text(), QStringLiteral("Осталось времени: 02:00"));
        QVERIFY(!isRed(timeLeft()));
        // The time display overlaps none of the designed controls, and Button6 has not moved to
        // make room.
        for (const QRect& place : designed)
            QVERIFY(!timeLeft()->geometry().intersects(place));
        QCOMPARE(control<QPushButton>(Form4, "Button6")->geometry(), designed[0]);

        const QVector<int> map = slotMap();
        show(0);
        // 20 seconds pass before the answer, so 120000 - 20000 = 100000 ms are left, and this
        // value is stored with the open attempt.
        m_mono += 20000;
        QTest::mouseClick(letterButton(map[0] % 5), Qt::LeftButton);
        // The answer is kept with the time left at that moment.
        QCOMPARE(m_folder->scalar("User.mdb", "select remaining_ms from open_attempts").toLongLong(), 100000);
        // After 40 more seconds, 60000 ms remain and the display reads "01:00". It is already red,
        // so the last minute includes its first second.
        m_mono += 40000;
        // The display updates on its own timer, so QTRY_COMPARE waits for it.
        QTRY_COMPARE(timeLeft()->text(), QStringLiteral("Осталось времени: 01:00"));
        QVERIFY(isRed(timeLeft()));
        QVERIFY(control<QFrame>(Form4, "Panel1")->isHidden());

        // The last 60 seconds run out: the test finishes itself, the panel shows and the display
        // says the time is up.
        m_mono += 60000;
        QTRY_VERIFY(!control<QFrame>(Form4, "Panel1")->isHidden());
        QCOMPARE(timeLeft()->text(), QStringLiteral("Время вышло"));
        QVERIFY(isRed(timeLeft()));
        // The one right answer is scored and stored just as by a normal finish.
        QCOMPARE(control<QLabel>(Form4, "Label1")->text(), QStringLiteral("1"));
        QCOMPARE(stored("bal", "demo").toInt(), 1);
        QCOMPARE(m_folder->scalar("User.mdb", "select score from attempts").toInt(), 1);
        QVERIFY(m_log->errors.isEmpty());
        // The review works as it does after Finish: letters disabled and the right letter framed
        // in green.
        show(1);
        for (int k = 0; k < 5; ++k)
            QVERIFY(!letterButton(k)->isEnabled());
        QCOMPARE(shownShapes(), QList<int> { map[1] % 5 });
        QCOMPARE(colourOf(map[1] % 5), QColor(Qt::green));
        // A new test has the whole limit again.
        QTest::mouseClick(control<QPushButton>(Form4, "Button7"), Qt::LeftButton);
        // A new test gets the full two minutes again and the normal colour.
        QCOMPARE(timeLeft()->text(), QStringLiteral("Осталось времени: 02:00"));
        QVERIFY(!isRed(timeLeft()));
        show(0);
        QVERIFY(letterButton(0)->isEnabled());
    }

    // Leaving the tester does not stop its clock: the student who signs in again and takes the test up
    // finds the same questions and answers, and the time that ran meanwhile is gone.
    void leavingDoesNotStopTheClock()
    {
        m_folder->addAccount("Иванов", "ИВТ", "3", "demo", "secret");
        // A ten-minute limit and a 60-question bank.
        m_folder->writeText("uchebnik.ini", "[Test]\nMinutes=10\n");
        start(ProgramFolderFixture::numberedBank(60), false);
        useHandClock();
        signIn("demo", "secret");
        QVERIFY(Form4->isVisible());
        // No resume question on the first sign-in, since no test was under way.
        QVERIFY(m_log->questions.isEmpty());
        const QVector<int> map = slotMap();
        show(4);
        QTest::mouseClick(letterButton(map[4] % 5), Qt::LeftButton);
        const qint64 attempt = Form4->attempt();
        // Three minutes pass, the student leaves with Button9, and four more pass: seven minutes
        // used, three left.
        m_mono += 3 * 60000;
        QTest::mouseClick(control<QPushButton>(Form4, "Button9"), Qt::LeftButton);
        QVERIFY(Form4->isHidden());
        m_mono += 4 * 60000;

        // The log answers yes to the next question box.
        m_log->reply = true;
        signIn("DEMO", "secret");
        // The sign-in asks once whether to continue, and the same attempt comes back.
        QCOMPARE(m_log->questions, QStringList { QStringLiteral("Продолжить незаконченный тест?") });
        QVERIFY(Form4->isVisible());
        QCOMPARE(Form4->attempt(), attempt);
        QCOMPARE(timeLeft()->text(), QStringLiteral("Осталось времени: 03:00"));
        QCOMPARE(boldSlots(), QList<int> { 4 });
        // The same slots show the same questions, and slot 4's answer is still recorded.
        QCOMPARE(slotMap(), map);
        show(4);
        QCOMPARE(shownShapes(), QList<int> { map[4] % 5 });

        // The remaining three minutes run out, and the test finishes with its one right answer.
        m_mono += 3 * 60000;
        QTRY_COMPARE(timeLeft()->text(), QStringLiteral("Время вышло"));
        QCOMPARE(control<QLabel>(Form4, "Label1")->text(), QStringLiteral("1"));
        QCOMPARE(stored("bal", "demo").toInt(), 1);
        QVERIFY(m_log->errors.isEmpty());
    }

    // [Test] of uchebnik.ini: the number of questions (more than the designed row still fits the band
    // above the designed controls, which stay where they were) and one message per set-up for what is
    // ignored, naming each setting.
    void settingsShapeTheTest_data()
    {
        QTest::addColumn<QByteArray>("ini");
        QTest::addColumn<int>("buttons");
        QTest::addColumn<QStringList>("messages");
        const QString questionsBad = QStringLiteral("Настройка Questions в разделе [Test] файла uchebnik.ini "
                                                    "должна быть целым числом от 1 до 200; используется 40.");
        const QString minutesBad = QStringLiteral("Настройка Minutes в разделе [Test] файла uchebnik.ini "
                                                  "должна быть целым числом от 0 до 300; используется 0.");
        // clang-format off
        QTest::newRow("fewer") << QByteArray("[Test]\nQuestions=12\n") << 12 << QStringList {};
        // 75 buttons need a second row; 200 is the largest accepted count.
        QTest::newRow("two rows") << QByteArray("[Test]\nQuestions=75\n") << 75 << QStringList {};
        QTest::newRow("the most, bad minutes")
            << QByteArray("[Test]\nQuestions=200\nMinutes=полчаса\n") << 200 << QStringList { minutesBad };
        // Both values out of range give one message with the two texts on separate lines, and 40
        // questions are used.
        QTest::newRow("both bad") << QByteArray("[Test]\nQuestions=0\nMinutes=-1\n") << 40
            << QStringList { questionsBad + "\n" + minutesBad };
        // clang-format on
    }
    void settingsShapeTheTest()
    {
        QFETCH(QByteArray, ini);
        QFETCH(int, buttons);
        QFETCH(QStringList, messages);
        m_folder->writeText("uchebnik.ini", ini);
        // 250 questions, more than the largest count, so every size can be drawn.
        start(ProgramFolderFixture::numberedBank(250));
        QCOMPARE(m_log->messages, messages);
        m_log->clear();
        Form4->Show();
        // Showing the tester sets the test up again and raises the same message.
        QCOMPARE(m_log->messages, messages); // every set-up reads the file again
        QCOMPARE(navigatorButtons().size(), buttons);
        // Minutes is absent, invalid or zero in every row, so there is no time display.
        QVERIFY(timeLeft()->isHidden());

        QList<QWidget*> designed { control<QPushButton>(Form4, "Button6"),
            control<QPushButton>(Form4, "Button9"), control<QLineEdit>(Form4, "Edit1"),
            control<QPushButton>(Form4, "Button8"), control<QFrame>(Form4, "Panel1"),
            control<QLabel>(Form4, "TopicLink"), timeLeft(), control<QPlainTextEdit>(Form4, "Memo1") };
        for (int k = 0; k < 5; ++k)
            designed << letterButton(k) << shape(k);
        // Button6 keeps its designed place at y 64.
        QCOMPARE(control<QPushButton>(Form4, "Button6")->geometry(), QRect(32, 64, 179, 25));
        QRect row;
        // Up to 40 buttons use the designed row. More must stay inside the window, clear of every
        // designed control and of the previous button.
        for (int i = 0; i < buttons; ++i) {
            QPushButton* button = slotButton(i);
            QVERIFY(button->isVisible());
            // Up to 40 the designed row, as it always was; beyond, within the window.
            if (buttons <= 40)
                QCOMPARE(button->geometry(), QRect(32 + 20 * i, 32, 20, 20));
            else
                QVERIFY2(Form4->rect().contains(button->geometry()), qPrintable(QString::number(i)));
            for (QWidget* w : designed)
                QVERIFY2(!button->geometry().intersects(w->geometry()), qPrintable(w->objectName()));
            if (i > 0)
                QVERIFY(!button->geometry().intersects(slotButton(i - 1)->geometry()));
            row |= button->geometry();
        }
        // All buttons lie above y 64, the top of Button6, so extra rows fit in the band above the
        // designed controls.
        QVERIFY(row.bottom() < 64);

        // The last button shows its question, and a test of that size is scored whole.
        Form4->StudentLogin = "demo";
        QTest::mouseClick(control<QPushButton>(Form4, "Button7"), Qt::LeftButton);
        QVERIFY(show(buttons - 1) >= 0);
        QTest::mouseClick(control<QPushButton>(Form4, "Button6"), Qt::LeftButton);
        // The attempt's total equals the number of buttons.
        QCOMPARE(m_folder->scalar("User.mdb", "select total from attempts").toInt(), buttons);
    }

    // In the review a question answered wrongly, or not at all, shows its explanation under the
    // question; a right answer, and a question without one, show nothing more. Nothing before the finish.
    void explanationOnlyForWrongAnswers()
    {
        // Every question explained but the one of id 3 (position 2).
        QVector<Question> bank = mixedBank();
        // Each position q gets the text "Потому что q+1", except position 2, which gets none.
        for (int q = 0; q < bank.size(); ++q)
            bank[q].explanation = q == 2 ? QString() : QStringLiteral("Потому что %1").arg(q + 1);
        start(bank);
        Form4->StudentLogin = "demo";
        QTest::mouseClick(control<QPushButton>(Form4, "Button7"), Qt::LeftButton);
        const QVector<int> map = slotMap();
        // The slot of each chosen position: 0 and 1 are choice questions, 2 has no explanation, 3
        // is left unanswered, 25 is open.
        const int choiceRight = int(map.indexOf(0)), choiceWrong = int(map.indexOf(1));
        const int unexplained = int(map.indexOf(2)), unanswered = int(map.indexOf(3));
        const int openWrong = int(map.indexOf(25));
        show(choiceRight);
        // Letter A is right for position 0 (0 mod 5) and wrong for position 1, whose right letter
        // is B.
        QTest::mouseClick(letterButton(0), Qt::LeftButton);
        show(choiceWrong);
        QTest::mouseClick(letterButton(0), Qt::LeftButton);
        // Before the finish a wrong answer shows no explanation.
        QCOMPARE(control<QPlainTextEdit>(Form4, "Memo1")->toPlainText(),
            QStringLiteral("Вопрос 1\nA) a\nB) b\nC) c\nD) d\nE) e\n"));
        show(unexplained);
        // Also wrong, since the right letter is C, but position 2 has no explanation to show.
        QTest::mouseClick(letterButton(0), Qt::LeftButton);
        show(openWrong);
        // Lower case, so wrong against "Ответ 25".
        typeText(control<QLineEdit>(Form4, "Edit1"), "ответ 25");
        QTest::mouseClick(control<QPushButton>(Form4, "Button8"), Qt::LeftButton);
        QTest::mouseClick(control<QPushButton>(Form4, "Button6"), Qt::LeftButton);

        const QString options = QStringLiteral("A) a\nB) b\nC) c\nD) d\nE) e\n");
        // The explanation follows the options after a blank line, as "Пояснение: " and its text.
        // Right answers and the unexplained question show the question alone.
        const struct
        {
            int slot;
            QString memo;
        } reviews[] = {
            { choiceRight, "Вопрос 0\n" + options },
            { choiceWrong, "Вопрос 1\n" + options + "\nПояснение: Потому что 2" },
            { unexplained, "Вопрос 2\n" + options },
            { unanswered, "Вопрос 3\n" + options + "\nПояснение: Потому что 4" },
            { openWrong, "Вопрос 25\nA) a\nB) b\nC) c\nD) d\nE) e\n\nПояснение: Потому что 26" },
        };
        for (const auto& review : reviews) {
            show(review.slot);
            QCOMPARE(control<QPlainTextEdit>(Form4, "Memo1")->toPlainText(), review.memo);
        }
        show(openWrong);
        // The field still shows the usual verdict alongside the explanation.
        QCOMPARE(control<QLineEdit>(Form4, "Edit1")->text(),
            QStringLiteral("ответ 25 -неправильно (правильный ответ:Ответ 25)"));
    }

    // In the review a wrong answer whose question names a page of the tree links to that page; a right
    // answer, and a question without a page, show no link. The link opens the page in the textbook.
    void mistakeLinksToItsPage()
    {
        start(ProgramFolderFixture::numberedBank(40));
        // Questions with an odd id are of page 14; the others name no page.
        m_folder->exec(
            "db1.mdb", "create table question_pages(question integer primary key, page integer not null)");
        m_folder->exec("db1.mdb", "insert into question_pages select id, 14 from test where id % 2 = 1");
        Form4->StudentLogin = "demo";
        QTest::mouseClick(control<QPushButton>(Form4, "Button7"), Qt::LeftButton);
        auto* link = control<QLabel>(Form4, "TopicLink");
        const QVector<int> map = slotMap();
        // paged is the first slot with an odd id, left unanswered; rightPaged is the second,
        // answered right; unpaged is the first with an even id.
        int paged = -1, unpaged = -1, rightPaged = -1;
        for (int slot = 0; slot < 40; ++slot) {
            const bool hasPage = (map[slot] + 1) % 2 == 1;
            if (hasPage && paged < 0)
                paged = slot;
            else if (hasPage && rightPaged < 0)
                rightPaged = slot;
            else if (!hasPage && unpaged < 0)
                unpaged = slot;
        }
        show(rightPaged);
        QTest::mouseClick(letterButton(map[rightPaged] % 5), Qt::LeftButton);
        // No link before finishing.
        QVERIFY(link->isHidden()); // nothing before finishing
        QTest::mouseClick(control<QPushButton>(Form4, "Button6"), Qt::LeftButton);

        QString title;
        // The title of the page-14 topic from the textbook tree, with blanks simplified, as the
        // link text uses it.
        for (const TopicNode& group : Topics::tree())
            for (const TopicNode& topic : group.topics)
                if (topic.page == 14)
                    title = topic.title.simplified();
        const struct
        {
            int slot;
            bool linked;
        } reviews[] = { { paged, true }, { rightPaged, false }, { unpaged, false }, { paged, true } };
        // paged is shown twice: after other slots hide the link, coming back shows it again.
        for (const auto& review : reviews) {
            show(review.slot);
            QCOMPARE(!link->isHidden(), review.linked);
            if (review.linked)
                QCOMPARE(link->text(),
                    QStringLiteral("<a href=\"page:14\">Повторить тему: %1</a>").arg(title.toHtmlEscaped()));
        }

        show(paged);
        // Emitting linkActivated does what a click on the link would do.
        emit link->linkActivated(QStringLiteral("page:14"));
        QVERIFY(m_log->errors.isEmpty());
        QVERIFY(Form2->isVisible());
        // The textbook opens, and its browser is sent to the address PageRule gives for page 14 in
        // the program folder.
        QCOMPARE(Form2->CppWebBrowser1->lastAddress(), PageRule::address(ProgramFolder::path(), 14));

        // A new test starts without the link.
        QTest::mouseClick(control<QPushButton>(Form4, "Button7"), Qt::LeftButton);
        // A new test hides the link.
        QVERIFY(link->isHidden());
    }
};

// Supplies main; the moc include serves the Q_OBJECT class declared in this file.
UCHEBNIK_TEST_MAIN(TesterTest)
#include "tst_tester.moc"

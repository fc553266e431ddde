// The student sign-in against a real User.mdb: its messages, what it does to its fields and the tester.

#include "support/programfolderfixture.h"
#include "support/testmain.h"

#include "forms/accounts/Unit5.h"
#include "forms/accounts/Unit6.h"
#include "forms/kit/registry.h"
#include "forms/testing/Unit4.h"

#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <memory>

namespace {
// Shown when the login or the password is empty. signIn compares against it to decide that the
// typed text must stay in both fields.
const QString kEmpty = QStringLiteral("Необходимо авторизироваться, введите логин и пароль");
// Shown for two filled fields that match no account. After it both fields are emptied, as signIn
// checks.
const QString kRefused = QStringLiteral("Ошибка авторизации, проверте правильнось логина и пароля");
// init plants this in Form4->StudentLogin, so a refused or failed sign-in can be seen to leave the
// tester's login as it was.
const QString kEarlierLogin = QStringLiteral("earlier student");
}

// Each test function drives the sign-in window Form5 through its named controls. It reads the
// outcome from MessageLog, from whether Form5 and the tester Form4 are visible, and from
// Form4->StudentLogin. The accounts in User.mdb are made once; the windows are made anew for every
// function.
class SignInTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<ProgramFolderFixture> m_folder;
    std::unique_ptr<MessageLog> m_log;

    // Only types into the two fields. The click on Button1 is left to the caller, so one helper
    // serves the refusal, success and missing-file cases.
    void type(const QString& login, const QString& password)
    {
        QTest::keyClicks(control<QLineEdit>(Form5, "Edit1"), login);
        QTest::keyClicks(control<QLineEdit>(Form5, "Edit2"), password);
    }

private slots:
    void initTestCase()
    {
        // Accounts are made once: every hash costs a noticeable time, and a sign-in changes no row.
        m_folder = std::make_unique<ProgramFolderFixture>();
        // The users table must exist before addAccount can insert rows into it.
        m_folder->makeUsers();
        // A bank of 40 questions lets a successful sign-in open the tester on real data.
        m_folder->makeBank(ProgramFolderFixture::numberedBank(40));
        m_folder->addAccount("Иванов", "ИВТ", "3", "demo", "secret");
        // Stored with a lower-case login. The row "apostrophe and semicolon" types "O'Brien", so
        // it passes only if the login match ignores letter case and the quote and semicolon reach
        // the comparison as plain characters.
        m_folder->addAccount("О'Брайен", "ПИ", "1", "o'brien", "pa;ss'");
        m_folder->addAccount("Двойник", "ПИ", "1", "twin", "same");
        // A second, identical account. The row "two accounts alike" expects the sign-in to succeed
        // rather than fail on finding two matching rows.
        m_folder->addAccount("Двойник", "ПИ", "1", "twin", "same");
    }

    void cleanupTestCase() { m_folder.reset(); }

    void init()
    {
        // A fresh log for each function. The checks at the end of init then require that creating
        // and showing the windows raised no message and no error.
        m_log = std::make_unique<MessageLog>();
        Form4 = new TForm4;
        Form4->FormCreate();
        Form5 = new TForm5;
        Form5->FormCreate();
        Form6 = new TForm6;
        // Set after Form4's FormCreate, so this value is what the tester holds when the sign-in
        // begins.
        Form4->StudentLogin = kEarlierLogin;
        Form5->Show();
        QVERIFY(m_log->messages.isEmpty());
        QVERIFY(m_log->errors.isEmpty());
    }

    void cleanup()
    {
        // destroyWindows disposes of the Form4, Form5 and Form6 made in init, so the next function
        // starts from new windows.
        Startup::destroyWindows();
        m_log.reset();
    }

    void windowAsDesigned()
    {
        QCOMPARE(Form5->windowTitle(), QStringLiteral("Вход в тестирование"));
        QCOMPARE(control<QLineEdit>(Form5, "Edit1")->geometry(), QRect(112, 40, 153, 28));
        QCOMPARE(control<QLineEdit>(Form5, "Edit2")->geometry(), QRect(112, 80, 153, 28));
        // A blank inside the password is typed too. The field shows one mask character per typed
        // character, five in all, while text() returns the text unchanged.
        QTest::keyClicks(control<QLineEdit>(Form5, "Edit2"), "pa ss");
        QCOMPARE(control<QLineEdit>(Form5, "Edit2")->displayText(), QStringLiteral("*****"));
        QCOMPARE(control<QLineEdit>(Form5, "Edit2")->text(), QStringLiteral("pa ss"));

        // Tab goes round in the designed order.
        QList<QWidget*> order;
        // Walks the focus chain from Button1, skipping widgets without Tab focus and those outside
        // Form5, until it is back at Button1. The six widgets met, in order, must equal the
        // designed list below.
        QWidget* w = control<QPushButton>(Form5, "Button1");
        do {
            order.append(w);
            do
                w = w->nextInFocusChain();
            while (!(w->focusPolicy() & Qt::TabFocus) || !Form5->isAncestorOf(w));
        } while (w != control<QPushButton>(Form5, "Button1"));
        const QList<QWidget*> designed { control<QPushButton>(Form5, "Button1"),
            control<QPushButton>(Form5, "Button2"), control<QPushButton>(Form5, "Button3"),
            control<QLineEdit>(Form5, "Edit1"), control<QLineEdit>(Form5, "Edit2"),
            control<QPushButton>(Form5, "Button4") };
        QCOMPARE(order, designed);
    }

    void signIn_data()
    {
        QTest::addColumn<QString>("login");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("message"); // empty: signed in

        // clang-format off
        QTest::newRow("both empty") << "" << "" << kEmpty;
        QTest::newRow("password empty") << "demo" << "" << kEmpty;
        QTest::newRow("login empty") << "" << "secret" << kEmpty;
        // Blanks are not empty, so such a pair gets past the empty-field check and is refused as
        // an unknown account.
        QTest::newRow("blanks count as filled") << " " << " " << kRefused;
        QTest::newRow("wrong password") << "demo" << "secrets" << kRefused;
        // The password is compared in exact letter case, while the row "login in other letter
        // case" shows that the login is not.
        QTest::newRow("password in other letter case") << "demo" << "SECRET" << kRefused;
        QTest::newRow("unknown login") << "nobody" << "secret" << kRefused;
        // A trailing blank is not trimmed, so "demo " is a different login.
        QTest::newRow("login with a blank added") << "demo " << "secret" << kRefused;
        QTest::newRow("quotes are plain text") << "' or '1'='1" << "' or '1'='1" << kRefused;
        QTest::newRow("right login and password") << "demo" << "secret" << "";
        QTest::newRow("login in other letter case") << "DeMo" << "secret" << "";
        QTest::newRow("apostrophe and semicolon") << "O'Brien" << "pa;ss'" << "";
        QTest::newRow("two accounts alike") << "twin" << "same" << "";
        // clang-format on
    }

    void signIn()
    {
        QFETCH(QString, login);
        QFETCH(QString, password);
        QFETCH(QString, message);
        type(login, password);
        QTest::mouseClick(control<QPushButton>(Form5, "Button1"), Qt::LeftButton);
        // No row may raise an error. The rows differ only in the message and in the state of the
        // windows.
        QVERIFY(m_log->errors.isEmpty());

        if (message.isEmpty()) {
            QVERIFY(m_log->messages.isEmpty());
            QVERIFY(Form4->isVisible());
            QVERIFY(Form5->isHidden());
            // The tester keeps the login as typed. The row "login in other letter case" leaves
            // "DeMo" there, not the stored "demo".
            QCOMPARE(Form4->StudentLogin, login);
            QCOMPARE(control<QLineEdit>(Form5, "Edit1")->text(), QString());
            QCOMPARE(control<QLineEdit>(Form5, "Edit2")->text(), QString());
            return;
        }
        QCOMPARE(m_log->messages, QStringList { message });
        QVERIFY(Form5->isVisible());
        QVERIFY(Form4->isHidden());
        QCOMPARE(Form4->StudentLogin, kEarlierLogin);
        // Empty fields keep what was typed; a refused sign-in empties both.
        const bool kept = message == kEmpty;
        QCOMPARE(control<QLineEdit>(Form5, "Edit1")->text(), kept ? login : QString());
        QCOMPARE(control<QLineEdit>(Form5, "Edit2")->text(), kept ? password : QString());
    }

    void missingUserFileIsAnErrorForEveryClick_data()
    {
        QTest::addColumn<QString>("login");
        QTest::addColumn<QString>("password");
        // clang-format off
        QTest::newRow("empty fields") << "" << "";
        QTest::newRow("filled fields") << "demo" << "secret";
        // clang-format on
    }

    void missingUserFileIsAnErrorForEveryClick()
    {
        QFETCH(QString, login);
        QFETCH(QString, password);
        const QString users = m_folder->file("User.mdb");
        // The file is renamed, not deleted. The folder is shared by all functions from
        // initTestCase, and the later ones still need it.
        QVERIFY(QFile::rename(users, users + ".away"));
        type(login, password);
        QTest::mouseClick(control<QPushButton>(Form5, "Button1"), Qt::LeftButton);
        // Restored before any check, because a failing QVERIFY returns at once and would otherwise
        // leave the shared folder without User.mdb.
        const bool restored = QFile::rename(users + ".away", users);
        QVERIFY(restored);

        // Even with empty fields, the click reports one error naming the file instead of the
        // empty-fields message, and both fields keep their text.
        QCOMPARE(m_log->errors.size(), 1);
        QVERIFY2(m_log->errors.first().contains("User.mdb"), qPrintable(m_log->errors.first()));
        QVERIFY(m_log->messages.isEmpty());
        QCOMPARE(control<QLineEdit>(Form5, "Edit1")->text(), login);
        QCOMPARE(control<QLineEdit>(Form5, "Edit2")->text(), password);
        QVERIFY(Form5->isVisible());
        QVERIFY(Form4->isHidden());
        QCOMPARE(Form4->StudentLogin, kEarlierLogin);
    }

    void otherButtons()
    {
        // "Добавить нового пользователя": registration opens, the sign-in keeps its fields.
        type("new", "student");
        // Button2 opens registration in Form6 beside the sign-in, which stays open.
        QTest::mouseClick(control<QPushButton>(Form5, "Button2"), Qt::LeftButton);
        QVERIFY(Form6->isVisible());
        QVERIFY(Form5->isVisible());
        QCOMPARE(control<QLineEdit>(Form5, "Edit1")->text(), QStringLiteral("new"));
        QCOMPARE(control<QLineEdit>(Form5, "Edit2")->text(), QStringLiteral("student"));

        // "Очистить поля": empty fields, still open.
        QTest::mouseClick(control<QPushButton>(Form5, "Button4"), Qt::LeftButton);
        QCOMPARE(control<QLineEdit>(Form5, "Edit1")->text(), QString());
        QCOMPARE(control<QLineEdit>(Form5, "Edit2")->text(), QString());
        QVERIFY(Form5->isVisible());

        // The title bar hides it with the fields as they are; "Отмена" empties them as well.
        type("demo", "secret");
        // close() acts as the title bar does: the window is hidden but its fields are kept, as the
        // check after Show confirms.
        Form5->close();
        QVERIFY(Form5->isHidden());
        Form5->Show();
        QCOMPARE(control<QLineEdit>(Form5, "Edit1")->text(), QStringLiteral("demo"));
        // Button3 hides the window, empties both fields and does not open the tester.
        QTest::mouseClick(control<QPushButton>(Form5, "Button3"), Qt::LeftButton);
        QVERIFY(Form5->isHidden());
        QCOMPARE(control<QLineEdit>(Form5, "Edit1")->text(), QString());
        QCOMPARE(control<QLineEdit>(Form5, "Edit2")->text(), QString());
        QVERIFY(Form4->isHidden());
        QVERIFY(m_log->messages.isEmpty());
    }
};

// The macro supplies main for the class. The moc include is needed because the Q_OBJECT class is
// declared in this .cpp file.
UCHEBNIK_TEST_MAIN(SignInTest)
#include "tst_signin.moc"

// The teacher sign-in: exact comparison with the two settings of uchebnik.ini, read at each attempt,
// and what a success does to both windows.
#include "core/accounts/teachersettings.h"
#include "forms/accounts/Unit7.h"
#include "forms/kit/registry.h"
#include "forms/results/Unit8.h"
#include "forms/results/stringgrid.h"
#include "support/programfolderfixture.h"
#include "support/testmain.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

#include <memory>

namespace {
// The same refusal text as the student sign-in, shown when valid settings hold a different pair.
const QString kRejected = QStringLiteral("Ошибка авторизации, проверте правильнось логина и пароля");
// Shown instead of any comparison whenever the settings file gives no usable login and password.
// It names the command that sets them.
const QString kNotSet
    = QStringLiteral("Вход преподавателя не настроен: логин и пароль преподавателя не заданы "
                     "или повреждены. Задайте их командой uchebnik-teacher-password "
                     "в папке программы.");

}

// Each function builds a new program folder, the teacher sign-in Form7 and the results window
// Form8. It checks the outcome through MessageLog, the two fields and which window is visible.
// signIn writes the settings file for each row before the attempt.
class TestTeacher : public QObject
{
    Q_OBJECT

    std::unique_ptr<ProgramFolderFixture> fx;
    std::unique_ptr<MessageLog> log;

    // Removes the settings file first, so "missing" leaves none and every other case replaces
    // whatever init wrote. "default hash" (login and password both "tulpe") and "other hash" go
    // through TeacherSettings::write; the rest write raw text. "garbage" gets an explicit length
    // of ten so a zero byte among the bytes does not cut them short. An unknown name fails the
    // test, so a misspelt data row cannot pass silently.
    void writeSettings(const QString& settings)
    {
        const QString name = QString::fromLatin1(TeacherSettings::kFileName);
        fx->remove(name);
        if (settings == QLatin1String("missing"))
            return;
        if (settings == QLatin1String("default hash"))
            TeacherSettings::write(
                TeacherSettings::filePath(), QStringLiteral("tulpe"), QStringLiteral("tulpe"));
        else if (settings == QLatin1String("other hash"))
            TeacherSettings::write(
                TeacherSettings::filePath(), QStringLiteral("Преподаватель"), QStringLiteral("Секрет 7"));
        else if (settings == QLatin1String("plain"))
            fx->writeText(QString::fromLatin1(TeacherSettings::kFileName),
                "[General]\nTeacherLogin=teacher\nTeacherPassword=Plain1\n");
        else if (settings == QLatin1String("login only"))
            fx->writeText(name, "[General]\nTeacherLogin=teacher\n");
        else if (settings == QLatin1String("password only"))
            fx->writeText(name, "[General]\nTeacherPassword=tulpe\n");
        else if (settings == QLatin1String("empty file"))
            fx->writeText(name, "");
        else if (settings == QLatin1String("empty values"))
            fx->writeText(name, "[General]\nTeacherLogin=\nTeacherPassword=\n");
        else if (settings == QLatin1String("garbage"))
            fx->writeText(name, QByteArray("\x00\xff\xfe[\x01=\x02\n\x7f", 10));
        else if (settings == QLatin1String("damaged hash"))
            fx->writeText(name,
                "[General]\nTeacherLogin=tulpe\nTeacherPassword=\"$argon2id$v=19$m=65536,t=2,p=1$broken\"\n");
        else
            QFAIL("unknown settings");
    }
    // Types both values and presses Button1, the sign-in button, in one step.
    void attempt(const QString& login, const QString& password)
    {
        typeInto(control<QLineEdit>(Form7, "Edit1"), login);
        typeInto(control<QLineEdit>(Form7, "Edit2"), password);
        QTest::mouseClick(control<QPushButton>(Form7, "Button1"), Qt::LeftButton);
    }
    // A refusal leaves both fields as typed, unlike the student sign-in. It raises exactly the
    // given message and no error, keeps Form7 open and does not show Form8.
    void checkRejected(const QString& login, const QString& password, const QString& refusal = kRejected)
    {
        QCOMPARE(log->messages, QStringList { refusal });
        QVERIFY(log->errors.isEmpty());
        QCOMPARE(control<QLineEdit>(Form7, "Edit1")->text(), login);
        QCOMPARE(control<QLineEdit>(Form7, "Edit2")->text(), password);
        QVERIFY(Form7->isVisible());
        QVERIFY(!Form8->isVisible());
    }
    // A success shows Form8, hides Form7, raises nothing and empties both fields, so reopening the
    // sign-in starts blank.
    void checkAccepted()
    {
        QVERIFY(log->messages.isEmpty());
        QVERIFY(log->errors.isEmpty());
        QVERIFY(Form8->isVisible());
        QVERIFY(!Form7->isVisible());
        QVERIFY(control<QLineEdit>(Form7, "Edit1")->text().isEmpty());
        QVERIFY(control<QLineEdit>(Form7, "Edit2")->text().isEmpty());
    }

private slots:
    void init()
    {
        // A fresh folder for each function, since signIn and settingsReadAtEachAttempt rewrite the
        // settings file and would otherwise affect each other.
        fx = std::make_unique<ProgramFolderFixture>();
        fx->makeUsers();
        fx->makeSettings();
        log = std::make_unique<MessageLog>();
        Form7 = new TForm7();
        Form8 = new TForm8();
        // Form8 is built here, before the account below exists. The account can appear in its grid
        // only if showing the window reads the users again.
        Form8->FormCreate();
        // Added after the results window was built: only its showing can list it.
        fx->addAccount(QStringLiteral("Иванов"), QStringLiteral("ИВТ"), QStringLiteral("2"),
            QStringLiteral("ivanov"), QStringLiteral("pw"));
        // Clears whatever building the windows logged, so the checks see only the attempt's own
        // messages.
        log->clear();
        Form7->Show();
    }
    void cleanup()
    {
        // The windows are destroyed before the folder they read from is removed.
        Startup::destroyWindows();
        log.reset();
        fx.reset();
    }

    void signIn_data()
    {
        QTest::addColumn<QString>("settings");
        QTest::addColumn<QString>("login");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("refusal"); // empty: accepted

        // An empty refusal marks the row as accepted.
        const QString accepted;
        // No built-in pair: without both settings every attempt is refused with a word on what to do.
        for (const char* settings : { "missing", "login only", "password only", "empty file", "empty values",
                 "garbage", "damaged hash" }) {
            // Each unusable setting is tried with the default pair and with an empty password, and
            // both get the not-set message. That check therefore comes before any comparison, even
            // of empty fields. Rows are named, for example, "garbage, empty password".
            for (const QString& password : { QStringLiteral("tulpe"), QString() })
                QTest::addRow("%s, %s", settings, password.isEmpty() ? "empty password" : "tulpe")
                    << QString::fromLatin1(settings) << QStringLiteral("tulpe") << password << kNotSet;
        }
        for (const char* settings : { "default hash" }) {
            const QString s = QString::fromLatin1(settings);
            // Adds a row named "default hash, <name>" with the settings column filled. It hands
            // back the row so the caller streams the login, password and refusal.
            auto row = [&](const char* name) -> QTestData& {
                return QTest::addRow("%s, %s", settings, name) << s;
            };
            // With valid settings, empty fields get the ordinary refusal, not the not-set message.
            row("both empty") << QString() << QString() << kRejected;
            row("wrong login") << QStringLiteral("teacher") << QStringLiteral("tulpe") << kRejected;
            row("wrong password") << QStringLiteral("tulpe") << QStringLiteral("tulp") << kRejected;
            row("empty password") << QStringLiteral("tulpe") << QString() << kRejected;
            // These rows show the comparison is exact on both sides: letter case and leading or
            // trailing blanks each cause a mismatch.
            row("capital login") << QStringLiteral("Tulpe") << QStringLiteral("tulpe") << kRejected;
            row("login with trailing blank")
                << QStringLiteral("tulpe ") << QStringLiteral("tulpe") << kRejected;
            row("password with leading blank")
                << QStringLiteral("tulpe") << QStringLiteral(" tulpe") << kRejected;
            row("capital password") << QStringLiteral("tulpe") << QStringLiteral("TULPE") << kRejected;
            row("right pair") << QStringLiteral("tulpe") << QStringLiteral("tulpe") << accepted;
        }
        // Once other hashed values are written, the default pair is refused: there is no built-in
        // pair to fall back on.
        QTest::newRow("other login, hashed: the default pair is refused")
            << QStringLiteral("other hash") << QStringLiteral("tulpe") << QStringLiteral("tulpe")
            << kRejected;
        QTest::newRow("other login, hashed: password in other case")
            << QStringLiteral("other hash") << QStringLiteral("Преподаватель") << QStringLiteral("секрет 7")
            << kRejected;
        QTest::newRow("other login, hashed: login in other case")
            << QStringLiteral("other hash") << QStringLiteral("преподаватель") << QStringLiteral("Секрет 7")
            << kRejected;
        QTest::newRow("other login, hashed: right pair")
            << QStringLiteral("other hash") << QStringLiteral("Преподаватель") << QStringLiteral("Секрет 7")
            << accepted;
        // An unhashed password written by hand into the file is accepted and compared in exact
        // case, as the next row shows.
        QTest::newRow("plain password typed in by hand")
            << QStringLiteral("plain") << QStringLiteral("teacher") << QStringLiteral("Plain1") << accepted;
        QTest::newRow("plain password, wrong case")
            << QStringLiteral("plain") << QStringLiteral("teacher") << QStringLiteral("plain1") << kRejected;
    }
    void signIn()
    {
        QFETCH(QString, settings);
        QFETCH(QString, login);
        QFETCH(QString, password);
        QFETCH(QString, refusal);
        // The settings are written after init and before the attempt. This works only because they
        // are read when the button is pressed.
        writeSettings(settings);

        attempt(login, password);

        if (!refusal.isEmpty()) {
            checkRejected(login, password, refusal);
            return;
        }
        checkAccepted();
        // The showing rebuilt the list.
        QCOMPARE(control<StringGrid>(Form8, "StringGrid1")->Cells(0, 1), QStringLiteral("Иванов"));
        // Opening the sign-in again shows two empty fields.
        Form7->Show();
        // The fields are empty on reopening, since the accepted attempt cleared them.
        QVERIFY(control<QLineEdit>(Form7, "Edit1")->text().isEmpty());
        QVERIFY(control<QLineEdit>(Form7, "Edit2")->text().isEmpty());
    }

    // The settings file is read at each attempt: a new password holds without restarting.
    void settingsReadAtEachAttempt()
    {
        // The settings from init do not hold this password, so the first attempt is refused.
        attempt(QStringLiteral("tulpe"), QStringLiteral("new one"));
        checkRejected(QStringLiteral("tulpe"), QStringLiteral("new one"));

        // The file is rewritten while the sign-in stays open; no window is recreated.
        TeacherSettings::write(
            TeacherSettings::filePath(), QStringLiteral("tulpe"), QStringLiteral("new one"));
        // Drops the refusal from the first attempt so checkAccepted finds no message.
        log->clear();
        // Only the button is pressed. The refused attempt kept both fields, so the same pair is
        // sent again.
        QTest::mouseClick(control<QPushButton>(Form7, "Button1"), Qt::LeftButton);
        checkAccepted();

        Form8->Close();
        Form7->Show();
        // The previous password is now refused, so nothing of the older settings was kept.
        attempt(QStringLiteral("tulpe"), QStringLiteral("tulpe"));
        checkRejected(QStringLiteral("tulpe"), QStringLiteral("tulpe"));
    }

    // "Очистить поля" after a refusal empties both fields; the window stays.
    void clearAfterRefusal()
    {
        attempt(QStringLiteral("tulpe"), QStringLiteral("wrong"));
        // Button2 empties both fields. The message list still holds only the one refusal.
        QTest::mouseClick(control<QPushButton>(Form7, "Button2"), Qt::LeftButton);
        QVERIFY(control<QLineEdit>(Form7, "Edit1")->text().isEmpty());
        QVERIFY(control<QLineEdit>(Form7, "Edit2")->text().isEmpty());
        QVERIFY(Form7->isVisible());
        QCOMPARE(log->messages, QStringList { kRejected });
    }

    // The title bar hides the window with both fields as typed.
    void closeKeepsFields()
    {
        typeInto(control<QLineEdit>(Form7, "Edit1"), QStringLiteral("tulpe"));
        typeInto(control<QLineEdit>(Form7, "Edit2"), QStringLiteral("x"));
        // close() acts as the title bar does. The window hides, and the checks after Show confirm
        // that both fields keep their text.
        Form7->close();
        QVERIFY(!Form7->isVisible());
        Form7->Show();
        QCOMPARE(control<QLineEdit>(Form7, "Edit1")->text(), QStringLiteral("tulpe"));
        QCOMPARE(control<QLineEdit>(Form7, "Edit2")->text(), QStringLiteral("x"));
    }

    void tabOrder()
    {
        // Focus goes only to widgets of the active window, so the test first waits for Form7 to
        // become active.
        QVERIFY(QTest::qWaitForWindowActive(Form7));
        control<QLineEdit>(Form7, "Edit1")->setFocus();
        // QTRY_COMPARE retries while events are processed, since the focus change may arrive
        // later.
        QTRY_COMPARE(QApplication::focusWidget(), control<QLineEdit>(Form7, "Edit1"));
        // The expected ring is Edit1, Edit2, Button1, Button2 and back to Edit1, each reached by
        // one Tab.
        for (QWidget* next : { static_cast<QWidget*>(control<QLineEdit>(Form7, "Edit2")),
                 static_cast<QWidget*>(control<QPushButton>(Form7, "Button1")),
                 static_cast<QWidget*>(control<QPushButton>(Form7, "Button2")),
                 static_cast<QWidget*>(control<QLineEdit>(Form7, "Edit1")) }) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), next);
        }
        typeInto(control<QLineEdit>(Form7, "Edit2"), QStringLiteral("tulpe"));
        // Five typed characters show as five mask characters.
        QCOMPARE(control<QLineEdit>(Form7, "Edit2")->displayText(), QStringLiteral("*****"));
    }
};

// Supplies main; the moc include serves the Q_OBJECT class declared in this file.
UCHEBNIK_TEST_MAIN(TestTeacher)
#include "tst_teacher.moc"

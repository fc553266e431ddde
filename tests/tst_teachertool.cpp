// The command that changes the teacher's login and password in uchebnik.ini.
#include "core/accounts/teachersettings.h"
#include "support/testmain.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

class TestTeacherTool : public QObject
{
    Q_OBJECT

    static int run(const QString& ini, const QByteArray& input)
    {
        // The tool runs as its own process from the folder named by UCHEBNIK_PROGRAM_DIR, with the
        // settings file as its only argument. The answers go to its standard input, which is then
        // closed, so that input cut short ends at end of file instead of leaving the tool waiting.
        QProcess tool;
        tool.start(qEnvironmentVariable("UCHEBNIK_PROGRAM_DIR") + "/uchebnik-teacher-password", { ini });
        tool.write(input);
        tool.closeWriteChannel();
        // A tool that does not finish within a minute gives -1, which matches no expected exit
        // code.
        if (!tool.waitForFinished(60000))
            return -1;
        return tool.exitCode();
    }

private Q_SLOTS:
    void changes_data()
    {
        // Each row gives the typed lines (login, password, password again), the expected exit
        // code, and the login and password that must be accepted afterwards. A failing row expects
        // the starting tulpe/tulpe.
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("login");
        QTest::addColumn<QString>("password");
        QTest::newRow("new login and password")
            << QByteArray("Преподаватель\nНовый пароль 1\nНовый пароль 1\n") << 0 << "Преподаватель"
            << "Новый пароль 1";
        QTest::newRow("Enter keeps the login") << QByteArray("\nsecret\nsecret\n") << 0 << "tulpe"
                                               << "secret";
        QTest::newRow("passwords differ") << QByteArray("x\nsecret\nSecret\n") << 1 << "tulpe"
                                          << "tulpe";
        QTest::newRow("empty password") << QByteArray("x\n\n\n") << 1 << "tulpe"
                                        << "tulpe";
        // Carriage returns must be stripped, because the check below refuses the password with a
        // trailing \r.
        QTest::newRow("line ends of another system")
            << QByteArray("teacher\r\nsecret\r\nsecret\r\n") << 0 << "teacher"
            << "secret";
        QTest::newRow("input cut short") << QByteArray("x\nsecret\n") << 1 << "tulpe"
                                         << "tulpe";
    }
    void changes()
    {
        QFETCH(QByteArray, input);
        QFETCH(int, exitCode);
        QFETCH(QString, login);
        QFETCH(QString, password);
        QTemporaryDir dir;
        const QString ini = dir.filePath("uchebnik.ini");
        // As the build leaves it.
        TeacherSettings::write(ini, "tulpe", "tulpe");
        // The stored setting before the run, so that a failing run can be shown to leave it
        // unchanged.
        const QString before = TeacherSettings::passwordSetting(ini);
        QCOMPARE(run(ini, input), exitCode);
        QCOMPARE(TeacherSettings::check(ini, login, password), TeacherSettings::Check::Accepted);
        // Only the exact password is accepted, so no trailing character from the typed line ends
        // up in what is stored.
        QCOMPARE(TeacherSettings::check(ini, login, password + " "), TeacherSettings::Check::Refused);
        QCOMPARE(TeacherSettings::check(ini, login, password + "\r"), TeacherSettings::Check::Refused);
        if (exitCode != 0) {
            QCOMPARE(TeacherSettings::passwordSetting(ini), before);
            return;
        }
        // Only the hash is written, never the password.
        QFile file(ini);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(file.readAll());
        QVERIFY(!text.contains(password));
        QVERIFY(TeacherSettings::passwordSetting(ini).startsWith("$argon2id$"));
        // After a change the build's tulpe/tulpe no longer signs in. In the Enter row the login
        // stays tulpe, but the password is new.
        QCOMPARE(TeacherSettings::check(ini, "tulpe", "tulpe"), TeacherSettings::Check::Refused);
    }

    // Without a settings file there is no login to keep: one must be typed.
    void noSettingsFileNeedsALogin()
    {
        QTemporaryDir dir;
        const QString ini = dir.filePath("uchebnik.ini");
        // An empty login with no file fails and writes nothing. A typed login afterwards makes the
        // file.
        QCOMPARE(run(ini, "\nsecret\nsecret\n"), 1);
        QVERIFY(!QFile::exists(ini));
        QCOMPARE(run(ini, "teacher\nsecret\nsecret\n"), 0);
        QCOMPARE(TeacherSettings::check(ini, "teacher", "secret"), TeacherSettings::Check::Accepted);
    }

    void unwritableFileIsAFailure()
    {
        // The settings file's folder cannot exist: its parent is a plain file.
        QTemporaryDir dir;
        QFile blocker(dir.filePath("blocker"));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        // Writing fails here because the path's folder would be the plain file blocker.
        const QString ini = dir.filePath("blocker/uchebnik.ini");
        QCOMPARE(run(ini, "x\nsecret\nsecret\n"), 1);
        QVERIFY(!QFile::exists(ini));
    }
};

UCHEBNIK_TEST_MAIN(TestTeacherTool)
#include "tst_teachertool.moc"

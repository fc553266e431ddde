// The settings of a test read from uchebnik.ini, and the time left of a test on a clock moved by hand.
#include "core/testing/deadline.h"
#include "core/testing/testsettings.h"
#include "support/coremain.h"
#include "support/programfolderfixture.h"

namespace {
// The exact problem text expected for an invalid Questions value; it also names 40, the value that
// every row with this problem expects.
const QString kQuestionsBad = QStringLiteral(
    "Настройка Questions в разделе [Test] файла uchebnik.ini должна быть целым числом от 1 до 200; "
    "используется 40.");
// The same for Minutes, whose fallback is 0.
const QString kMinutesBad = QStringLiteral(
    "Настройка Minutes в разделе [Test] файла uchebnik.ini должна быть целым числом от 0 до 300; "
    "используется 0.");
}

class TestTestSettings : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void settings_data()
    {
        // A null array means no file is written at all, while a non-null array is written even
        // when empty; settings() tells the two apart with isNull().
        QTest::addColumn<QByteArray>("ini"); // null: no file at all
        QTest::addColumn<int>("questions");
        QTest::addColumn<int>("minutes");
        QTest::addColumn<QStringList>("problems");
        // clang-format off
        QTest::newRow("no file") << QByteArray() << 40 << 0 << QStringList {};
        // Keys outside the [Test] section are ignored, so the defaults hold and nothing is
        // reported.
        QTest::newRow("no section, teacher's keys only")
            << QByteArray("TeacherLogin=tulpe\nTeacherPassword=x\n") << 40 << 0 << QStringList {};
        QTest::newRow("both set") << QByteArray("[Test]\nQuestions=25\nMinutes=30\n") << 25 << 30 << QStringList {};
        QTest::newRow("lowest") << QByteArray("[Test]\nQuestions=1\nMinutes=0\n") << 1 << 0 << QStringList {};
        // Blanks around a value are trimmed, and both ends of each range are accepted.
        QTest::newRow("highest, blanks around")
            << QByteArray("[Test]\nQuestions = 200 \nMinutes=300\n") << 200 << 300 << QStringList {};
        // Each key is checked on its own: a bad Questions falls back to 40, while the valid
        // Minutes=10 is still kept.
        QTest::newRow("questions 0") << QByteArray("[Test]\nQuestions=0\nMinutes=10\n") << 40 << 10
            << QStringList { kQuestionsBad };
        QTest::newRow("negative minutes") << QByteArray("[Test]\nMinutes=-5\n") << 40 << 0
            << QStringList { kMinutesBad };
        // Text, a fraction, an empty value and a comma list are all rejected as non-integers.
        QTest::newRow("text") << QByteArray("[Test]\nQuestions=сорок\n") << 40 << 0 << QStringList { kQuestionsBad };
        QTest::newRow("fraction") << QByteArray("[Test]\nMinutes=1.5\n") << 40 << 0 << QStringList { kMinutesBad };
        QTest::newRow("empty") << QByteArray("[Test]\nQuestions=\n") << 40 << 0 << QStringList { kQuestionsBad };
        QTest::newRow("a list") << QByteArray("[Test]\nQuestions=3,5\n") << 40 << 0 << QStringList { kQuestionsBad };
        QTest::newRow("too large") << QByteArray("[Test]\nQuestions=201\nMinutes=20\n") << 40 << 20
            << QStringList { kQuestionsBad };
        // A number beyond the int range is reported like any out-of-range value; when both keys
        // are bad, the Questions problem comes before the Minutes one.
        QTest::newRow("both bad") << QByteArray("[Test]\nQuestions=99999999999\nMinutes=301\n") << 40 << 0
            << QStringList { kQuestionsBad, kMinutesBad };
        // clang-format on
    }
    void settings()
    {
        QFETCH(QByteArray, ini);
        QFETCH(int, questions);
        QFETCH(int, minutes);
        QFETCH(QStringList, problems);
        ProgramFolderFixture folder;
        // The "no file" row must leave uchebnik.ini absent, so read() works on a path that does
        // not exist.
        if (!ini.isNull())
            folder.writeText("uchebnik.ini", ini);
        const TestSettings settings = TestSettings::read(folder.file("uchebnik.ini"));
        QCOMPARE(settings.questions, questions);
        QCOMPARE(settings.minutes, minutes);
        QCOMPARE(settings.problems, problems);
        // Both problems of one set-up make one message.
        QCOMPARE(settings.message(), problems.join('\n'));
    }

    void format_data()
    {
        QTest::addColumn<qint64>("ms");
        QTest::addColumn<QString>("shown");
        // Milliseconds are rounded up to whole seconds, so 1 ms shows as 00:01 and 59999 as 01:00,
        // and minutes are not wrapped at 60: 300 × 60000 shows as 300:00.
        QTest::newRow("zero") << qint64(0) << "00:00";
        QTest::newRow("a started second counts") << qint64(1) << "00:01";
        QTest::newRow("just under a minute") << qint64(59999) << "01:00";
        QTest::newRow("a minute and a half") << qint64(90000) << "01:30";
        QTest::newRow("the longest limit") << qint64(300 * 60000) << "300:00";
    }
    void format()
    {
        QFETCH(qint64, ms);
        QFETCH(QString, shown);
        QCOMPARE(Deadline::format(ms), shown);
    }

    // The time left follows the clock it is given, never goes below zero, and is short in its last minute.
    void countsDownOnItsClock()
    {
        qint64 now = 1000000;
        // The clock reads the local variable by reference, so moving now moves the deadline's
        // time.
        Deadline deadline([&now] { return now; });
        QVERIFY(!deadline.isSet());
        // Before start() there is no limit: -1 is returned, and the deadline is not over.
        QCOMPARE(deadline.remainingMs(), -1);
        QVERIFY(!deadline.isOver());

        deadline.start(90000);
        QCOMPARE(deadline.remainingMs(), 90000);
        QVERIFY(!deadline.isShort());
        now += 30000;
        QCOMPARE(deadline.remainingMs(), 60000);
        // After 30000 of 90000 ms, 60000 ms remain, which already counts as short; 90000 did not.
        QVERIFY(deadline.isShort());
        QVERIFY(!deadline.isOver());

        // Another clock takes over what is left, whatever it reads.
        qint64 other = -5;
        deadline.setClock([&other] { return other; });
        // Switching the clock keeps the 60000 ms left, even though the new clock reads -5, far
        // from the old one's value.
        QCOMPARE(deadline.remainingMs(), 60000);
        other += 60000;
        // 60000 ms on the new clock uses up the rest exactly, and 5000 ms more still reads 0
        // rather than going negative.
        QCOMPARE(deadline.remainingMs(), 0);
        QVERIFY(deadline.isOver());
        other += 5000;
        QCOMPARE(deadline.remainingMs(), 0);

        // clear() returns to the unset state of -1.
        deadline.clear();
        QCOMPARE(deadline.remainingMs(), -1);
        // A negative duration is over at once.
        deadline.start(-10);
        QVERIFY(deadline.isOver());
    }
};

UCHEBNIK_CORE_TEST_MAIN(TestTestSettings)
#include "tst_testsettings.moc"

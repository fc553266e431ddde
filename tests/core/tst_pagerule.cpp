// The page rule and the addresses the page viewer is given.
#include "core/reader/topics.h"
#include "support/coremain.h"

class TestPageRule : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Pages 1 to 44 end in .htm and 45 to 80 in .html. Anything below 1 or above 80 has no path,
    // as the edges -1, 0 and 81 show.
    void pageRule_data()
    {
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("path");
        QTest::newRow("-1") << -1 << "";
        QTest::newRow("0") << 0 << "";
        QTest::newRow("1") << 1 << "html/1.htm";
        QTest::newRow("17") << 17 << "html/17.htm";
        QTest::newRow("44") << 44 << "html/44.htm";
        QTest::newRow("45") << 45 << "html/45.html";
        QTest::newRow("80") << 80 << "html/80.html";
        QTest::newRow("81") << 81 << "";
    }
    void pageRule()
    {
        QFETCH(int, page);
        QFETCH(QString, path);
        QCOMPARE(PageRule::relativePath(page), path);
        // address prepends the folder to the relative path, but returns a null QString instead of
        // the bare folder when the page has none.
        QCOMPARE(PageRule::address("/opt/Мой учебник/", page),
            path.isEmpty() ? QString() : "/opt/Мой учебник/" + path);
    }

    void addressesBecomeLocalUrls()
    {
        const QString folder = "/tmp/Мой учебник #1/";
        // A space, Cyrillic text and '#' in the folder must survive the round trip to a local
        // file, rather than '#' being read as a fragment.
        QCOMPARE(PageRule::toUrl(PageRule::address(folder, 18)).toLocalFile(), folder + "html/18.htm");
        const QString manual = PageRule::manualAddress(folder);
        // The manual address is a file URL with host localhost, written without percent-encoding.
        QCOMPARE(manual, "file://localhost/tmp/Мой учебник #1/html/index.htm");
        QCOMPARE(PageRule::toUrl(manual).toLocalFile(), folder + "html/index.htm");
    }
};

UCHEBNIK_CORE_TEST_MAIN(TestPageRule)
#include "tst_pagerule.moc"

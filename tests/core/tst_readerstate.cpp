// What the textbook window keeps: the pages opened in a run, the zoom steps, the user's last page and zoom.
#include "core/reader/history.h"
#include "core/reader/viewstate.h"
#include "support/coremain.h"

#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

class TestReaderState : public QObject
{
    Q_OBJECT

    QTemporaryDir m_config;

    // Builds the local file URL of a page in a fixed textbook folder; history steps name pages by
    // suffix, such as "1" or "1#a".
    static QUrl page(const QString& name) { return QUrl::fromLocalFile("/opt/Мой учебник/html/" + name); }

    // Writes the user's settings file as another program or a damaged disk might leave it.
    void writeSettings(const QByteArray& text)
    {
        // Writes the raw bytes over the settings file so that load sees exactly them.
        QFile file(ReaderState::fileName());
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text);
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_config.isValid());
        // Sends IniFormat user settings into the temporary directory before any test runs;
        // savedAndLoaded checks that fileName lies under it.
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_config.path());
    }
    // Removes the file before every test so that each one starts from the defaults.
    void init() { QFile::remove(ReaderState::fileName()); }

    // Each step is one action: v = visit, b = back, f = forward; then the page shown and what is possible.
    void history_data()
    {
        QTest::addColumn<QString>("steps");
        QTest::addColumn<QString>("current");
        QTest::addColumn<bool>("canBack");
        QTest::addColumn<bool>("canForward");
        QTest::addColumn<int>("size");
        QTest::newRow("nothing yet") << ""
                                     << "" << false << false << 0;
        // Back and forward with no pages must do nothing and leave everything empty.
        QTest::newRow("back with nothing") << "b f"
                                           << "" << false << false << 0;
        QTest::newRow("one page") << "v1"
                                  << "1" << false << false << 1;
        // Visiting the page already shown adds no entry.
        QTest::newRow("the same page twice") << "v1 v1"
                                             << "1" << false << false << 1;
        QTest::newRow("three pages") << "v1 v2 v3"
                                     << "3" << true << false << 3;
        QTest::newRow("back twice") << "v1 v2 v3 b b"
                                    << "1" << false << true << 3;
        // A third back fails, so the history stays at page 1 with both entries kept.
        QTest::newRow("back past the first") << "v1 v2 b b b"
                                             << "1" << false << true << 2;
        QTest::newRow("back and forward") << "v1 v2 v3 b b f"
                                          << "2" << true << true << 3;
        QTest::newRow("forward past the last") << "v1 v2 b f f"
                                               << "2" << true << false << 2;
        // The viewer reports the page it was sent back to; the forward pages stay.
        QTest::newRow("back reported again") << "v1 v2 v3 b v2"
                                             << "2" << true << true << 3;
        // Visiting 4 from page 1 drops 2 and 3, leaving two entries: 1 and 4.
        QTest::newRow("a new page drops the forward ones") << "v1 v2 v3 b b v4"
                                                           << "4" << true << false << 2;
        // 1 and 1#a count as different pages, so back from the anchor reaches page 1.
        QTest::newRow("anchor is a page of its own") << "v1 v1#a b"
                                                     << "1" << false << true << 2;
    }
    void history()
    {
        QFETCH(QString, steps);
        QFETCH(QString, current);
        QFETCH(bool, canBack);
        QFETCH(bool, canForward);
        QFETCH(int, size);
        PageHistory history;
        // SkipEmptyParts turns "" into no steps at all.
        for (const QString& step : steps.split(' ', Qt::SkipEmptyParts)) {
            if (step.startsWith('v')) {
                history.visit(page(step.mid(1)));
            } else {
                const QUrl before = history.current();
                // Whether a move is possible is read before moving, because the move changes the
                // answer.
                const bool possible = step == "b" ? history.canGoBack() : history.canGoForward();
                const QUrl moved = step == "b" ? history.back() : history.forward();
                // Where it moves is what it shows next; where it cannot, nothing changes.
                QCOMPARE(moved.isEmpty(), !possible);
                QCOMPARE(history.current(), possible ? moved : before);
            }
        }
        QCOMPARE(history.current(), current.isEmpty() ? QUrl() : page(current));
        QCOMPARE(history.canGoBack(), canBack);
        QCOMPARE(history.canGoForward(), canForward);
        QCOMPARE(history.size(), size);
    }

    void zoomSteps_data()
    {
        QTest::addColumn<qreal>("from");
        QTest::addColumn<qreal>("in");
        QTest::addColumn<qreal>("out");
        QTest::addColumn<qreal>("nearest");
        QTest::newRow("normal") << 1.0 << 1.1 << 0.9 << 1.0;
        QTest::newRow("smallest") << 0.5 << 0.67 << 0.5 << 0.5;
        QTest::newRow("largest") << 3.0 << 3.0 << 2.5 << 3.0;
        // 1.3 lies between the steps 1.25 and 1.5: in gives 1.5, out gives 1.25, and nearest gives
        // 1.25, since 0.05 away beats 0.2.
        QTest::newRow("between steps") << 1.3 << 1.5 << 1.25 << 1.25;
        // Below the smallest step, both in and out give 0.5, the smallest step.
        QTest::newRow("below all") << 0.1 << 0.5 << 0.5 << 0.5;
        QTest::newRow("above all") << 9.0 << 3.0 << 3.0 << 3.0;
        // A value a hair above 0.67 counts as that step: in goes to 0.75 and out to 0.5, not back
        // to 0.67.
        QTest::newRow("rounding of a step") << 0.6700001 << 0.75 << 0.5 << 0.67;
    }
    void zoomSteps()
    {
        QFETCH(qreal, from);
        QFETCH(qreal, in);
        QFETCH(qreal, out);
        QFETCH(qreal, nearest);
        QCOMPARE(Zoom::in(from), in);
        QCOMPARE(Zoom::out(from), out);
        QCOMPARE(Zoom::nearest(from), nearest);
    }
    // From the smallest step up to the largest and back, every step is met once and in order.
    void zoomWalk()
    {
        QList<qreal> up { 0.5 };
        // Climbs until in returns its own input, which happens only at the largest step.
        while (Zoom::in(up.last()) != up.last())
            up << Zoom::in(up.last());
        QList<qreal> down { up.last() };
        while (Zoom::out(down.last()) != down.last())
            down << Zoom::out(down.last());
        // Reversed, the downward walk must list exactly the same steps as the upward one.
        std::reverse(down.begin(), down.end());
        QCOMPARE(down, up);
        QVERIFY(up.contains(Zoom::kNormal));
        // Counting both ends, there are 13 steps from 0.5 to 3.0.
        QCOMPARE(up.size(), 13);
    }

    void savedAndLoaded()
    {
        QVERIFY(ReaderState::fileName().startsWith(m_config.path()));
        // With no file, load gives an empty page and the normal zoom.
        const ReaderState none = ReaderState::load();
        QCOMPARE(none.page, QString());
        QCOMPARE(none.zoom, Zoom::kNormal);
        ReaderState state;
        state.page = "html/18.htm";
        state.zoom = 1.5;
        state.save();
        QVERIFY(QFile::exists(ReaderState::fileName()));
        const ReaderState loaded = ReaderState::load();
        QCOMPARE(loaded.page, state.page);
        QCOMPARE(loaded.zoom, 1.5);
    }

    void badFilesGiveDefaults_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("page");
        QTest::addColumn<qreal>("zoom");
        // The length 19 is given because the literal holds a NUL, which would otherwise end the
        // array early.
        QTest::newRow("not a settings file") << QByteArray("\x00\xff\xfe garbage [[[ = =\n", 19) << "" << 1.0;
        // A bad zoom falls back to 1.0 while the valid page is kept, so each key is judged on its
        // own.
        QTest::newRow("zoom not a number")
            << QByteArray("[Reader]\npage=html/3.htm\nzoom=big\n") << "html/3.htm" << 1.0;
        // A zoom out of range is clamped to the largest step, 3.0, rather than reset to the
        // default.
        QTest::newRow("zoom out of range") << QByteArray("[Reader]\nzoom=40\n") << "" << 3.0;
        QTest::newRow("zoom not finite") << QByteArray("[Reader]\nzoom=nan\n") << "" << 1.0;
        // The rejected page gives an empty page, but the valid zoom 1.25 is still used.
        QTest::newRow("page outside the textbook")
            << QByteArray("[Reader]\npage=/etc/passwd\nzoom=1.25\n") << "" << 1.25;
        // A page under html/ that climbs out with ".." is rejected.
        QTest::newRow("page climbing out") << QByteArray("[Reader]\npage=html/../../x.htm\n") << "" << 1.0;
    }
    void badFilesGiveDefaults()
    {
        QFETCH(QByteArray, text);
        QFETCH(QString, page);
        QFETCH(qreal, zoom);
        writeSettings(text);
        const ReaderState state = ReaderState::load();
        QCOMPARE(state.page, page);
        QCOMPARE(state.zoom, zoom);
    }

    void pageOf_data()
    {
        QTest::addColumn<QUrl>("url");
        QTest::addColumn<QString>("page");
        const QString folder = "/opt/Мой учебник/";
        QTest::newRow("topic") << QUrl::fromLocalFile(folder + "html/18.htm") << "html/18.htm";
        // The anchor is dropped, and a file URL built from text with a space and Cyrillic still
        // resolves.
        QTest::newRow("with anchor") << QUrl("file://" + folder + "html/45.html#a") << "html/45.html";
        QTest::newRow("another folder") << QUrl::fromLocalFile("/opt/other/html/1.htm") << "";
        QTest::newRow("program folder, not html") << QUrl::fromLocalFile(folder + "User.mdb") << "";
        // The path starts with html/ but leaves it through "..", so it must give no page.
        QTest::newRow("climbing out") << QUrl::fromLocalFile(folder + "html/../User.mdb") << "";
        QTest::newRow("web address") << QUrl("https://example.org/html/1.htm") << "";
        QTest::newRow("empty") << QUrl() << "";
    }
    void pageOf()
    {
        QFETCH(QUrl, url);
        QFETCH(QString, page);
        QCOMPARE(ReaderState::pageOf("/opt/Мой учебник/", url), page);
    }
};

UCHEBNIK_CORE_TEST_MAIN(TestReaderState)
#include "tst_readerstate.moc"

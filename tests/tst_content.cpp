// The course as the build lays it out: pages of every topic, links, the question bank, the pictures.
#include "core/reader/topics.h"
#include "core/testing/testsession.h"
#include "forms/shell/Unit9.h"
#include "support/testmain.h"

#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QRegularExpression>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStringDecoder>

namespace {
QString programDir()
{
    return qEnvironmentVariable("UCHEBNIK_PROGRAM_DIR") + QLatin1Char('/');
}

QString readUtf8(const QString& path, bool* valid)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        *valid = false;
        return {};
    }
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString text = decoder(f.readAll());
    *valid = !decoder.hasError();
    return text;
}

QString visibleText(QString html)
{
    html.remove(QRegularExpression(
        QStringLiteral("<head>.*</head>"), QRegularExpression::DotMatchesEverythingOption));
    html.replace(QRegularExpression(QStringLiteral("<[^>]*>")), QStringLiteral(" "));
    return html.simplified();
}
}

class TestContent : public QObject
{
    Q_OBJECT

private Q_SLOTS:

    void everyTopicHasARealPage_data()
    {
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("title");
        for (const TopicNode& group : Topics::tree())
            for (const TopicNode& topic : group.topics)
                QTest::newRow(qPrintable(QString::number(topic.page))) << topic.page << topic.title;
    }
    void everyTopicHasARealPage()
    {
        QFETCH(int, page);
        QFETCH(QString, title);
        const QString path = PageRule::address(programDir(), page);
        QVERIFY2(QFile::exists(path), qPrintable(path));
        bool valid = false;
        const QString html = readUtf8(path, &valid);
        QVERIFY2(valid, "not UTF-8");
        QVERIFY(html.contains(QLatin1String("<meta charset=\"utf-8\">"), Qt::CaseInsensitive));
        const auto m = QRegularExpression(QStringLiteral("<title>(.*)</title>")).match(html);
        QVERIFY(m.hasMatch());
        // The topic's own title; a laboratory work may add its subject after it.
        QVERIFY2(m.captured(1).startsWith(title.simplified()), qPrintable(m.captured(1)));
        // Real teaching material, not a placeholder.
        const int words = int(visibleText(html).split(QLatin1Char(' '), Qt::SkipEmptyParts).size());
        QVERIFY2(words >= 600, qPrintable(QString::number(words)));
        QVERIFY(!html.contains(QLatin1String("<script"), Qt::CaseInsensitive));
    }

    void linksStayInsideTheProgramFolder()
    {
        const QString root = programDir() + QStringLiteral("html");
        QDirIterator it(root, { "*.htm", "*.html", "*.css" }, QDir::Files, QDirIterator::Subdirectories);
        // Attributes of real tags only: an example of markup shown on a page is escaped text.
        static const QRegularExpression link(
            QStringLiteral("<[a-zA-Z][^>]*?\\b(?:href|src)\\s*=\\s*\"([^\"]*)\""));
        static const QRegularExpression network(
            QStringLiteral("(?:https?:|ftp:|//[a-z])"), QRegularExpression::CaseInsensitiveOption);
        int pages = 0;
        while (it.hasNext()) {
            const QString path = it.next();
            ++pages;
            bool valid = false;
            const QString text = readUtf8(path, &valid);
            QVERIFY2(valid, qPrintable(path));
            for (auto m = link.globalMatch(text); m.hasNext();) {
                const QString target = m.next().captured(1);
                QVERIFY2(!network.match(target).hasMatch(), qPrintable(path + " -> " + target));
                const QString file = target.section(QLatin1Char('#'), 0, 0);
                if (file.isEmpty())
                    continue;
                const QString resolved = QFileInfo(path).dir().filePath(file);
                QVERIFY2(QFile::exists(resolved), qPrintable(path + " -> " + target));
            }
            QVERIFY2(!text.contains(QLatin1String("url(http"), Qt::CaseInsensitive), qPrintable(path));
        }
        QVERIFY(pages >= 36);
        QVERIFY(QFile::exists(root + QStringLiteral("/index.htm")));
    }

    void questionBank()
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("bank"));
        db.setDatabaseName(programDir() + QStringLiteral("db1.mdb"));
        QVERIFY(db.open());
        QSqlQuery q(db);
        QVERIFY(q.exec(QStringLiteral("select vopros, var, otvet from test")));
        int rows = 0, open = 0;
        QSet<QString> seen;
        while (q.next()) {
            ++rows;
            const QString vopros = q.value(0).toString();
            const QString var = q.value(1).toString();
            const QString otvet = q.value(2).toString();
            QVERIFY2(!seen.contains(vopros), qPrintable("duplicate: " + vopros));
            seen.insert(vopros);
            if (TestSession::isLetter(otvet)) {
                QVERIFY2(var.startsWith(otvet + QStringLiteral(") "))
                        || var.contains("\n" + otvet + QStringLiteral(") ")),
                    qPrintable(vopros));
                QVERIFY2(var.startsWith(QStringLiteral("A) ")) && var.contains(QStringLiteral("\nC) ")),
                    qPrintable(vopros));
            } else {
                ++open;
                QVERIFY2(!otvet.isEmpty() && otvet == otvet.trimmed(), qPrintable(vopros));
            }
        }
        q.finish();
        db.close();
        QVERIFY2(rows >= 150, qPrintable(QString::number(rows)));
        QVERIFY2(open >= 25, qPrintable(QString::number(open)));
    }

    void pictures_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("title") << "title.jpg";
        QTest::newRow("reference") << "reference.jpg";
    }
    void pictures()
    {
        QFETCH(QString, name);
        const QString source = qEnvironmentVariable("UCHEBNIK_SOURCE_DIR") + "/content/pictures/" + name;
        QImageReader reader(source);
        QCOMPARE(reader.format(), QByteArray("jpeg"));
        QCOMPARE(reader.size(), QSize(1024, 727));
        // The windows show these very pictures, built in as resources.
        QCOMPARE(QImage(":/pictures/" + name), QImage(source));
    }
};

UCHEBNIK_TEST_MAIN(TestContent)
#include "tst_content.moc"

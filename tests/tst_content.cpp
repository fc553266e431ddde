// The course as the build lays it out: pages of every topic, links, the question bank, the pictures.
#include "core/reader/topics.h"
#include "core/testing/testsession.h"
#include "forms/shell/Unit9.h"
#include "support/testmain.h"

#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QMap>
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

// The question bank as the build made it: table test of db1.mdb.
QVector<Question> readBank()
{
    QVector<Question> rows;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("bank rows"));
        db.setDatabaseName(programDir() + QStringLiteral("db1.mdb"));
        if (db.open()) {
            QSqlQuery q(db);
            if (q.exec(QStringLiteral("select vopros, var, otvet from test")))
                while (q.next())
                    rows.append({ q.value(0).toString(), q.value(1).toString(), q.value(2).toString() });
        }
    }
    QSqlDatabase::removeDatabase(QStringLiteral("bank rows"));
    return rows;
}

// The options of a choice question by letter, as the author wrote them after "A) ".
QMap<QString, QString> optionsOf(const Question& question)
{
    static const QRegularExpression line(QStringLiteral("^([A-E])\\) (.*)$"));
    QMap<QString, QString> options;
    for (const QString& text : question.options.split(QLatin1Char('\n'))) {
        const auto m = line.match(text);
        if (m.hasMatch())
            options.insert(m.captured(1), m.captured(2));
    }
    return options;
}

// What a question asks, without the instruction on how to write a typed answer.
QString asked(const QString& text)
{
    const qsizetype at = text.indexOf(QStringLiteral("Ответ запишите"));
    return at < 0 ? text : text.left(at);
}

// Case, ё and blanks do not make a question new, nor punctuation at its ends.
QString folded(const QString& text)
{
    QString s = text.toLower();
    s.replace(QChar(0x0451), QChar(0x0435));
    s.removeIf([](QChar c) { return c.isSpace(); });
    qsizetype begin = 0, end = s.size();
    while (begin < end && !s.at(begin).isLetterOrNumber())
        ++begin;
    while (end > begin && !s.at(end - 1).isLetterOrNumber())
        --end;
    return s.mid(begin, end - begin);
}

// The words that carry a question's meaning: four letters or more, folded, cut to a rough stem.
QSet<QString> stems(const QString& text)
{
    static const QRegularExpression word(
        QStringLiteral("\\w{4,}"), QRegularExpression::UseUnicodePropertiesOption);
    QSet<QString> set;
    QString lower = text.toLower();
    lower.replace(QChar(0x0451), QChar(0x0435));
    for (auto m = word.globalMatch(lower); m.hasNext();)
        set.insert(m.next().captured(0).left(5));
    return set;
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

    // Explanations of the review come with the bank: each belongs to a question of it and is a sentence
    // or two of its own, and every file of the source explains some of its questions.
    void explanationsReachTheBank()
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("explained"));
        db.setDatabaseName(programDir() + QStringLiteral("db1.mdb"));
        QVERIFY(db.open());
        QSqlQuery q(db);
        QVERIFY(q.exec(QStringLiteral(
            "select e.text, t.otvet from explanations e left join test t on t.id = e.question")));
        int explained = 0;
        while (q.next()) {
            ++explained;
            const QString text = q.value(0).toString();
            QVERIFY2(!q.value(1).isNull(), qPrintable("no such question: " + text));
            QVERIFY2(text.size() > 20 && text.endsWith(QLatin1Char('.')) && !text.contains(QLatin1Char('\n')),
                qPrintable(text));
        }
        q.finish();
        db.close();
        QSqlDatabase::removeDatabase(QStringLiteral("explained"));
        QVERIFY2(explained >= 30, qPrintable(QString::number(explained)));

        const QDir sources(
            qEnvironmentVariable("UCHEBNIK_SOURCE_DIR") + QStringLiteral("/content/questions"));
        const QStringList files = sources.entryList({ QStringLiteral("*.txt") }, QDir::Files);
        QVERIFY(!files.isEmpty());
        for (const QString& name : files) {
            bool valid = false;
            const QString text = readUtf8(sources.filePath(name), &valid);
            QVERIFY(valid);
            QVERIFY2(text.count(QStringLiteral("\nПояснение: ")) >= 5, qPrintable(name));
        }
    }

    // No question asked twice: not the same text up to case, ё, blanks and end punctuation, and not
    // nearly the same words (three quarters of the stems shared), the way a copy with a new ending reads.
    void bankHasNoQuestionTwice()
    {
        const QVector<Question> bank = readBank();
        QVERIFY(!bank.isEmpty());
        for (qsizetype i = 0; i < bank.size(); ++i) {
            const QSet<QString> a = stems(asked(bank[i].text));
            for (qsizetype j = i + 1; j < bank.size(); ++j) {
                const QString pair = bank[i].text + QStringLiteral("\n  ~ ") + bank[j].text;
                QVERIFY2(folded(asked(bank[i].text)) != folded(asked(bank[j].text)), qPrintable(pair));
                const QSet<QString> b = stems(asked(bank[j].text));
                const qsizetype shared = QSet<QString>(a).intersect(b).size();
                const qsizetype all = QSet<QString>(a).unite(b).size();
                QVERIFY2(all == 0 || 4 * shared < 3 * all, qPrintable(pair));
            }
        }
    }

    // The right option does not give itself away by length: it is the single longest option in at most
    // a quarter of the choice questions, about what chance gives with four options.
    void rightOptionIsNotTheLongest()
    {
        int choice = 0, longest = 0;
        QStringList which;
        for (const Question& question : readBank()) {
            if (!TestSession::isLetter(question.answer))
                continue;
            const QMap<QString, QString> options = optionsOf(question);
            QVERIFY2(options.contains(question.answer), qPrintable(question.text));
            ++choice;
            const qsizetype right = options.value(question.answer).size();
            bool single = true;
            for (auto it = options.cbegin(); it != options.cend(); ++it)
                if (it.key() != question.answer && it.value().size() >= right)
                    single = false;
            if (single) {
                ++longest;
                which << question.text.left(60);
            }
        }
        QVERIFY(choice > 0);
        QVERIFY2(4 * longest <= choice,
            qPrintable(
                QStringLiteral("%1 of %2:\n").arg(longest).arg(choice) + which.join(QLatin1Char('\n'))));
    }

    // A typed answer is compared exactly, so the question says how to write it, in one of the forms
    // below, and its key is written in that form.
    void openQuestionStatesItsForm()
    {
        struct Form
        {
            const char* words;
            const char* key;
        };
        static const Form forms[] = {
            { "числом без пробелов", "^-?[0-9]+(,[0-9]+)?$" },
            { "одним словом строчными буквами", "^[а-яё]+(-[а-яё]+)*$" },
            { "латинскими заглавными буквами", "^[A-Z]+$" },
        };
        static const QString lead = QStringLiteral("Ответ запишите");
        int open = 0;
        for (const Question& question : readBank()) {
            if (TestSession::isLetter(question.answer))
                continue;
            ++open;
            const qsizetype at = question.text.indexOf(lead);
            QVERIFY2(at >= 0, qPrintable(question.text));
            const QString instruction = question.text.mid(at);
            QStringList keys;
            for (const Form& form : forms)
                if (instruction.contains(QString::fromUtf8(form.words)))
                    keys << QString::fromUtf8(form.key);
            QVERIFY2(keys.size() == 1, qPrintable(question.text));
            QVERIFY2(QRegularExpression(keys.first()).match(question.answer).hasMatch(),
                qPrintable(question.text + QStringLiteral(" -> ") + question.answer));
        }
        QVERIFY(open > 0);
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

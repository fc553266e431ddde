// Statistics over stored answers on a small fixture, and the pages of questions that feed the topics.
#include "core/data/connectionstring.h"
#include "core/data/querycomponent.h"
#include "core/reader/topics.h"
#include "core/results/attempts.h"
#include "core/results/statistics.h"
#include "core/testing/bankfile.h"
#include "core/testing/banksource.h"
#include "support/coremain.h"
#include "support/programfolderfixture.h"

namespace {
// Returns the simplified title of the first topic in the tree whose page matches, looking through
// every group's topics in order, so the test checks titles against the tree itself rather than
// against copied text; a page that no topic has gives an empty string.
QString titleOf(int page)
{
    for (const TopicNode& group : Topics::tree())
        for (const TopicNode& topic : group.topics)
            if (topic.page == page)
                return topic.title.simplified();
    return {};
}
}

class TestStatistics : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // A question takes the page of the last "# Тема N" heading above it: a question before any
    // heading gets 0, a heading without a number leaves the page as it was, and headings are never
    // questions themselves.
    void headingsGivePages()
    {
        const QVector<Question> rows = BankSource::parse(QStringLiteral("Вопрос: без темы\nОтвет: 1\n\n"
                                                                        "# Тема 14: Календарные планы\n"
                                                                        "Вопрос: первый\nA) x\nОтвет: A\n\n"
                                                                        "# просто заметка\n"
                                                                        "Вопрос: второй\nОтвет: 2\n"
                                                                        "# Тема 30\n"
                                                                        "Вопрос: третий\nОтвет: 3\n"),
            QStringLiteral("t.txt"));
        // Four "Вопрос:" blocks give four questions; the three heading lines add none.
        QCOMPARE(rows.size(), 4);
        const QList<int> pages { rows[0].page, rows[1].page, rows[2].page, rows[3].page };
        // Traced: "без темы" has no heading above it, so 0; "первый" follows "Тема 14", so 14;
        // "второй" follows the note line, which keeps 14; "третий" follows "Тема 30", so 30.
        QCOMPARE(pages, (QList<int> { 0, 14, 14, 30 }));
    }

    void questionsAndTopics()
    {
        ProgramFolderFixture folder;
        folder.makeUsers();
        // The fifth field is the page; ids run from 1 in bank order, which the loop below relies
        // on when it indexes bank[question - 1].
        const QVector<Question> bank { { "Первый", "", "A", 0, 1 }, { "Второй", "", "A", 0, 1 },
            { "Третий", "", "Да", 0, 14 }, { "Четвёртый", "", "A", 0, 0 } };
        BankFile::write(folder.file("db1.mdb"), bank);
        // Only questions with a nonzero page get a row, so the fourth question (page 0) is absent.
        QCOMPARE(folder.rows("db1.mdb", "select question, page from question_pages order by question"),
            (QList<QVariantList> { { 1, 1 }, { 2, 1 }, { 3, 14 } }));

        QueryComponent users;
        users.setConnectionString(ConnectionString::forUsers());
        // Before any attempt there is nothing to count.
        QVERIFY(Statistics::questions(users).isEmpty());

        // Answers of three attempts: question, given, right.
        struct Given
        {
            qint64 question;
            const char* given;
            bool right;
        };
        // Question 4 is left out of the second attempt, so it is asked twice while the others are
        // asked three times.
        const QVector<QVector<Given>> attempts {
            { { 1, "B", false }, { 2, "C", false }, { 3, "Да", true }, { 4, "", false } },
            { { 1, "B", false }, { 2, "D", false }, { 3, "Да", true } },
            { { 1, "A", true }, { 2, "", false }, { 3, "Да", true }, { 4, "E", false } },
        };
        for (const auto& answers : attempts) {
            QVector<GivenAnswer> rows;
            for (const Given& g : answers)
                rows.append({ g.question, bank[g.question - 1].text, QString::fromUtf8(g.given),
                    bank[g.question - 1].answer, g.right });
            Attempt a;
            a.login = "s";
            AttemptStore(users).store(a, rows, "d");
        }

        // The rows come back ordered by question id, as the expected table is, and their pages are
        // filled only by assignPages below.
        QVector<Statistics::QuestionRow> rows = Statistics::questions(users);
        QueryComponent db;
        db.setConnectionString(ConnectionString::forBank());
        // Pages are joined in from the bank's connection before topics() is called, since topics()
        // groups by the page each row already holds; question 4 finds no page and stays at 0.
        Statistics::assignPages(rows, Statistics::pages(db));

        struct Expected
        {
            qint64 question;
            QString text;
            int asked, right;
            QString commonWrong; // a tie goes to the smaller text; no answer is never "common"
            int page;
        };
        // Traced: question 1 is B, B, A, so 1 right of 3 and B common; question 2 is C, D and
        // empty, so C and D tie once each and the smaller C wins; question 4 is empty and E, so E.
        const QVector<Expected> expected {
            { 1, "Первый", 3, 1, "B", 1 },
            { 2, "Второй", 3, 0, "C", 1 },
            { 3, "Третий", 3, 3, "", 14 },
            { 4, "Четвёртый", 2, 0, "E", 0 },
        };
        QCOMPARE(rows.size(), expected.size());
        for (int i = 0; i < rows.size(); ++i) {
            QCOMPARE(rows[i].question, expected[i].question);
            QCOMPARE(rows[i].text, expected[i].text);
            QCOMPARE(rows[i].asked, expected[i].asked);
            QCOMPARE(rows[i].right, expected[i].right);
            QCOMPARE(rows[i].commonWrong, expected[i].commonWrong);
            QCOMPARE(rows[i].page, expected[i].page);
        }
        // share() is right divided by asked: 1 of 3 for question 1.
        QCOMPARE(rows[0].share(), 1.0 / 3);

        // Topics in the tree's order; a question without a page counts in none.
        const QVector<Statistics::TopicRow> topics = Statistics::topics(rows);
        // Only pages 1 and 14 are counted; question 4 with page 0 makes no topic.
        QCOMPARE(topics.size(), 2);
        QCOMPARE(topics[0].page, 1);
        QCOMPARE(topics[0].title, titleOf(1));
        // Page 1 sums questions 1 and 2: asked 3 + 3 = 6 and right 1 + 0 = 1.
        QCOMPARE(topics[0].asked, 6);
        QCOMPARE(topics[0].right, 1);
        QCOMPARE(topics[1].page, 14);
        QCOMPARE(topics[1].title, titleOf(14));
        // Question 3 was right in all 3 attempts, so its topic's share is 3 / 3.
        QCOMPARE(topics[1].share(), 1.0);
    }

    // A bank made before pages were kept: every question counts, no topic does.
    void bankWithoutPages()
    {
        ProgramFolderFixture folder;
        folder.makeBank(ProgramFolderFixture::numberedBank(3));
        QueryComponent db;
        db.setConnectionString(ConnectionString::forBank());
        // With no page data in the bank, pages() gives an empty map.
        QVERIFY(Statistics::pages(db).isEmpty());
        // The single row has page 0, and assignPages with an empty map leaves it at 0, so no topic
        // can be formed.
        QVector<Statistics::QuestionRow> rows { { 1, "q", 2, 1, "B", 0 } };
        Statistics::assignPages(rows, Statistics::pages(db));
        QVERIFY(Statistics::topics(rows).isEmpty());
    }
};

UCHEBNIK_CORE_TEST_MAIN(TestStatistics)
#include "tst_statistics.moc"

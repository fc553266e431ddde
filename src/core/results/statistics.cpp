/*
 * Computes how each stored question fares across scored attempts in User.mdb, and rolls that up by
 * topic of the reader's tree. questions builds one row per question, then fills in each row's most
 * common wrong answer. pages reads each question's topic page from db1.mdb, and assignPages copies
 * it into the rows. topics groups rows by page in the tree's order. Each listing is preceded by a
 * count query that gives the number of rows it should return.
 */
#include "core/results/statistics.h"

#include "core/testing/testsession.h"

#include "core/data/queries.h"
#include "core/data/querycomponent.h"
#include "core/reader/topics.h"
#include "core/results/attempts.h"

#include <QMap>

namespace {
// Only the answers of attempts with a score count: one under way, or closed unfinished, has no verdicts.
// Counts of the same question in one pass; the text is the latest asked, should the bank have changed.
constexpr Queries::Query kCountQuestions { "select count(distinct question) from answers where attempt in "
                                           "(select id from attempts where score is not null);",
    { "answers", "question,attempt" } };
// The subquery takes the text stored under the question's highest answer id, the one asked last.
constexpr Queries::Query kByQuestion {
    "select question, (select a2.vopros from answers a2 where a2.question = a.question order by a2.id desc "
    "limit 1), count(*), sum(right) from answers a where a.attempt in "
    "(select id from attempts where score is not null) group by question order by question;",
    { "answers", "question,vopros,right,attempt" }
};
// Counts the distinct pairs of question and wrong answer, which is the number of rows
// kWrongAnswers returns.
constexpr Queries::Query kCountWrong { "select count(*) from (select 1 from answers where right = 0 and "
                                       "given is not null and attempt in (select id from attempts where "
                                       "score is not null) group by question, given);",
    { "answers", "question,given,right,attempt" } };
// Most frequent first; among equals the smaller text, so the choice is the same on every run.
constexpr Queries::Query kWrongAnswers { "select question, given, count(*) as n from answers where right = 0 "
                                         "and given is not null and attempt in (select id from attempts "
                                         "where score is not null) group by question, given "
                                         "order by question, n desc, given;",
    { "answers", "question,given,right,attempt" } };
// Looks in sqlite_master, so a bank without the table yields an empty map instead of a query
// error.
constexpr Queries::Query kHasPages { "select count(*) from sqlite_master where type = 'table' and "
                                     "name = 'question_pages';",
    {} };
constexpr Queries::Query kCountPages { "select count(*) from question_pages;", { "question_pages", "" } };
constexpr Queries::Query kPages { "select question, page from question_pages;",
    { "question_pages", "question,page" } };
}

QVector<Statistics::QuestionRow> Statistics::questions(QueryComponent& users)
{
    QVector<QuestionRow> rows;
    // Without the tables the queries below would fail, so a file that has never stored an attempt
    // gives no rows.
    if (!AttemptStore(users).hasTables())
        return rows;
    const int n = Queries::count(users, kCountQuestions);
    rows.reserve(n);
    // Maps a question id to its row's position, so each wrong answer can be matched to its row.
    QHash<qint64, int> index;
    Queries::listing(users, kByQuestion, {}, n, [&](const QueryComponent& row) {
        QuestionRow r;
        r.question = row.asInt64(0);
        r.text = row.asString(1);
        r.asked = row.asInteger(2);
        r.right = row.asInteger(3);
        index.insert(r.question, int(rows.size()));
        rows.append(r);
    });
    const int wrong = Queries::count(users, kCountWrong);
    Queries::listing(users, kWrongAnswers, {}, wrong, [&](const QueryComponent& row) {
        const auto at = index.constFind(row.asInt64(0));
        // Rows arrive per question with the most frequent answer first, and only the first is
        // kept. For example, B given three times, C three times and A once keeps B, the smaller
        // text among the tied.
        if (at != index.cend() && rows[*at].commonWrong.isEmpty())
            rows[*at].commonWrong = row.asString(1);
    });
    return rows;
}

QHash<qint64, int> Statistics::pages(QueryComponent& bank)
{
    QHash<qint64, int> map;
    if (Queries::count(bank, kHasPages) == 0)
        return map;
    const int n = Queries::count(bank, kCountPages);
    Queries::listing(bank, kPages, {}, n,
        [&](const QueryComponent& row) { map.insert(row.asInt64(0), row.asInteger(1)); });
    return map;
}

void Statistics::assignPages(QVector<QuestionRow>& rows, const QHash<qint64, int>& pages)
{
    // A question missing from the map gets 0, which the export shows as a blank page.
    for (QuestionRow& r : rows)
        r.page = pages.value(r.question, 0);
}

QString Statistics::topicTitle(int page)
{
    // Only the topics under each group are searched, and the first one on the page wins.
    for (const TopicNode& group : Topics::tree()) {
        for (const TopicNode& topic : group.topics) {
            if (topic.page == page)
                return topic.title.simplified();
        }
    }
    return {};
}

QVector<Statistics::TopicRow> Statistics::topics(const QVector<QuestionRow>& rows)
{
    QMap<int, std::pair<int, int>> byPage; // page -> asked, right
    for (const QuestionRow& r : rows) {
        // Rows with no page count towards no topic.
        if (r.page <= 0)
            continue;
        auto& counts = byPage[r.page];
        counts.first += r.asked;
        counts.second += r.right;
    }
    QVector<TopicRow> result;
    // Output follows the tree's order. A page not in the tree is dropped, and a topic without
    // asked questions gets no row. Two questions on one page, one asked 4 times with 3 right and
    // one asked 2 times with 0 right, make one row of 6 asked and 3 right, share 0.5.
    for (const TopicNode& group : Topics::tree()) {
        for (const TopicNode& topic : group.topics) {
            const auto at = byPage.constFind(topic.page);
            if (at == byPage.cend())
                continue;
            result.append({ topic.page, topic.title.simplified(), at->first, at->second });
        }
    }
    return result;
}

QVector<Statistics::TopicRow> Statistics::topics(const TestSession& session, const QHash<qint64, int>& pages)
{
    QVector<QuestionRow> rows;
    // A session that is not ready has no slots to read.
    if (!session.isReady())
        return {};
    for (int slot = 0; slot < session.slotTotal(); ++slot) {
        QuestionRow row;
        row.question = session.question(slot).id;
        // Each slot counts as one asking, right or not by the session's own verdict.
        row.asked = 1;
        row.right = session.isRightAt(slot) ? 1 : 0;
        row.page = pages.value(row.question, 0);
        rows.append(row);
    }
    return topics(rows);
}

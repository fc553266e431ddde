/*
 * Reads bank questions and their explanations through a QueryComponent, using the shared Queries
 * helpers. load lists the question rows into Question values and sets each one's choice flag from
 * its answer. It then joins explanations to questions by id. explanations first asks sqlite_master
 * whether an explanations table exists, so a bank built without one gets an empty map and the
 * table is never queried.
 */
#include "core/testing/bank.h"

#include "core/data/queries.h"
#include "core/data/querycomponent.h"
#include "core/testing/testsession.h"

namespace {
constexpr Queries::Query kHasExplanations { "select count(*) from sqlite_master where type = 'table' and "
                                            "name = 'explanations';",
    {} };
constexpr Queries::Query kCountExplanations { "select count(*) from explanations;", { "explanations", "" } };
constexpr Queries::Query kExplanations { "select question, text from explanations;",
    { "explanations", "question,text" } };
}

int Bank::count(QueryComponent& query)
{
    return Queries::count(query, Queries::Q1);
}

QVector<Question> Bank::load(QueryComponent& query, int n)
{
    QVector<Question> bank;
    bank.reserve(n);
    Queries::listing(query, Queries::Q2, {}, n, [&](const QueryComponent& row) {
        // Column 0 goes to id and columns 1 to 3 go to text, options and answer, following the
        // field order of Question.
        Question q { row.asString(1), row.asString(2), row.asString(3), row.asInt64(0) };
        q.choice = TestSession::isLetter(q.answer);
        bank.append(q);
    });
    const QHash<qint64, QString> texts = explanations(query);
    // Without an explanations table, every question keeps an empty explanation.
    if (!texts.isEmpty()) {
        for (Question& q : bank)
            q.explanation = texts.value(q.id);
    }
    return bank;
}

QHash<qint64, QString> Bank::explanations(QueryComponent& query)
{
    QHash<qint64, QString> texts;
    if (Queries::count(query, kHasExplanations) == 0)
        return texts;
    // The row count is taken first so that the hash is reserved and the listing is limited to that
    // many rows.
    const int n = Queries::count(query, kCountExplanations);
    texts.reserve(n);
    Queries::listing(query, kExplanations, {}, n,
        [&](const QueryComponent& row) { texts.insert(row.asInt64(0), row.asString(1)); });
    return texts;
}

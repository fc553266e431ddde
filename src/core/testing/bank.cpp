#include "core/testing/bank.h"

#include "core/data/queries.h"
#include "core/data/querycomponent.h"

int Bank::count(QueryComponent& query)
{
    return Queries::count(query, Queries::Q1);
}

QVector<Question> Bank::load(QueryComponent& query, int n)
{
    QVector<Question> bank;
    bank.reserve(n);
    Queries::listing(query, Queries::Q2, {}, n, [&](const QueryComponent& row) {
        bank.append({ row.asString(1), row.asString(2), row.asString(3), row.asInt64(0) });
    });
    return bank;
}

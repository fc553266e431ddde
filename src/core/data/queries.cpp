/*
 * Runs entries of the statement table through a QueryComponent: prepare closes it and sets SQL,
 * touches and parameters, then count, listing or statement opens or executes it. WriteTransaction
 * begins at construction and, unless commit ran, rolls back in its destructor.
 */
#include "core/data/queries.h"

#include "core/data/querycomponent.h"

namespace {
void prepare(QueryComponent& query, const Queries::Query& q, Queries::Params params)
{
    // Closing first is required, since setSql throws while the component is still active.
    query.close();
    query.setSql(QString::fromUtf8(q.sql));
    query.setTouches(q.touches);
    for (const auto& [name, value] : params)
        query.bind(QString::fromUtf8(name), value);
}
}

int Queries::count(QueryComponent& query, const Query& q, Params params)
{
    prepare(query, q, params);
    query.open();
    query.first();
    return query.asInteger(0);
}

void Queries::listing(QueryComponent& query, const Query& q, Params params, int n,
    const std::function<void(const QueryComponent&)>& row)
{
    prepare(query, q, params);
    query.open();
    query.first();
    for (int i = 0; i < n && !query.eof(); ++i) {
        row(query);
        query.next();
    }
}

int Queries::statement(QueryComponent& query, const Query& q, Params params)
{
    prepare(query, q, params);
    query.execute();
    return query.rowsAffected();
}

Queries::WriteTransaction::WriteTransaction(QueryComponent& query)
    : m_query(query)
{
    statement(m_query, kBeginWrite);
}

Queries::WriteTransaction::~WriteTransaction()
{
    if (!m_open)
        return;
    // A failed statement has already dropped its connection, which ends the transaction with it.
    try {
        // Any rollback failure is swallowed so a destructor running during unwinding never throws
        // a second exception.
        statement(m_query, kRollback);
    } catch (...) {
    }
}

void Queries::WriteTransaction::commit()
{
    statement(m_query, kCommit);
    // Cleared only after the commit succeeded, so a commit that throws still leaves the rollback
    // to the destructor.
    m_open = false;
}

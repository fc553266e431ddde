#include "core/results/attempts.h"

#include "core/data/queries.h"
#include "core/data/querycomponent.h"
#include "core/data/schema.h"
#include "core/testing/testsession.h"

#include <QDateTime>

namespace {
// The two statements that add the tables; "if not exists" makes a second run change nothing.
constexpr Queries::Query kMakeAttempts { Schema::kAttempts, {} };
constexpr Queries::Query kMakeAnswers { Schema::kAnswers, {} };

qint64 number(QueryComponent& query, const Queries::Query& q, Queries::Params params = {})
{
    qint64 value = 0;
    Queries::listing(query, q, params, 1, [&](const QueryComponent& row) { value = row.asInt64(0); });
    return value;
}
}

QVector<GivenAnswer> givenAnswers(const TestSession& session)
{
    QVector<GivenAnswer> answers;
    answers.reserve(session.slotTotal());
    for (int slot = 0; slot < session.slotTotal(); ++slot) {
        const Question& q = session.question(slot);
        answers.append({ q.id, q.text, session.answerOf(slot), q.answer, session.isRightAt(slot) });
    }
    return answers;
}

QString attemptTime(qint64 secondsSinceEpoch)
{
    return QDateTime::fromSecsSinceEpoch(secondsSinceEpoch).toString(Qt::ISODate);
}

AttemptStore::AttemptStore(QueryComponent& query)
    : m_query(query)
{
}

bool AttemptStore::hasTables()
{
    return Queries::count(m_query, Queries::kHasAttempts) == 2;
}

qint64 AttemptStore::store(const Attempt& attempt, const QVector<GivenAnswer>& answers, const QString& date)
{
    Queries::WriteTransaction transaction(m_query);
    Queries::statement(m_query, kMakeAttempts);
    Queries::statement(m_query, kMakeAnswers);
    Queries::statement(
        m_query, Queries::Q3, { { "bal", attempt.score }, { "dat", date }, { "log", attempt.login } });
    const qint64 account = number(m_query, Queries::kAccountOfLogin, { { "log", attempt.login } });
    Queries::statement(m_query, Queries::kAddAttempt,
        { { "account", account }, { "login", attempt.login }, { "started", attempt.started },
            { "finished", attempt.finished }, { "score", attempt.score }, { "total", attempt.total } });
    const qint64 id = number(m_query, Queries::kLastAttempt);
    // No answer is null: an empty "OK" and a question never answered are the same to the teacher.
    for (const GivenAnswer& a : answers)
        Queries::statement(m_query, Queries::kAddAnswer,
            { { "attempt", id }, { "question", a.question }, { "vopros", a.text },
                { "given", a.given.isEmpty() ? QVariant() : QVariant(a.given) }, { "otvet", a.right },
                { "right", a.correct ? 1 : 0 } });
    transaction.commit();
    return id;
}

QVector<Attempt> AttemptStore::attemptsOf(qint64 account, const QString& login)
{
    QVector<Attempt> rows;
    if (!hasTables())
        return rows;
    const Queries::Params params { { "account", account }, { "login", login } };
    const int n = Queries::count(m_query, Queries::kCountAttempts, params);
    rows.reserve(n);
    Queries::listing(m_query, Queries::kAttemptsOf, params, n, [&](const QueryComponent& row) {
        rows.append({ row.asInt64(0), row.asInt64(1), row.asString(2), row.asString(3), row.asString(4),
            row.asInteger(5), row.asInteger(6) });
    });
    return rows;
}

QVector<GivenAnswer> AttemptStore::answersOf(qint64 attempt)
{
    QVector<GivenAnswer> rows;
    if (!hasTables())
        return rows;
    const int n = Queries::count(m_query, Queries::kCountAnswers, { { "attempt", attempt } });
    rows.reserve(n);
    Queries::listing(
        m_query, Queries::kAnswersOf, { { "attempt", attempt } }, n, [&](const QueryComponent& row) {
            rows.append(
                { row.asInt64(0), row.asString(1), row.asString(2), row.asString(3), row.asInteger(4) != 0 });
        });
    return rows;
}

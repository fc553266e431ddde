/*
 * Keeps each test attempt in the results database: an attempt row and one answer row per question.
 * While a test is under way, it also keeps slot rows with each question's options and a row
 * marking the attempt open. open starts an attempt, storeAnswer saves each answer with the time
 * left, and finish scores the attempt and closes it; abandon only closes it. underWay finds an
 * open attempt for a login so that it can be read back, and store writes a finished attempt in one
 * go. Each write runs in one WriteTransaction whose commit is its last step.
 */
#include "core/results/attempts.h"

#include "core/data/dataerror.h"
#include "core/data/queries.h"
#include "core/data/querycomponent.h"
#include "core/data/schema.h"
#include "core/testing/testsession.h"

#include <QDateTime>

namespace {
// The statements that add the tables; "if not exists" makes a second run change nothing.
constexpr Queries::Query kMakeAttempts { Schema::kAttempts, {} };
constexpr Queries::Query kMakeAnswers { Schema::kAnswers, {} };
constexpr Queries::Query kMakeOpenAttempts { Schema::kOpenAttempts, {} };
constexpr Queries::Query kMakeAttemptSlots { Schema::kAttemptSlots, {} };

void makeTables(QueryComponent& query)
{
    Queries::statement(query, kMakeAttempts);
    Queries::statement(query, kMakeAnswers);
    Queries::statement(query, kMakeOpenAttempts);
    Queries::statement(query, kMakeAttemptSlots);
}

// No answer is null: an empty "OK" and a question never answered are the same to the teacher.
QVariant givenValue(const QString& given)
{
    return given.isEmpty() ? QVariant() : QVariant(given);
}

// Reads the first column of the first row only. With no row the result is 0, so a login with no
// account gives account 0.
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
    // One entry per slot, in slot order, each with the session's verdict.
    answers.reserve(session.slotTotal());
    for (int slot = 0; slot < session.slotTotal(); ++slot) {
        const Question& q = session.question(slot);
        answers.append({ q.id, q.text, session.answerOf(slot), q.answer, session.isRightAt(slot) });
    }
    return answers;
}

QString attemptTime(qint64 secondsSinceEpoch)
{
    // The moment in the machine's local time, written in ISO 8601 form.
    return QDateTime::fromSecsSinceEpoch(secondsSinceEpoch).toString(Qt::ISODate);
}

AttemptStore::AttemptStore(QueryComponent& query)
    : m_query(query)
{
}

bool AttemptStore::hasTables()
{
    // attemptsOf and answersOf read nothing unless this count is 2, so a file without those tables
    // reads as having no attempts.
    return Queries::count(m_query, Queries::kHasAttempts) == 2;
}

qint64 AttemptStore::store(const Attempt& attempt, const QVector<GivenAnswer>& answers, const QString& date)
{
    Queries::WriteTransaction transaction(m_query);
    // Only the attempt and answer tables are made here, because an attempt stored whole needs no
    // slot or open-attempt rows.
    Queries::statement(m_query, kMakeAttempts);
    Queries::statement(m_query, kMakeAnswers);
    // Q3 takes the score, date and login. The attempt row then records the account found by that
    // same login.
    Queries::statement(
        m_query, Queries::Q3, { { "bal", attempt.score }, { "dat", date }, { "log", attempt.login } });
    const qint64 account = number(m_query, Queries::kAccountOfLogin, { { "log", attempt.login } });
    Queries::statement(m_query, Queries::kAddAttempt,
        { { "account", account }, { "login", attempt.login }, { "started", attempt.started },
            { "finished", attempt.finished }, { "score", attempt.score }, { "total", attempt.total } });
    // The new attempt's id, read inside the same transaction, keys every answer row below it.
    const qint64 id = number(m_query, Queries::kLastAttempt);
    for (const GivenAnswer& a : answers)
        Queries::statement(m_query, Queries::kAddAnswer,
            { { "attempt", id }, { "question", a.question }, { "vopros", a.text },
                { "given", givenValue(a.given) }, { "otvet", a.right }, { "right", a.correct ? 1 : 0 } });
    transaction.commit();
    return id;
}

qint64 AttemptStore::open(const Attempt& attempt, const QVector<Question>& questions, int minutes)
{
    Queries::WriteTransaction transaction(m_query);
    makeTables(m_query);
    const qint64 account = number(m_query, Queries::kAccountOfLogin, { { "log", attempt.login } });
    // An open attempt has no finish time and no score yet. Its total is the number of questions.
    Queries::statement(m_query, Queries::kAddAttempt,
        { { "account", account }, { "login", attempt.login }, { "started", attempt.started },
            { "finished", QVariant() }, { "score", QVariant() }, { "total", int(questions.size()) } });
    const qint64 id = number(m_query, Queries::kLastAttempt);
    for (int slot = 0; slot < questions.size(); ++slot) {
        const Question& q = questions.at(slot);
        Queries::statement(m_query, Queries::kAddAnswer,
            { { "attempt", id }, { "question", q.id }, { "vopros", q.text }, { "given", QVariant() },
                { "otvet", q.answer }, { "right", 0 } });
        // The slot row is tied to the answer row just added and keeps the question's slot number
        // and options, so read can rebuild the questions in slot order.
        const qint64 answer = number(m_query, Queries::kLastAttempt);
        Queries::statement(m_query, Queries::kAddSlot,
            { { "answer", answer }, { "attempt", id }, { "slot", slot }, { "var", q.options } });
    }
    Queries::statement(m_query, Queries::kAddOpenAttempt, { { "attempt", id }, { "minutes", minutes } });
    transaction.commit();
    return id;
}

void AttemptStore::storeAnswer(qint64 attempt, int slot, const QString& given, qint64 remainingMs)
{
    // The answer and the time left are committed together.
    Queries::WriteTransaction transaction(m_query);
    Queries::statement(m_query, Queries::kStoreGiven,
        { { "given", givenValue(given) }, { "attempt", attempt }, { "slot", slot } });
    Queries::statement(
        m_query, Queries::kStoreRemaining, { { "remaining", remainingMs }, { "attempt", attempt } });
    transaction.commit();
}

KeptTest AttemptStore::read(qint64 attempt, QVector<qint64>* rows)
{
    KeptTest kept;
    bool found = false;
    Queries::listing(
        m_query, Queries::kAttemptState, { { "id", attempt } }, 1, [&](const QueryComponent& row) {
            found = true;
            kept.login = row.asString(0);
            kept.finished = row.asInteger(1) != 0;
            kept.score = row.asInteger(2);
        });
    // A missing attempt throws DataError, and its message asks the user to start the test again.
    if (!found)
        throw DataError(
            QStringLiteral("В файле «User.mdb» нет попытки %1: начните тест заново.").arg(attempt));
    kept.id = attempt;
    const int n = Queries::count(m_query, Queries::kCountAnswers, { { "attempt", attempt } });
    kept.questions.reserve(n);
    kept.answers.reserve(n);
    // n is counted first; it sizes the lists and bounds the listing. rows, when given, receives
    // each slot's answer-row id in question order, which finish uses to write the verdicts.
    Queries::listing(
        m_query, Queries::kSlotsOf, { { "attempt", attempt } }, n, [&](const QueryComponent& row) {
            if (rows)
                rows->append(row.asInt64(0));
            Question q { row.asString(2), row.asString(3), row.asString(4), row.asInt64(1) };
            // choice is not stored; it is derived from whether the right answer is a letter.
            q.choice = TestSession::isLetter(q.answer);
            kept.questions.append(q);
            kept.answers.append(row.asString(5));
        });
    return kept;
}

KeptTest AttemptStore::finish(
    qint64 attempt, const QVector<QString>& answers, const QString& finished, const QString& date)
{
    Queries::WriteTransaction transaction(m_query);
    // An attempt stored whole, in a file that has never kept a test under way, reads the same.
    makeTables(m_query);
    QVector<qint64> rows;
    // An attempt that is already finished keeps its stored answers and score, and only Q3 runs
    // again, with the new date.
    KeptTest kept = read(attempt, &rows);
    if (!kept.finished) {
        kept.score = 0;
        for (int slot = 0; slot < kept.questions.size(); ++slot) {
            // value() gives an empty answer for slots the caller did not send. Example: with three
            // questions and two right answers given, the score is 2.
            kept.answers[slot] = answers.value(slot);
            if (TestSession::isRight(kept.questions.at(slot).answer, kept.answers.at(slot)))
                ++kept.score;
        }
    }
    Queries::statement(
        m_query, Queries::Q3, { { "bal", kept.score }, { "dat", date }, { "log", kept.login } });
    if (!kept.finished) {
        Queries::statement(m_query, Queries::kFinishAttempt,
            { { "finished", finished }, { "score", kept.score }, { "total", int(kept.questions.size()) },
                { "id", attempt } });
        // rows and questions come from the same listing, so their slot indexes line up.
        for (int slot = 0; slot < rows.size(); ++slot) {
            const bool right = TestSession::isRight(kept.questions.at(slot).answer, kept.answers.at(slot));
            Queries::statement(m_query, Queries::kSetVerdict,
                { { "given", givenValue(kept.answers.at(slot)) }, { "right", right ? 1 : 0 },
                    { "id", rows.at(slot) } });
        }
        Queries::statement(m_query, Queries::kCloseOpenAttempt, { { "attempt", attempt } });
        kept.finished = true;
    }
    transaction.commit();
    return kept;
}

std::optional<KeptTest> AttemptStore::underWay(const QString& login)
{
    // Unless kHasOpenAttempts counts 4, nothing can be under way, and no query is run.
    if (Queries::count(m_query, Queries::kHasOpenAttempts) != 4)
        return std::nullopt;
    qint64 id = 0;
    int minutes = 0;
    qint64 remaining = -1;
    Queries::listing(
        m_query, Queries::kUnderWayOf, { { "login", login } }, 1, [&](const QueryComponent& row) {
            id = row.asInt64(0);
            minutes = row.asInteger(1);
            remaining = row.asInt64(2);
        });
    // id stays 0 when the listing gives no row for this login.
    if (id == 0)
        return std::nullopt;
    // The minutes allowed and the time left come from the under-way listing, not from read.
    KeptTest kept = read(id);
    kept.minutes = minutes;
    kept.remainingMs = remaining;
    return kept;
}

void AttemptStore::abandon(qint64 attempt)
{
    // Only kCloseOpenAttempt runs here: the attempt row keeps no finish time or score, and its
    // answers stay as stored.
    Queries::WriteTransaction transaction(m_query);
    makeTables(m_query);
    Queries::statement(m_query, Queries::kCloseOpenAttempt, { { "attempt", attempt } });
    transaction.commit();
}

QVector<Attempt> AttemptStore::attemptsOf(qint64 account, const QString& login)
{
    QVector<Attempt> rows;
    if (!hasTables())
        return rows;
    // Both the account id and the login go to the query. The count sizes the list and bounds the
    // listing.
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

/*
 * Keeps a test on the classroom server. start() and unfinished() turn the server's rows into a
 * RecordedTest and store the attempt's token in a map that lasts for the run. answer(), finish()
 * and abandon() send that token back with each step. An attempt not started or resumed in this run
 * has no token, so those steps throw a DataError asking for a new sign-in. Time left travels as
 * milliseconds, and a negative value on this side stands for the server's null.
 */
#include "core/classroom/servertestrecord.h"

#include "core/classroom/serveraccounts.h"
#include "core/classroom/serverconnection.h"
#include "core/data/dataerror.h"
#include "core/testing/testsession.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>

namespace {
// attempt -> its token, for the run: the server keeps only a digest of it.
QHash<qint64, QString>& tokens()
{
    static QHash<qint64, QString> map;
    return map;
}

QVariant remaining(qint64 ms)
{
    // A negative remainder goes out as a typed null qint64, so the server receives NULL, and
    // recorded() reads a null back as -1; the two sides therefore round-trip.
    return ms < 0 ? QVariant(QMetaType::fromType<qint64>()) : QVariant(ms);
}

DataError signInAgain()
{
    return DataError(QStringLiteral("Войдите в тестирование ещё раз: сервер не знает этого входа"));
}
}

ServerTestRecord::ServerTestRecord(ServerConnection& connection)
    : m_connection(connection)
{
}

QString ServerTestRecord::token(qint64 attempt) const
{
    const QString t = tokens().value(attempt);
    if (t.isEmpty())
        throw signInAgain();
    return t;
}

// Rows of attempt, token, minutes, remaining_ms, slot, question, vopros, var, choice, given.
RecordedTest ServerTestRecord::recorded(const QVector<QVector<QVariant>>& rows)
{
    RecordedTest test;
    // Every row repeats the attempt, its token, the minutes and the time left, so the last row's
    // values stand; questions and given answers are appended in row order. No rows give an empty
    // test, which unfinished() reads as nothing to resume.
    for (const auto& r : rows) {
        test.attempt = r.at(0).toLongLong();
        tokens().insert(test.attempt, r.at(1).toString());
        test.minutes = r.at(2).toInt();
        test.remainingMs = r.at(3).isNull() ? -1 : r.at(3).toLongLong();
        Question q;
        q.id = r.at(5).toLongLong();
        q.text = r.at(6).toString();
        q.options = r.at(7).toString();
        q.choice = r.at(8).toBool();
        test.questions.append(q);
        test.answers.append(r.at(9).toString());
    }
    return test;
}

RecordedTest ServerTestRecord::start(const QString& login, const TestSettings&, std::uint32_t)
{
    const QString hash = ServerAccounts::signedInHash(login);
    if (login.isEmpty() || hash.isEmpty())
        return {};
    return recorded(
        m_connection.call(QStringLiteral("select * from uchebnik.start_test(?, ?)"), { login, hash }));
}

void ServerTestRecord::answer(qint64 attempt, int slot, const QString& given, qint64 remainingMs)
{
    m_connection.call(QStringLiteral("select uchebnik.answer(?, ?, ?, ?, ?)"),
        { attempt, token(attempt), slot, given, remaining(remainingMs) });
}

FinishedTest ServerTestRecord::finish(qint64 attempt, const QVector<QString>& answers, qint64 remainingMs)
{
    // The answers travel as one JSON array of texts: the driver binds no arrays.
    QJsonArray list;
    for (const QString& a : answers)
        list.append(a);
    const QString json = QString::fromUtf8(QJsonDocument(list).toJson(QJsonDocument::Compact));
    // All answers are bound as one text parameter, e.g. ["A","","12"], and the server splits it
    // back into a text array with json_array_elements_text.
    const auto rows = m_connection.call(
        QStringLiteral(
            "select * from uchebnik.finish(?, ?, array(select json_array_elements_text(?::json)), ?)"),
        { attempt, token(attempt), json, remaining(remainingMs) });
    FinishedTest finished;
    finished.attempt = attempt;
    for (const auto& r : rows) {
        Question q;
        q.id = r.at(1).toLongLong();
        q.text = r.at(2).toString();
        q.options = r.at(3).toString();
        q.answer = r.at(4).toString();
        q.explanation = r.at(5).toString();
        q.page = r.at(6).toInt();
        // Whether the question is one of choice follows from its right answer being a letter, as
        // TestSession::isLetter judges it.
        q.choice = TestSession::isLetter(q.answer);
        finished.questions.append(q);
        // Every row carries the score, so the last one stands; with no rows the default is kept.
        finished.score = r.at(8).toInt();
    }
    return finished;
}

std::optional<RecordedTest> ServerTestRecord::unfinished(const QString& login)
{
    const QString hash = ServerAccounts::signedInHash(login);
    if (login.isEmpty() || hash.isEmpty())
        return std::nullopt;
    RecordedTest test = recorded(
        m_connection.call(QStringLiteral("select * from uchebnik.unfinished(?, ?)"), { login, hash }));
    if (test.questions.isEmpty())
        return std::nullopt;
    return test;
}

void ServerTestRecord::abandon(qint64 attempt)
{
    m_connection.call(QStringLiteral("select uchebnik.abandon(?, ?)"), { attempt, token(attempt) });
    // Once the token is gone, any later step on this attempt throws the sign-in error.
    tokens().remove(attempt);
}

TestSettings ServerTestRecord::settings()
{
    return {};
}

FinishedTest ServerTestRecord::finishWhole(const QString&, const RecordedTest&, const QVector<QString>&)
{
    throw signInAgain();
}

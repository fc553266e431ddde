/*
 * Reads the teacher's history and statistics by calling the server's uchebnik functions through
 * the given connection, then turns each returned row into the program's record by taking its
 * columns by position; no rows give an empty list.
 */
#include "core/classroom/serverresults.h"

#include "core/classroom/serverconnection.h"

ServerResults::ServerResults(ServerConnection& connection)
    : m_connection(connection)
{
}

QVector<Attempt> ServerResults::attemptsOf(qint64 account, const QString&)
{
    // The server keeps an attempt's account by its id, which is never handed on to another account.
    QVector<Attempt> rows;
    // The seven columns are taken by position, so the server function's column order must match
    // the order of the Attempt fields.
    for (const auto& r :
        m_connection.call(QStringLiteral("select * from uchebnik.attempts_of(?)"), { account }))
        rows.append({ r.at(0).toLongLong(), r.at(1).toLongLong(), r.at(2).toString(), r.at(3).toString(),
            r.at(4).toString(), r.at(5).toInt(), r.at(6).toInt() });
    return rows;
}

QVector<GivenAnswer> ServerResults::answersOf(qint64 attempt)
{
    QVector<GivenAnswer> rows;
    for (const auto& r :
        m_connection.call(QStringLiteral("select * from uchebnik.answers_of(?)"), { attempt }))
        rows.append({ r.at(0).toLongLong(), r.at(1).toString(), r.at(2).toString(), r.at(3).toString(),
            r.at(4).toBool() });
    return rows;
}

QVector<Statistics::QuestionRow> ServerResults::questions()
{
    QVector<Statistics::QuestionRow> rows;
    for (const auto& r : m_connection.call(QStringLiteral("select * from uchebnik.question_statistics()"))) {
        Statistics::QuestionRow q;
        q.question = r.at(0).toLongLong();
        q.text = r.at(1).toString();
        q.asked = r.at(2).toInt();
        q.right = r.at(3).toInt();
        q.commonWrong = r.at(4).toString();
        q.page = r.at(5).toInt();
        rows.append(q);
    }
    return rows;
}

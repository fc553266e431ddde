/*
 * LocalResults answers the teacher's queries from local files: attempts and answers through a
 * fresh AttemptStore over User.mdb on each call, and statistics from User.mdb with pages from
 * db1.mdb.
 */
#include "core/results/resultssource.h"

#include "core/data/dataerror.h"

LocalResults::LocalResults(QueryComponent& users, QueryComponent& bank)
    : m_users(users)
    , m_bank(bank)
{
}

QVector<Attempt> LocalResults::attemptsOf(qint64 account, const QString& login)
{
    return AttemptStore(m_users).attemptsOf(account, login);
}

QVector<GivenAnswer> LocalResults::answersOf(qint64 attempt)
{
    return AttemptStore(m_users).answersOf(attempt);
}

QVector<Statistics::QuestionRow> LocalResults::questions()
{
    QVector<Statistics::QuestionRow> rows = Statistics::questions(m_users);
    // A DataError from the bank is swallowed, so every row keeps page 0 and the questions still
    // come back.
    try {
        Statistics::assignPages(rows, Statistics::pages(m_bank));
    } catch (const DataError&) {
    }
    return rows;
}

#pragma once

#include <QString>
#include <QVector>

class QueryComponent;
class TestSession;

// One answered question of a finished test, as it was asked.
struct GivenAnswer
{
    qint64 question = 0; // the row of test in db1.mdb
    QString text;
    QString given; // empty when the question was left unanswered
    QString right;
    bool correct = false;
};

// One finished test of an account. Times are local, "yyyy-MM-ddTHH:mm:ss".
struct Attempt
{
    qint64 id = 0;
    qint64 account = 0; // the row of users; 0 when no account had the login
    QString login; // as typed at sign-in
    QString started;
    QString finished;
    int score = 0;
    int total = 0;
};

// The answers of a finished session, slot by slot.
QVector<GivenAnswer> givenAnswers(const TestSession& session);
// Seconds since the epoch as the attempts keep them.
QString attemptTime(qint64 secondsSinceEpoch);

// The attempts and answers of User.mdb, through the query component of the window that owns them.
class AttemptStore
{
public:
    explicit AttemptStore(QueryComponent& query);

    // Writes the score and date into every row of the login, as the designed update does, and keeps
    // the attempt with its answers: all in one write transaction, so a failure stores none of them.
    // The tables are added to a file that has none yet in the same transaction. Returns the attempt's id.
    qint64 store(const Attempt& attempt, const QVector<GivenAnswer>& answers, const QString& date);

    // The account's attempts, oldest first; only those stored under the account's own login, so that
    // an id handed on to a new account after a deletion does not show the old one's history.
    QVector<Attempt> attemptsOf(qint64 account, const QString& login);
    QVector<GivenAnswer> answersOf(qint64 attempt);
    // False for an older file that has never stored an attempt.
    bool hasTables();

private:
    QueryComponent& m_query;
};

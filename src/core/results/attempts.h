#pragma once

#include "core/testing/bank.h"

#include <QString>
#include <QVector>

#include <optional>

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

// One test of an account. Times are local, "yyyy-MM-ddTHH:mm:ss". A test under way, or one closed
// unfinished, has no finish and no score in the file; only finished ones are listed as results.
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

// A test kept answer by answer, as the file holds it: the questions with their right answers, in slot order.
struct KeptTest
{
    qint64 id = 0;
    QString login;
    QVector<Question> questions;
    QVector<QString> answers; // "" where none is given
    int minutes = 0;
    qint64 remainingMs = -1;
    bool finished = false;
    int score = 0; // when finished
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

    // A test kept as it is taken, each step in a write transaction of its own, so that a test outlives
    // the program that asked it. Opening writes the attempt without finish or score, one answer row per
    // slot with nothing given and the question's options, and the limit. Returns the attempt's id.
    qint64 open(const Attempt& attempt, const QVector<Question>& questions, int minutes);
    // The answer of one slot, and the time left (-1 without a limit).
    void storeAnswer(qint64 attempt, int slot, const QString& given, qint64 remainingMs);
    // Scores the attempt with these answers (slot order; missing ones count as none) and, at once, keeps
    // the score and date in every row of its login, the finish, each verdict, and ends it being under way.
    // An attempt finished before is left as it is: only the designed update is made again, with its score.
    // Throws DataError for an attempt the file does not have.
    KeptTest finish(
        qint64 attempt, const QVector<QString>& answers, const QString& finished, const QString& date);
    // The latest test of the login (any letter case) still under way; nothing in a file without one.
    std::optional<KeptTest> underWay(const QString& login);
    // Closes a test under way unfinished: it keeps no finish and no score, and is never offered again.
    void abandon(qint64 attempt);

    // The account's attempts, oldest first; only those stored under the account's own login, so that
    // an id handed on to a new account after a deletion does not show the old one's history. Finished
    // attempts only: one under way or closed unfinished is no result.
    QVector<Attempt> attemptsOf(qint64 account, const QString& login);
    QVector<GivenAnswer> answersOf(qint64 attempt);
    // False for an older file that has never stored an attempt.
    bool hasTables();

private:
    // The attempt with its questions; the answer rows' ids too, slot by slot, when rows is given.
    KeptTest read(qint64 attempt, QVector<qint64>* rows = nullptr);

    QueryComponent& m_query;
};

#pragma once

#include "core/results/attempts.h"
#include "core/results/statistics.h"

class QueryComponent;

// Where the teacher's history and statistics come from: User.mdb with the pages of db1.mdb, or the
// classroom server through the teacher's role.
class ResultsSource
{
public:
    virtual ~ResultsSource() = default;
    // The finished tests of the account, oldest first.
    virtual QVector<Attempt> attemptsOf(qint64 account, const QString& login) = 0;
    virtual QVector<GivenAnswer> answersOf(qint64 attempt) = 0;
    // Over every finished test, with the page of each question's topic where the bank names one.
    virtual QVector<Statistics::QuestionRow> questions() = 0;
};

class LocalResults : public ResultsSource
{
public:
    LocalResults(QueryComponent& users, QueryComponent& bank);
    QVector<Attempt> attemptsOf(qint64 account, const QString& login) override;
    QVector<GivenAnswer> answersOf(qint64 attempt) override;
    // A bank that cannot be read leaves the pages out, not the questions.
    QVector<Statistics::QuestionRow> questions() override;

private:
    QueryComponent& m_users;
    QueryComponent& m_bank;
};

#pragma once

#include "core/results/resultssource.h"

class ServerConnection;

// The history and statistics of the classroom server, through the teacher's role.
class ServerResults : public ResultsSource
{
public:
    explicit ServerResults(ServerConnection& connection);
    QVector<Attempt> attemptsOf(qint64 account, const QString& login) override;
    QVector<GivenAnswer> answersOf(qint64 attempt) override;
    QVector<Statistics::QuestionRow> questions() override;

private:
    ServerConnection& m_connection;
};

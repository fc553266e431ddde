#pragma once

#include <QString>
#include <QVector>

class QueryComponent;

// A question of the bank (table test of db1.mdb): its text, its answer options as the author wrote
// them (never split), and the right answer.
struct Question
{
    QString text;
    QString options;
    QString answer;
    qint64 id = 0; // the row of test; 0 for a question that is not from the bank file
    int page = 0; // the textbook page of its topic, from the source's "# Тема N" heading; 0 if none
};

namespace Bank {
int count(QueryComponent& query);
// Reads at most n questions, in the order the store returns them.
QVector<Question> load(QueryComponent& query, int n);
}

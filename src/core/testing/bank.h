#pragma once

#include <QHash>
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
    QString explanation {}; // shown in the review of a wrong answer; empty when the bank has none
    // Answered with a letter button rather than typed. A store that hands out questions without their
    // right answers says so here; a question made with its answer is a choice one when that is a letter.
    bool choice = false;
};

namespace Bank {
int count(QueryComponent& query);
// Reads at most n questions, in the order the store returns them, each with its explanation.
QVector<Question> load(QueryComponent& query, int n);
// The explanations beside the bank, by question id; empty for a bank built without them.
QHash<qint64, QString> explanations(QueryComponent& query);
}

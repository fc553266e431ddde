#pragma once

#include <QHash>
#include <QString>
#include <QVector>

class QueryComponent;
class TestSession;

// Over every stored answer: how each question fares, and each topic of the tree.
namespace Statistics {

struct QuestionRow
{
    qint64 question = 0;
    QString text; // as last asked
    int asked = 0;
    int right = 0;
    QString commonWrong; // the wrong answer given most often (unanswered ones aside); empty if none
    int page = 0; // its topic's page; 0 when the bank does not say
    double share() const { return asked ? double(right) / asked : 0.0; }
};

struct TopicRow
{
    int page = 0;
    QString title;
    int asked = 0;
    int right = 0;
    double share() const { return asked ? double(right) / asked : 0.0; }
};

// From User.mdb; nothing for a file that has never stored an attempt. Ordered by question id.
QVector<QuestionRow> questions(QueryComponent& users);
// The page of each question's topic from db1.mdb; empty for a bank built without them.
QHash<qint64, int> pages(QueryComponent& bank);
// Sets each row's page from the map.
void assignPages(QVector<QuestionRow>& rows, const QHash<qint64, int>& pages);
// The title of the topic of the tree on that page, blanks tidied; empty when the tree has none.
QString topicTitle(int page);
// One row per topic of the tree whose questions were asked, in the tree's order.
QVector<TopicRow> topics(const QVector<QuestionRow>& rows);
// The same for the questions of one test, answered as the session holds them.
QVector<TopicRow> topics(const TestSession& session, const QHash<qint64, int>& pages);

}

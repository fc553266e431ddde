#pragma once

#include "core/data/querycomponent.h"

#include <QWidget>

class QTableWidget;

// Over all stored answers: each question and each topic with its share of right answers. Every column
// sorts; a question nobody or everybody answered right is coloured.
class StatisticsWindow : public QWidget
{
    Q_OBJECT
public:
    explicit StatisticsWindow(QWidget* parent = nullptr);

    QTableWidget* QuestionGrid;
    QTableWidget* TopicGrid;
    QueryComponent ADOQuery1; // User.mdb
    QueryComponent ADOQuery2; // db1.mdb

    // Reads the answers again and fills both tables.
    void refresh();

    enum QuestionColumn { Id, Text, Asked, Right, Share, CommonWrong, Page, QuestionColumns };
    enum TopicColumn { TopicPage, Topic, TopicAsked, TopicRight, TopicShare, TopicColumns };
};

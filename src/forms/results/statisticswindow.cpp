/*
 * Builds the two read-only, sortable statistics tables and fills them in refresh. The question
 * rows are read from the store through both query components. The topic rows are then derived from
 * those same rows by Statistics::topics, so both tables describe one reading. Sorting is turned
 * off while each table fills and turned back on afterwards.
 */
#include "forms/results/statisticswindow.h"

#include "core/classroom/store.h"
#include "core/data/connectionstring.h"
#include "core/data/dataerror.h"
#include "core/results/statistics.h"
#include "forms/kit/readonlygrid.h"

#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>
#include <QVBoxLayout>

#include <cmath>

namespace {
QTableWidget* makeGrid(
    const QString& name, const QString& accessibleName, const QStringList& headers, QWidget* parent)
{
    QTableWidget* grid = makeReadOnlyGrid(name, accessibleName, headers, parent);
    // The indicator is set from the start, so the order of the first column is marked before any
    // header click.
    grid->horizontalHeader()->setSortIndicatorShown(true);
    // First shown by the first column, ascending: question ids, or topic pages in the tree's order.
    grid->horizontalHeader()->setSortIndicator(0, Qt::AscendingOrder);
    return grid;
}

// Percent with one decimal, as a number.
double percent(double share)
{
    // One decimal by rounding the share scaled to tenths of a percent: 0.12345 becomes 123.45,
    // rounds to 123, and gives 12.3.
    return std::round(share * 1000.0) / 10.0;
}
}

StatisticsWindow::StatisticsWindow(QWidget* parent)
    : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("StatisticsForm"));
    setWindowTitle(QStringLiteral("Статистика"));
    setAccessibleName(QStringLiteral("Статистика ответов"));
    resize(1000, 600);

    QuestionGrid = makeGrid(QStringLiteral("QuestionGrid"), QStringLiteral("Вопросы"),
        { QStringLiteral("№"), QStringLiteral("Вопрос"), QStringLiteral("Задан"), QStringLiteral("Верно"),
            QStringLiteral("Верно, %"), QStringLiteral("Частый неверный ответ"), QStringLiteral("Страница") },
        this);
    TopicGrid = makeGrid(QStringLiteral("TopicGrid"), QStringLiteral("Темы"),
        { QStringLiteral("Страница"), QStringLiteral("Тема"), QStringLiteral("Ответов"),
            QStringLiteral("Верно"), QStringLiteral("Верно, %") },
        this);
    auto* questionsLabel = new QLabel(QStringLiteral("Вопросы"), this);
    questionsLabel->setObjectName(QStringLiteral("QuestionLabel"));
    questionsLabel->setAccessibleName(questionsLabel->text());
    auto* topicsLabel = new QLabel(QStringLiteral("Темы"), this);
    topicsLabel->setObjectName(QStringLiteral("TopicLabel"));
    topicsLabel->setAccessibleName(topicsLabel->text());

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(questionsLabel);
    layout->addWidget(QuestionGrid, 3);
    layout->addWidget(topicsLabel);
    layout->addWidget(TopicGrid, 2);
}

void StatisticsWindow::refresh()
{
    // Set on every refresh, so the databases in use at that moment are the ones read.
    ADOQuery1.setConnectionString(ConnectionString::forUsers());
    ADOQuery2.setConnectionString(ConnectionString::forBank());
    // Without a bank the questions are still counted; only the topics stay empty.
    const QVector<Statistics::QuestionRow> rows = Store::results(ADOQuery1, ADOQuery2)->questions();

    // With sorting on, a row could move as soon as its first cell is set, and the later setItem
    // calls for that row would land in other rows.
    QuestionGrid->setSortingEnabled(false);
    QuestionGrid->setRowCount(int(rows.size()));
    for (int r = 0; r < rows.size(); ++r) {
        const Statistics::QuestionRow& q = rows.at(r);
        QuestionGrid->setItem(r, Id, readOnlyCell(q.question));
        QuestionGrid->setItem(r, Text, readOnlyCell(q.text));
        QuestionGrid->setItem(r, Asked, readOnlyCell(q.asked));
        QuestionGrid->setItem(r, Right, readOnlyCell(q.right));
        QuestionGrid->setItem(r, Share, readOnlyCell(percent(q.share())));
        QuestionGrid->setItem(r, CommonWrong, readOnlyCell(q.commonWrong));
        // A page of zero or less leaves the cell empty rather than showing a number.
        QuestionGrid->setItem(r, Page, readOnlyCell(q.page > 0 ? QVariant(q.page) : QVariant(QString())));
        // A question with no right answers is tinted light red in every column, and one answered
        // right every time it was asked is tinted light green. A question asked 0 times has right
        // 0 and so counts as red.
        if (q.right == 0 || q.right == q.asked) {
            const QColor colour = q.right == 0 ? QColor(255, 210, 210) : QColor(210, 245, 210);
            // Every column of this row was given an item above, so item(r, c) exists for each of
            // the QuestionColumns columns.
            for (int c = 0; c < QuestionColumns; ++c)
                QuestionGrid->item(r, c)->setBackground(colour);
        }
    }
    // Turning sorting back on reorders the rows by the column and direction the header indicator
    // already shows.
    QuestionGrid->setSortingEnabled(true);
    QuestionGrid->resizeColumnsToContents();
    // Fitted to contents first, then the question text is capped at 420 pixels so that long
    // questions do not push the other columns out of view.
    QuestionGrid->setColumnWidth(Text, std::min(QuestionGrid->columnWidth(Text), 420));

    // Derived from the rows already read, without a second query.
    const QVector<Statistics::TopicRow> topics = Statistics::topics(rows);
    TopicGrid->setSortingEnabled(false);
    TopicGrid->setRowCount(int(topics.size()));
    for (int r = 0; r < topics.size(); ++r) {
        const Statistics::TopicRow& t = topics.at(r);
        TopicGrid->setItem(r, TopicPage, readOnlyCell(t.page));
        TopicGrid->setItem(r, Topic, readOnlyCell(t.title));
        TopicGrid->setItem(r, TopicAsked, readOnlyCell(t.asked));
        TopicGrid->setItem(r, TopicRight, readOnlyCell(t.right));
        TopicGrid->setItem(r, TopicShare, readOnlyCell(percent(t.share())));
    }
    TopicGrid->setSortingEnabled(true);
    TopicGrid->resizeColumnsToContents();
    // The topic title is capped at 520 pixels for the same reason as the question text.
    TopicGrid->setColumnWidth(Topic, std::min(TopicGrid->columnWidth(Topic), 520));
}

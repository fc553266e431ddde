#pragma once

#include "core/data/querycomponent.h"
#include "core/results/account.h"
#include "core/results/attempts.h"

#include <QWidget>

class QLabel;
class QTableWidget;

// The attempts of one account, and the questions of the attempt chosen among them with the given and
// the right answers. Nothing here can be changed.
class HistoryWindow : public QWidget
{
    Q_OBJECT
public:
    explicit HistoryWindow(QWidget* parent = nullptr);

    QLabel* AccountLabel; // whose history
    QTableWidget* AttemptGrid;
    QTableWidget* AnswerGrid;
    QueryComponent ADOQuery1; // User.mdb
    QueryComponent ADOQuery2; // db1.mdb

    // Reads the account's attempts; the latest is chosen, so its answers show at once.
    void showAccount(const Account& account);
    // Shows the answers of the attempt in a row of AttemptGrid.
    void openAttempt(int row);

private:
    void currentCellChanged(int row, int column, int previousRow, int previousColumn);

    QVector<Attempt> m_attempts;
};

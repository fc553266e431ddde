#pragma once

#include "core/results/account.h"

#include <QTableView>

#include <optional>

class AccountTableModel;

// The results grid: a view over the account model that behaves as a string grid. Row 0 is the
// header row, data rows count from 1; cells are read-only; one cell or a rectangle can be selected;
// after every fill or emptying the selection is the first cell of data row 1.
class StringGrid : public QTableView
{
    Q_OBJECT
public:
    explicit StringGrid(QWidget* parent = nullptr);

    AccountTableModel* accounts() const { return m_model; }

    int ColCount() const;
    int RowCount() const; // the header row included
    QString Cells(int col, int row) const;

    // The topmost row of the selection, counted as the grid counts (data rows from 1); 0 if none.
    int topSelectedRow() const;
    // The account shown in a grid row (data rows from 1), if any.
    std::optional<Account> account(int row) const;
    // Selects the rectangle of grid cells from (col1, row1) to (col2, row2), data rows from 1.
    void selectCells(int col1, int row1, int col2, int row2);

protected:
    // A click beside the cells or below the last row keeps the current cell and the selection.
    void mousePressEvent(QMouseEvent* event) override;

private:
    void selectFirstCell();

    AccountTableModel* m_model;
};

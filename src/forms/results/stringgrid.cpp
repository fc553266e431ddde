/*
 * A read-only QTableView over AccountTableModel that numbers its rows like a string grid: row 0 is
 * the header and grid row n is model row n - 1. Cells, account, topSelectedRow and selectCells
 * each apply that offset of one. Every model reset sends the selection back to the first data cell
 * through selectFirstCell.
 */
#include "forms/results/stringgrid.h"

#include "core/results/accounttablemodel.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QMouseEvent>

#include <algorithm>

namespace {
// The grid's default row height.
constexpr int kRowHeight = 24;
}

StringGrid::StringGrid(QWidget* parent)
    : QTableView(parent)
    , m_model(new AccountTableModel(this))
{
    setModel(m_model);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    // Contiguous selection allows a single cell or one rectangle, never scattered cells.
    setSelectionMode(QAbstractItemView::ContiguousSelection);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setWordWrap(false);
    setCornerButtonEnabled(false);

    // No fixed column: the rows carry no numbers.
    verticalHeader()->hide();
    // Fixed heights let the view place a hundred thousand rows without measuring them.
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(kRowHeight);

    // The header row is fixed: it neither selects, sorts nor resizes.
    QHeaderView* header = horizontalHeader();
    header->setSectionsClickable(false);
    header->setSectionsMovable(false);
    header->setHighlightSections(false);
    header->setSectionResizeMode(QHeaderView::Fixed);
    header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    header->setStretchLastSection(false);
    header->setFixedHeight(kRowHeight);

    // Each refill or emptying of the model resets the view, and this puts the current cell back on
    // the first data cell.
    connect(m_model, &QAbstractItemModel::modelReset, this, &StringGrid::selectFirstCell);
    selectFirstCell();
}

int StringGrid::ColCount() const
{
    return m_model->columnCount();
}

int StringGrid::RowCount() const
{
    // One more than the model's row count for the header row, so an empty model gives 1.
    return m_model->rowCount() + 1;
}

QString StringGrid::Cells(int col, int row) const
{
    // Cells(2, 3) reads column 2 of model row 2; row 0 reads the header text instead.
    return row == 0 ? m_model->headerText(col) : m_model->text(row - 1, col);
}

int StringGrid::topSelectedRow() const
{
    // Ranges, not indexes: a selection over many rows would otherwise be expanded cell by cell.
    const QItemSelection selection = selectionModel()->selection();
    // With no selection the answer is 0, which is the header row's number.
    if (selection.isEmpty())
        return 0;
    // The smallest top among the selected ranges. A selection starting at model row 4 gives grid
    // row 5 after the header offset.
    const auto top = std::min_element(selection.cbegin(), selection.cend(),
        [](const QItemSelectionRange& a, const QItemSelectionRange& b) { return a.top() < b.top(); });
    return top->top() + 1;
}

std::optional<Account> StringGrid::account(int row) const
{
    return m_model->account(row - 1);
}

void StringGrid::mousePressEvent(QMouseEvent* event)
{
    // A press outside every cell is accepted and dropped, so the base class never gets to clear
    // the selection or the current cell.
    if (!indexAt(event->position().toPoint()).isValid()) {
        event->accept();
        return;
    }
    QTableView::mousePressEvent(event);
}

void StringGrid::selectCells(int col1, int row1, int col2, int row2)
{
    // Grid rows are converted to model rows by subtracting one; grid row 0 gives model row -1 and
    // so an invalid index.
    const QModelIndex from = m_model->index(row1 - 1, col1);
    const QModelIndex to = m_model->index(row2 - 1, col2);
    // The current cell moves without touching the selection, and then the rectangle replaces
    // whatever was selected before.
    selectionModel()->setCurrentIndex(from, QItemSelectionModel::NoUpdate);
    selectionModel()->select(QItemSelection(from, to), QItemSelectionModel::ClearAndSelect);
}

void StringGrid::selectFirstCell()
{
    // With an empty model index(0, 0) is invalid, so no cell becomes current.
    const QModelIndex first = m_model->index(0, 0);
    selectionModel()->setCurrentIndex(first, QItemSelectionModel::ClearAndSelect);
    scrollToTop();
}

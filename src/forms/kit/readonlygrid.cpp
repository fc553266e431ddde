/*
 * Builds tables whose rows can be selected but never edited: the grid has no edit triggers and
 * each cell lacks the editable flag.
 */
#include "forms/kit/readonlygrid.h"

#include <QHeaderView>
#include <QTableWidget>

QTableWidget* makeReadOnlyGrid(
    const QString& name, const QString& accessibleName, const QStringList& headers, QWidget* parent)
{
    auto* grid = new QTableWidget(0, int(headers.size()), parent);
    grid->setObjectName(name);
    grid->setAccessibleName(accessibleName);
    grid->setHorizontalHeaderLabels(headers);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->verticalHeader()->hide();
    return grid;
}

QTableWidgetItem* readOnlyCell(const QVariant& value)
{
    auto* item = new QTableWidgetItem;
    // DisplayRole keeps the value's type, so 10 sorts after 9 instead of before it as text would.
    item->setData(Qt::DisplayRole, value);
    item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    return item;
}

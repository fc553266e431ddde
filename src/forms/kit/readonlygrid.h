#pragma once

#include <QStringList>
#include <QVariant>

class QTableWidget;
class QTableWidgetItem;
class QWidget;

// A table the user reads and selects rows in, never edits: the history and statistics windows.
QTableWidget* makeReadOnlyGrid(
    const QString& name, const QString& accessibleName, const QStringList& headers, QWidget* parent);
// A cell that can be selected but not edited; numbers stay numbers, so a column sorts by value.
QTableWidgetItem* readOnlyCell(const QVariant& value);

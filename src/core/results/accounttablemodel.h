#pragma once

#include "core/results/account.h"

#include <QAbstractTableModel>
#include <QStringList>

#include <optional>

// The accounts of the results window as the rows of a grid: seven read-only text columns, a header
// row written by the window, and never fewer than nine data rows, so that an empty grid still shows
// its empty cells. The password column shows a fixed mask: the store keeps only a hash.
class AccountTableModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    static constexpr int kColumns = 7;
    static constexpr int kMinimumDataRows = 9; // ten grid rows with the header
    static constexpr auto kMask = "********";

    explicit AccountTableModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    void setHeaderTexts(const QStringList& texts);
    QString headerText(int column) const;

    // Every data cell empty, back to the minimum of rows.
    void clear();
    // Shows the listing; a counted number above the rows read keeps the grid at that size.
    void setAccounts(QVector<Account> rows, int counted);

    // The text of a data cell, row counted from 0; empty outside the accounts.
    QString text(int row, int column) const;
    // The account shown in a data row, if any.
    std::optional<Account> account(int row) const;
    int accountCount() const { return int(m_rows.size()); }

private:
    QStringList m_header;
    QVector<Account> m_rows;
    int m_dataRows = kMinimumDataRows;
};

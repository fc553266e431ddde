/*
 * Serves the results grid from a list of accounts. The window fills it through setAccounts or
 * clear and names the columns through setHeaderTexts. Every cell a view reads goes through text,
 * so rows past the accounts read as empty cells. Each change of the rows resets the whole model.
 */
#include "core/results/accounttablemodel.h"

#include <algorithm>

AccountTableModel::AccountTableModel(QObject* parent)
    : QAbstractTableModel(parent)
{
    // The header always holds kColumns entries, so the index operations on m_header below stay in
    // range.
    for (int c = 0; c < kColumns; ++c)
        m_header.append(QString());
}

int AccountTableModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_dataRows;
}

int AccountTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : kColumns;
}

QVariant AccountTableModel::data(const QModelIndex& index, int role) const
{
    if (role != Qt::DisplayRole || !index.isValid())
        return {};
    return text(index.row(), index.column());
}

QVariant AccountTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
        return headerText(section);
    return QAbstractTableModel::headerData(section, orientation, role);
}

Qt::ItemFlags AccountTableModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
}

void AccountTableModel::setHeaderTexts(const QStringList& texts)
{
    // Missing texts leave their columns blank, and extra texts are dropped.
    for (int c = 0; c < kColumns; ++c)
        m_header[c] = c < texts.size() ? texts.at(c) : QString();
    emit headerDataChanged(Qt::Horizontal, 0, kColumns - 1);
}

QString AccountTableModel::headerText(int column) const
{
    return column >= 0 && column < kColumns ? m_header.at(column) : QString();
}

void AccountTableModel::clear()
{
    beginResetModel();
    m_rows.clear();
    m_dataRows = kMinimumDataRows;
    endResetModel();
}

void AccountTableModel::setAccounts(QVector<Account> rows, int counted)
{
    beginResetModel();
    m_rows = std::move(rows);
    // Example: counted 12 with 5 accounts read gives 12 rows, 7 of them empty. With counted 0, 3
    // accounts give the minimum of 9 rows.
    m_dataRows = std::max({ kMinimumDataRows, counted, int(m_rows.size()) });
    endResetModel();
}

QString AccountTableModel::text(int row, int column) const
{
    if (row < 0 || row >= m_rows.size())
        return {};
    const Account& a = m_rows.at(row);
    switch (column) {
    case 0:
        return a.surname;
    case 1:
        return a.speciality;
    case 2:
        return a.course;
    case 3:
        return a.login;
    case 4:
        return QString::fromLatin1(kMask);
    case 5:
        return a.score;
    case 6:
        return a.date;
    default:
        return {};
    }
}

std::optional<Account> AccountTableModel::account(int row) const
{
    // Padding rows hold no account and give nullopt.
    if (row < 0 || row >= m_rows.size())
        return std::nullopt;
    return m_rows.at(row);
}

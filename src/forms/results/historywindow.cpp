/*
 * Shows one account's test attempts in an upper grid and, below them, the answers given in the
 * attempt chosen there. showAccount points both query components at their databases, fills
 * AttemptGrid with its signals blocked, and then makes the last row current. That change of
 * current cell reaches currentCellChanged, which calls openAttempt to read that attempt's answers
 * into AnswerGrid. m_attempts keeps the attempts in the same order as the rows of AttemptGrid, so
 * a row index picks the attempt id.
 */
#include "forms/results/historywindow.h"

#include "core/classroom/store.h"
#include "core/data/connectionstring.h"
#include "forms/kit/messages.h"
#include "forms/kit/readonlygrid.h"

#include <QDateTime>
#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {
// A read-only grid in which one row at a time is chosen, with the last column taking any spare
// width.
QTableWidget* makeGrid(
    const QString& name, const QString& accessibleName, const QStringList& headers, QWidget* parent)
{
    QTableWidget* grid = makeReadOnlyGrid(name, accessibleName, headers, parent);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->horizontalHeader()->setStretchLastSection(true);
    return grid;
}

// A value that does not parse as an ISO date-time is shown exactly as stored, so an empty or
// unusual value still appears.
QString shownTime(const QString& stored)
{
    const QDateTime time = QDateTime::fromString(stored, Qt::ISODate);
    return time.isValid() ? time.toString(QStringLiteral("dd.MM.yyyy HH:mm")) : stored;
}
}

HistoryWindow::HistoryWindow(QWidget* parent)
    : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("HistoryForm"));
    setWindowTitle(QStringLiteral("История"));
    setAccessibleName(QStringLiteral("История попыток"));
    resize(900, 560);

    AccountLabel = new QLabel(this);
    AccountLabel->setObjectName(QStringLiteral("AccountLabel"));
    AccountLabel->setAccessibleName(QStringLiteral("Чья история"));
    AttemptGrid = makeGrid(QStringLiteral("AttemptGrid"), QStringLiteral("Попытки"),
        { QStringLiteral("Начало"), QStringLiteral("Окончание"), QStringLiteral("Результат") }, this);
    AnswerGrid = makeGrid(QStringLiteral("AnswerGrid"), QStringLiteral("Ответы попытки"),
        { QStringLiteral("Вопрос"), QStringLiteral("Ответ"), QStringLiteral("Правильный ответ"),
            QStringLiteral("Верно") },
        this);
    AnswerGrid->setWordWrap(true);
    // The question takes the room left; the short columns fit their headings and answers.
    AnswerGrid->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    for (int c = 1; c < 4; ++c)
        AnswerGrid->horizontalHeader()->setSectionResizeMode(c, QHeaderView::ResizeToContents);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(AccountLabel);
    layout->addWidget(AttemptGrid, 1);
    layout->addWidget(AnswerGrid, 2);

    // Choosing a row with the mouse or the keys moves the current cell, and that opens the answers
    // of its attempt.
    Failure::connect(
        AttemptGrid, &QTableWidget::currentCellChanged, this, &HistoryWindow::currentCellChanged);
}

void HistoryWindow::showAccount(const Account& account)
{
    // The connection strings are set again on every call, so a change of databases since the last
    // call is picked up.
    ADOQuery1.setConnectionString(ConnectionString::forUsers());
    ADOQuery2.setConnectionString(ConnectionString::forBank());
    AccountLabel->setText(QStringLiteral("%1 (%2)").arg(account.surname, account.login));
    // Both grids are emptied before reading, so a failed read leaves nothing from the previous
    // account.
    AnswerGrid->setRowCount(0);
    AttemptGrid->setRowCount(0);
    m_attempts = Store::results(ADOQuery1, ADOQuery2)->attemptsOf(account.id, account.login);
    {
        // No currentCellChanged arrives while the rows are added, so no attempt is opened until
        // setCurrentCell below.
        const QSignalBlocker quiet(AttemptGrid);
        AttemptGrid->setRowCount(int(m_attempts.size()));
        for (int r = 0; r < m_attempts.size(); ++r) {
            const Attempt& a = m_attempts.at(r);
            AttemptGrid->setItem(r, 0, readOnlyCell(shownTime(a.started)));
            AttemptGrid->setItem(r, 1, readOnlyCell(shownTime(a.finished)));
            AttemptGrid->setItem(r, 2, readOnlyCell(QStringLiteral("%1 из %2").arg(a.score).arg(a.total)));
        }
    }
    AttemptGrid->resizeColumnsToContents();
    // With no attempts nothing is chosen and AnswerGrid stays empty. With 3 attempts, row 2
    // becomes current while the previous row is -1 after the emptying, so openAttempt(2) runs.
    if (!m_attempts.isEmpty())
        AttemptGrid->setCurrentCell(int(m_attempts.size()) - 1, 0);
}

void HistoryWindow::currentCellChanged(int row, int, int previousRow, int)
{
    // Moving between columns of the same row does not read the answers again.
    if (row != previousRow)
        openAttempt(row);
}

void HistoryWindow::openAttempt(int row)
{
    // Cleared first, so a row out of range, such as -1 when the grid empties, leaves the answer
    // grid empty.
    AnswerGrid->setRowCount(0);
    if (row < 0 || row >= m_attempts.size())
        return;
    const QVector<GivenAnswer> answers
        = Store::results(ADOQuery1, ADOQuery2)->answersOf(m_attempts.at(row).id);
    AnswerGrid->setRowCount(int(answers.size()));
    for (int r = 0; r < answers.size(); ++r) {
        const GivenAnswer& a = answers.at(r);
        AnswerGrid->setItem(r, 0, readOnlyCell(a.text));
        // A blank given answer is written as "(нет ответа)" rather than as an empty cell.
        AnswerGrid->setItem(r, 1, readOnlyCell(a.given.isEmpty() ? QStringLiteral("(нет ответа)") : a.given));
        AnswerGrid->setItem(r, 2, readOnlyCell(a.right));
        AnswerGrid->setItem(r, 3, readOnlyCell(a.correct ? QStringLiteral("да") : QStringLiteral("нет")));
    }
    // Rows grow to fit the wrapped question text, since the question column stretches instead of
    // widening.
    AnswerGrid->resizeRowsToContents();
}

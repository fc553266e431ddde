/*
 * Builds a teacher's accounts window: a grid of accounts, a surname search, delete, history,
 * statistics and export. Every show runs FormCreate, which sets the grid headers and points
 * ADOQuery1 at the users database before FillGrid reads accounts through Store. The buttons then
 * use the same ADOQuery1, so they rely on the window having been shown at least once. FillGrid
 * shows nothing unless a teacher is signed in, and closing through Button3 signs the teacher out.
 * History and statistics open in child windows, and export writes exactly the rows the grid shows,
 * joined with results from the bank connection.
 */
#include "forms/results/Unit8.h"

#include "core/classroom/store.h"
#include "core/data/connectionstring.h"
#include "core/results/accounttablemodel.h"
#include "core/results/resultsexport.h"
#include "forms/kit/messages.h"
#include "forms/kit/windowplacement.h"
#include "forms/results/historywindow.h"
#include "forms/results/statisticswindow.h"
#include "forms/results/stringgrid.h"

#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {
// One width per grid column, in column order; if kColumns grows beyond these seven entries, the
// extra columns get zero width through aggregate initialization.
constexpr int kColumnWidths[AccountTableModel::kColumns] = { 256, 146, 65, 181, 173, 63, 64 };
// The row of later buttons under the designed ones; the window grows by it.
constexpr int kLaterRowTop = 352;
// The designed height of 391 grows by this row, giving 423 in placeAsDesigned below.
constexpr int kLaterRowHeight = 32;

// Returns an empty path when the dialog is cancelled; filter receives the file type the user
// picked.
QString askExportFile(QWidget* parent)
{
    const QString xlsx = QStringLiteral("Книга Excel (*.xlsx)");
    const QString csv = QStringLiteral("Текст CSV для Excel (*.csv)");
    QString filter = xlsx;
    QString path = QFileDialog::getSaveFileName(parent, QStringLiteral("Экспорт результатов"),
        QDir::homePath() + QStringLiteral("/Результаты.xlsx"), xlsx + QStringLiteral(";;") + csv, &filter);
    // A name typed without a suffix takes the one of the chosen type.
    if (!path.isEmpty() && !ResultsExport::isXlsx(path) && !ResultsExport::isCsv(path))
        path += filter == csv ? QStringLiteral(".csv") : QStringLiteral(".xlsx");
    // When neither suffix check accepts the name, a bare name typed with the CSV type chosen gets
    // ".csv", and with the Excel type it gets ".xlsx".
    return path;
}
}

TForm8::TForm8()
{
    setObjectName(QStringLiteral("Form8"));
    setWindowTitle(QStringLiteral("Результаты тестрирования"));
    setFont(designFont());
    placeAsDesigned(this, { 325, 119, 1002, 391 + kLaterRowHeight });
    const QFont controlFont = designFontPixels(13, true);

    StringGrid1 = new StringGrid(this);
    StringGrid1->setObjectName(QStringLiteral("StringGrid1"));
    StringGrid1->setAccessibleName(QStringLiteral("Таблица результатов"));
    StringGrid1->setGeometry(0, 48, 985, 217);
    // Widths are taken from kColumnWidths by column index.
    for (int c = 0; c < AccountTableModel::kColumns; ++c)
        StringGrid1->setColumnWidth(c, kColumnWidths[c]);

    Label1 = new QLabel(QStringLiteral("Найти:"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setAccessibleName(QStringLiteral("Найти"));
    Label1->setGeometry(8, 288, 51, 16);
    Label1->setFont(controlFont);
    // The label fits its text, wherever the platform's substitute font is wider than the designed one.
    Label1->adjustSize();
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setAccessibleName(QStringLiteral("Фамилия для поиска"));
    Edit1->setGeometry(64, 288, 121, 24);
    Edit1->setFont(controlFont);

    Button1 = makeButton(
        QStringLiteral("Button1"), QStringLiteral("Найти"), this, { 200, 288, 75, 25 }, controlFont);
    Button4 = makeButton(QStringLiteral("Button4"), QStringLiteral("Удалить запись"), this,
        { 368, 288, 129, 25 }, controlFont);
    Button3 = makeButton(
        QStringLiteral("Button3"), QStringLiteral("Закрыть"), this, { 576, 288, 75, 25 }, controlFont);
    Button2 = makeButton(QStringLiteral("Button2"), QStringLiteral("Очистить поле ввода"), this,
        { 8, 320, 169, 25 }, controlFont);

    Button5 = makeButton(
        QStringLiteral("Button5"), QStringLiteral("История"), this, { 8, kLaterRowTop, 97, 25 }, controlFont);
    Button6 = makeButton(QStringLiteral("Button6"), QStringLiteral("Статистика"), this,
        { 113, kLaterRowTop, 97, 25 }, controlFont);
    Button7 = makeButton(QStringLiteral("Button7"), QStringLiteral("Экспорт…"), this,
        { 218, kLaterRowTop, 97, 25 }, controlFont);
    // Button7Click asks for the path through this member rather than calling the dialog itself.
    m_chooseExportFile = askExportFile;
    // Both windows are children of this one and stay hidden until Button5 or Button6 shows them.
    History = new HistoryWindow(this);
    StatisticsForm = new StatisticsWindow(this);

    // Tab order runs grid, field, then buttons 1 to 7, regardless of where they are placed.
    setTabOrder(StringGrid1, Edit1);
    setTabOrder(Edit1, Button1);
    setTabOrder(Button1, Button2);
    setTabOrder(Button2, Button3);
    setTabOrder(Button3, Button4);
    setTabOrder(Button4, Button5);
    setTabOrder(Button5, Button6);
    setTabOrder(Button6, Button7);

    onClick(Button1, &TForm8::Button1Click);
    onClick(Button2, &TForm8::Button2Click);
    onClick(Button3, &TForm8::Button3Click);
    onClick(Button4, &TForm8::Button4Click);
    onClick(Button5, &TForm8::Button5Click);
    onClick(Button6, &TForm8::Button6Click);
    onClick(Button7, &TForm8::Button7Click);
}

void TForm8::FormShow()
{
    // Each show sets the headers and connection again and rereads the list, so accounts changed
    // elsewhere appear.
    FormCreate();
}

void TForm8::FormCreate()
{
    StringGrid1->accounts()->setHeaderTexts({ QStringLiteral("Фамилия"), QStringLiteral("Специальность"),
        QStringLiteral("Курс"), QStringLiteral("Логин"), QStringLiteral("Пароль"),
        QStringLiteral("Результат"), QStringLiteral("Дата") });
    // This must be set before any Store call made through ADOQuery1, including FillGrid just below
    // and every button handler.
    ADOQuery1.setConnectionString(ConnectionString::forUsers());
    FillGrid();
}

void TForm8::FillGrid()
{
    AccountTableModel* grid = StringGrid1->accounts();
    // Clearing first means that a sign-out or an empty store leaves an empty grid, never the
    // previous rows.
    grid->clear();
    // A classroom server shows its accounts only to the teacher's sign-in.
    if (!Store::teacherSignedIn())
        return;
    const auto store = Store::teacherAccounts(ADOQuery1);
    const int n = store->count();
    if (n <= 0) {
        Messages::show(QStringLiteral("Запись отсутствует"));
        return;
    }
    // The count is read first, and list is asked for exactly that many rows.
    grid->setAccounts(store->list(n), n);
}

void TForm8::Button1Click()
{
    AccountTableModel* grid = StringGrid1->accounts();
    // An empty surname leaves the grid empty rather than showing everyone; Button2 brings the full
    // list back.
    grid->clear();
    const QString surname = Edit1->text();
    if (surname.isEmpty())
        return;
    const auto store = Store::teacherAccounts(ADOQuery1);
    const int n = store->countSurname(surname);
    // With no match, the grid stays cleared while the message is shown.
    if (n > 0)
        grid->setAccounts(store->searchSurname(surname, n), n);
    else
        Messages::show(QStringLiteral("По данному запросу ничего не найдено"));
}

void TForm8::Button2Click()
{
    Edit1->clear();
    // Clears the field and rereads the whole list, undoing a surname search.
    FillGrid();
}

void TForm8::Button3Click()
{
    // Everything is cleared and hidden before signing out, so no account data stays on screen once
    // the teacher is gone.
    StringGrid1->accounts()->clear();
    Edit1->clear();
    History->hide();
    StatisticsForm->hide();
    // After this, FillGrid on the next show shows nothing until a teacher signs in again.
    Store::signOutTeacher();
    Close();
}

void TForm8::Button4Click()
{
    // Exactly the account of the topmost selected row goes; a row without an account deletes nothing.
    // Another copy of the program may have deleted it and given its id to someone else since the
    // list was read: then nothing goes, and the list is read again.
    bool stale = false;
    // remove is given both the id and the login, and its false result marks the list as stale;
    // with no selected row there is no account, stale stays false, and the list is still reread.
    if (const auto account = StringGrid1->account(StringGrid1->topSelectedRow()))
        stale = !Store::teacherAccounts(ADOQuery1)->remove(account->id, account->login);
    FillGrid();
    if (stale)
        Messages::show(
            QStringLiteral("Список устарел: эта запись уже удалена или изменена. Список обновлён."));
}

void TForm8::Button5Click()
{
    // History needs a selected row; without one only the prompt appears.
    const auto account = StringGrid1->account(StringGrid1->topSelectedRow());
    if (!account) {
        Messages::show(QStringLiteral("Выберите запись в таблице"));
        return;
    }
    History->showAccount(*account);
    History->show();
    History->raise();
}

void TForm8::Button6Click()
{
    // Refreshed before each show, so the figures reflect the database as it is now.
    StatisticsForm->refresh();
    StatisticsForm->show();
    StatisticsForm->raise();
}

void TForm8::Button7Click()
{
    // Exactly the rows on view: after a search, only those found.
    const AccountTableModel* grid = StringGrid1->accounts();
    QVector<Account> shown;
    // Each row index below accountCount is dereferenced as an account, copying the grid's current
    // contents, search filter included.
    for (int row = 0; row < grid->accountCount(); ++row)
        shown.append(*grid->account(row));
    // The rows are collected before the dialog, and a cancelled dialog returns an empty path, so
    // nothing is written.
    const QString path = m_chooseExportFile(this);
    if (path.isEmpty())
        return;
    // A separate query on the bank's connection; Store::results reads through both it and
    // ADOQuery1, and collect matches those results to the shown accounts.
    QueryComponent bank;
    bank.setConnectionString(ConnectionString::forBank());
    ResultsExport::write(path, ResultsExport::collect(*Store::results(ADOQuery1, bank), shown));
    // The path is shown with the platform's separators, for example backslashes on Windows.
    Messages::show(QStringLiteral("Таблица сохранена: %1").arg(QDir::toNativeSeparators(path)));
}

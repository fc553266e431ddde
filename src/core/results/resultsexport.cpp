/*
 * Turns accounts, their attempts and per-question statistics into an export file: either a
 * three-sheet workbook written with libxlsxwriter, or a CSV of the accounts alone. collect gathers
 * the Tables from a ResultsSource, and write picks the format from the path's suffix. The workbook
 * goes through the Sheet helper, which writes each cell and tracks the widest text per column so
 * that widths can be set after all rows. Both formats reach the target path only once complete,
 * through QSaveFile or a temporary file renamed over it.
 */
#include "core/results/resultsexport.h"

#include "core/data/dataerror.h"
#include "core/data/programlocale.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryFile>

#include <xlsxwriter.h>

#include <algorithm>
#include <cstdio>

namespace {
// Shared by the CSV header line and the first sheet, so both exports name the account columns
// alike.
const QStringList kAccountHeaders { QStringLiteral("Фамилия"), QStringLiteral("Специальность"),
    QStringLiteral("Курс"), QStringLiteral("Логин"), QStringLiteral("Результат"), QStringLiteral("Дата") };

// Quotes a CSV field only when it holds the separator, a quote or a line break, and doubles inner
// quotes: a"b;c becomes "a""b;c", while plain text passes unquoted.
QByteArray field(const QString& text)
{
    QByteArray bytes = text.toUtf8();
    if (bytes.contains(';') || bytes.contains('"') || bytes.contains('\n') || bytes.contains('\r')) {
        bytes.replace("\"", "\"\"");
        bytes = '"' + bytes + '"';
    }
    return bytes;
}

// The stored date of a result: the program's short date, or the designed day.month.year.
QDate resultDate(const QString& text)
{
    // The fixed form is tried before the locale's, so a date stored in it reads the same whatever
    // the program's locale; an invalid result makes the caller write the stored text as it is.
    QDate date = QDate::fromString(text, QStringLiteral("dd.MM.yyyy"));
    if (!date.isValid())
        date = ProgramLocale::current().toDate(text, QLocale::ShortFormat);
    return date;
}

// Seconds are passed whole, so any fraction of a second in the time is dropped.
lxw_datetime toLxw(const QDateTime& time)
{
    return { time.date().year(), time.date().month(), time.date().day(), time.time().hour(),
        time.time().minute(), double(time.time().second()) };
}

// One sheet: cells as text, numbers or dates, the header bold and frozen, widths fitted to the texts.
class Sheet
{
public:
    // The header takes row 0 and seeds each column's width with its title's length; data rows
    // start at 1.
    Sheet(lxw_workbook* book, const char* name, const QStringList& headers, lxw_format* bold)
        : m_sheet(workbook_add_worksheet(book, name))
        , m_widths(headers.size(), 0)
    {
        for (int c = 0; c < headers.size(); ++c)
            text(0, c, headers.at(c), bold);
        worksheet_freeze_panes(m_sheet, 1, 0);
    }
    // An empty value writes no cell but still takes part in fitting, so the column keeps at least
    // its header's width.
    void text(int row, int col, const QString& value, lxw_format* format = nullptr)
    {
        if (!value.isEmpty())
            worksheet_write_string(m_sheet, row, col, value.toUtf8().constData(), format);
        fit(col, int(value.size()));
    }
    // The width counted is that of QString::number's text, so 85 counts as 2 characters and 0.75
    // as 4.
    void number(int row, int col, double value)
    {
        worksheet_write_number(m_sheet, row, col, value, nullptr);
        fit(col, int(QString::number(value).size()));
    }
    // Callers pass the width of the shown format, 10 for a date and 16 for a date with time,
    // because the text of a date cell is not known here.
    void date(int row, int col, const QDateTime& value, lxw_format* format, int width)
    {
        lxw_datetime when = toLxw(value);
        worksheet_write_datetime(m_sheet, row, col, &when, format);
        fit(col, width);
    }
    // Widths are capped at 60 characters and padded by 2: a 100-character question gives 62, and
    // an 8-character login gives 10.
    void fitColumns()
    {
        for (int c = 0; c < m_widths.size(); ++c)
            worksheet_set_column(m_sheet, c, c, std::min(m_widths.at(c), 60) + 2, nullptr);
    }

private:
    void fit(int col, int width) { m_widths[col] = std::max(m_widths[col], width); }
    lxw_worksheet* m_sheet;
    QVector<int> m_widths;
};

// Sheets are added in the order accounts, attempts, questions. Nothing reaches the disk until
// workbook_close, and its failure is raised as DataError with the library's message.
void writeXlsx(const QString& path, const ResultsExport::Tables& t)
{
    lxw_workbook* book = workbook_new(QFile::encodeName(path).constData());
    if (!book)
        throw DataError(QStringLiteral("%1: не удалось создать файл").arg(path));
    lxw_format* bold = workbook_add_format(book);
    format_set_bold(bold);
    lxw_format* day = workbook_add_format(book);
    format_set_num_format(day, "dd.mm.yyyy");
    lxw_format* moment = workbook_add_format(book);
    format_set_num_format(moment, "dd.mm.yyyy hh:mm");

    Sheet accounts(book, "Учётные записи", kAccountHeaders, bold);
    for (int r = 0; r < t.accounts.size(); ++r) {
        const Account& a = t.accounts.at(r);
        const int row = r + 1;
        accounts.text(row, 0, a.surname);
        accounts.text(row, 1, a.speciality);
        accounts.text(row, 2, a.course);
        accounts.text(row, 3, a.login);
        // A score that parses as an integer becomes a number cell, so the sheet can sum or sort
        // it; any other text, including an empty score, goes in as text.
        bool isNumber = false;
        const int score = a.score.toInt(&isNumber);
        if (isNumber)
            accounts.number(row, 4, score);
        else
            accounts.text(row, 4, a.score);
        if (const QDate date = resultDate(a.date); date.isValid())
            accounts.date(row, 5, QDateTime(date, QTime(0, 0)), day, 10);
        else
            accounts.text(row, 5, a.date);
    }
    accounts.fitColumns();

    Sheet attempts(book, "Попытки",
        { QStringLiteral("Логин"), QStringLiteral("Начало"), QStringLiteral("Окончание"),
            QStringLiteral("Результат"), QStringLiteral("Вопросов") },
        bold);
    for (int r = 0; r < t.attempts.size(); ++r) {
        const Attempt& a = t.attempts.at(r);
        const int row = r + 1;
        attempts.text(row, 0, a.login);
        // Start and finish are read as ISO dates; one that does not parse is kept as its text
        // rather than dropped.
        const QString times[] = { a.started, a.finished };
        for (int k = 0; k < 2; ++k) {
            const QDateTime time = QDateTime::fromString(times[k], Qt::ISODate);
            if (time.isValid())
                attempts.date(row, 1 + k, time, moment, 16);
            else
                attempts.text(row, 1 + k, times[k]);
        }
        attempts.number(row, 3, a.score);
        attempts.number(row, 4, a.total);
    }
    attempts.fitColumns();

    Sheet questions(book, "Вопросы",
        { QStringLiteral("№"), QStringLiteral("Вопрос"), QStringLiteral("Задан"), QStringLiteral("Верно"),
            QStringLiteral("Доля верных"), QStringLiteral("Частый неверный ответ"),
            QStringLiteral("Страница") },
        bold);
    for (int r = 0; r < t.questions.size(); ++r) {
        const Statistics::QuestionRow& q = t.questions.at(r);
        const int row = r + 1;
        questions.number(row, 0, double(q.question));
        questions.text(row, 1, q.text);
        questions.number(row, 2, q.asked);
        questions.number(row, 3, q.right);
        // share is right over asked, a fraction from 0 to 1, and 0 for a question never asked.
        questions.number(row, 4, q.share());
        questions.text(row, 5, q.commonWrong);
        // Page 0 means the bank gave none, so the cell is left blank rather than showing 0.
        if (q.page > 0)
            questions.number(row, 6, q.page);
    }
    questions.fitColumns();

    if (const lxw_error error = workbook_close(book); error != LXW_NO_ERROR)
        throw DataError(QStringLiteral("%1: %2").arg(path, QString::fromUtf8(lxw_strerror(error))));
}
}

// Attempts are appended account by account, so they come grouped in the accounts' order, each
// group oldest first as the source gives them.
ResultsExport::Tables ResultsExport::collect(ResultsSource& source, QVector<Account> accounts)
{
    Tables t;
    for (const Account& a : accounts)
        t.attempts += source.attemptsOf(a.id, a.login);
    // The move must come after the loop, which still reads accounts.
    t.accounts = std::move(accounts);
    t.questions = source.questions();
    return t;
}

ResultsExport::Tables ResultsExport::collect(
    QueryComponent& users, QueryComponent& bank, QVector<Account> accounts)
{
    LocalResults source(users, bank);
    return collect(source, std::move(accounts));
}

QByteArray ResultsExport::csv(const QVector<Account>& accounts)
{
    // The UTF-8 byte-order mark that the header describes, placed before the header line.
    QByteArray out("\xEF\xBB\xBF");
    const auto line = [&out](const QStringList& fields) {
        for (int i = 0; i < fields.size(); ++i) {
            if (i)
                out += ';';
            out += field(fields.at(i));
        }
        out += "\r\n";
    };
    line(kAccountHeaders);
    for (const Account& a : accounts)
        line({ a.surname, a.speciality, a.course, a.login, a.score, a.date });
    return out;
}

bool ResultsExport::isXlsx(const QString& path)
{
    // Compares only the last suffix and ignores case: Report.XLSX is accepted, but report.xlsx.bak
    // is not.
    return QFileInfo(path).suffix().compare(QLatin1String("xlsx"), Qt::CaseInsensitive) == 0;
}

bool ResultsExport::isCsv(const QString& path)
{
    return QFileInfo(path).suffix().compare(QLatin1String("csv"), Qt::CaseInsensitive) == 0;
}

void ResultsExport::write(const QString& path, const Tables& tables)
{
    // QSaveFile replaces path only on a successful commit, so a failed write leaves any old file
    // untouched.
    if (isCsv(path)) {
        QSaveFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(csv(tables.accounts)) < 0 || !file.commit())
            throw DataError(QStringLiteral("%1: не удалось записать файл: %2").arg(path, file.errorString()));
        return;
    }
    if (!isXlsx(path))
        throw DataError(QStringLiteral("%1: имя файла должно кончаться на .xlsx или .csv").arg(path));
    // The workbook is made beside the target and renamed over it once whole.
    const QFileInfo target(path);
    // The leading dot and the random tail keep the temporary file in the target's own directory,
    // so the final rename stays within one file system.
    QTemporaryFile temp(
        target.absolutePath() + QStringLiteral("/.") + target.fileName() + QStringLiteral(".XXXXXX"));
    if (!temp.open())
        throw DataError(QStringLiteral("%1: не удалось записать файл: %2").arg(path, temp.errorString()));
    // Closed so that libxlsxwriter can open the path by name itself; the QTemporaryFile object
    // still removes the file if writeXlsx throws.
    temp.close();
    writeXlsx(temp.fileName(), tables);
    // Owner read-write and read-only for group and others, set before the file takes the target's
    // name.
    temp.setPermissions(
        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther);
    if (std::rename(QFile::encodeName(temp.fileName()).constData(), QFile::encodeName(path).constData()) != 0)
        throw DataError(QStringLiteral("%1: не удалось записать файл").arg(path));
    // Auto-removal is switched off only after the rename succeeds; any throw before this point
    // leaves the temporary file to be removed when temp goes out of scope.
    temp.setAutoRemove(false);
}

// The export of the results: the CSV parsed back by a reader of its own here, the workbook read back by
// another program (Debian's python3-openpyxl), and the command a teacher's script runs.
#include "core/data/connectionstring.h"
#include "core/data/querycomponent.h"
#include "core/results/attempts.h"
#include "core/results/resultsexport.h"
#include "support/coremain.h"
#include "support/programfolderfixture.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

namespace {
// RFC 4180 with ';' between fields; CRLF ends a record outside quotes.
QList<QStringList> parseCsv(const QString& text)
{
    // Fields collect in fieldText and whole records in record. A record reaches records only when
    // CRLF ends it outside quotes, so text after the last CRLF is dropped. The expected three
    // records therefore also prove that every record the export writes ends with CRLF.
    QList<QStringList> records;
    QStringList record;
    QString fieldText;
    // A quote turns quoted on anywhere in a field. Example: "ИВТ ""вечер""" opens on the first
    // quote, turns each doubled pair into one quote and closes on the last quote, giving ИВТ
    // "вечер".
    bool quoted = false;
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (quoted) {
            // A doubled quote inside quotes stands for one literal quote; ++i skips its second
            // half so that half does not close the field.
            if (c == '"' && i + 1 < text.size() && text.at(i + 1) == '"') {
                fieldText += '"';
                ++i;
            } else if (c == '"') {
                quoted = false;
            } else {
                // Inside quotes ';', CR and LF are plain text, so a quoted ';' or line break stays
                // within the field.
                fieldText += c;
            }
        } else if (c == '"') {
            // The quote itself is not stored; only the text between the quotes becomes part of the
            // field.
            quoted = true;
        } else if (c == ';') {
            record << fieldText;
            fieldText.clear();
        } else if (c == '\r' && i + 1 < text.size() && text.at(i + 1) == '\n') {
            record << fieldText;
            records << record;
            record.clear();
            fieldText.clear();
            // Skips the LF of the pair so it is not added to the next field.
            ++i;
        } else {
            fieldText += c;
        }
    }
    return records;
}

// Every sheet of the workbook as openpyxl sees it: cells with their types, the header's boldness,
// the frozen cell and the column widths.
const char* kReader = R"(
import json, sys, datetime, openpyxl
book = openpyxl.load_workbook(sys.argv[1])
out = []
for ws in book.worksheets:
    rows = []
    for row in ws.iter_rows():
        cells = []
        for c in row:
            v = c.value
            if isinstance(v, datetime.datetime):
                cells.append({"date": v.isoformat()})
            elif isinstance(v, (int, float)):
                cells.append({"number": v})
            else:
                cells.append(v)
        rows.append(cells)
    widths = [ws.column_dimensions[openpyxl.utils.get_column_letter(i + 1)].width for i in range(ws.max_column)]
    out.append({"name": ws.title, "rows": rows, "freeze": ws.freeze_panes,
                "bold": all(c.font.bold for c in ws[1]), "widths": widths})
print(json.dumps(out, ensure_ascii=False))
)";

// Runs kReader through /usr/bin/python3 -c with the workbook path as sys.argv[1] and parses its
// stdout as a JSON array with one object per sheet. On a timeout after 120 s, a failed start or a
// non-zero exit it logs stderr and returns an empty array, so the callers' size checks fail.
QJsonArray readWorkbook(const QString& path)
{
    QProcess python;
    python.start(
        QStringLiteral("/usr/bin/python3"), { QStringLiteral("-c"), QString::fromUtf8(kReader), path });
    if (!python.waitForFinished(120000) || python.exitCode() != 0) {
        qWarning() << python.readAllStandardError();
        return {};
    }
    // The script prints with ensure_ascii=False, so Cyrillic arrives as UTF-8 text, which fromJson
    // reads directly.
    return QJsonDocument::fromJson(python.readAllStandardOutput()).array();
}

// Builds the same tagged objects that kReader writes, so expected rows compare with plain
// QJsonArray equality. Ints and floats both become "number", and JSON keeps them as doubles, so
// number(30) matches a stored integer 30.
QJsonValue number(double v)
{
    return QJsonObject { { "number", v } };
}
QJsonValue date(const char* iso)
{
    return QJsonObject { { "date", iso } };
}
}

class TestExport : public QObject
{
    Q_OBJECT

    // Accounts with awkward texts, two attempts of one of them, and answers for the statistics.
    static QVector<Account> fill(ProgramFolderFixture& folder)
    {
        // Three numbered questions go into the bank. ivan gets result 30 and date 16.12.2026 from
        // addAccount; olga gets neither, so her last two cells come out empty.
        folder.makeUsers();
        folder.makeBank(ProgramFolderFixture::numberedBank(3));
        folder.addAccount("Иванов; мл.", "ИВТ \"вечер\"", "3", "ivan", "secret", 30, "16.12.2026");
        folder.addAccount("Ёлкина", "многострочная\nспециальность", "1", "olga", "secret");
        QueryComponent users;
        // AttemptStore works on this users connection, which stays open until fill returns.
        users.setConnectionString(ConnectionString::forUsers());
        Attempt a;
        a.login = "ivan";
        a.total = 40;
        a.started = "2026-12-15T09:00:00";
        a.finished = "2026-12-15T09:30:00";
        a.score = 12;
        // First attempt: question 2 answered "C" where "B" is right, score 12 of 40. The second
        // store reuses a, so login and total stay and only the times and score change.
        AttemptStore(users).store(a, { { 2, "Вопрос 1", "C", "B", false } }, "15.12.2026");
        a.started = "2026-12-16T10:00:00";
        a.finished = "2026-12-16T10:40:05";
        a.score = 30;
        // Second attempt: the same question answered right, score 30. The two answers to question
        // 2 give the questions sheet 2 answers, 1 right and a share of 0.5.
        AttemptStore(users).store(a, { { 2, "Вопрос 1", "B", "B", true } }, "16.12.2026");
        QVector<Account> accounts;
        // Reads the accounts back from User.mdb ordered by id; the expected rows in both tests put
        // ivan before olga.
        const auto rows
            = folder.rows("User.mdb", "select id, fam, spec, kurs, log, bal, dat from users order by id");
        for (const QVariantList& r : rows)
            accounts.append({ r[0].toLongLong(), r[1].toString(), r[2].toString(), r[3].toString(),
                r[4].toString(), r[5].toString(), r[6].toString() });
        return accounts;
    }

private Q_SLOTS:
    // Only the accounts are passed; the other two members of the export data are empty.
    void csvParsesBack()
    {
        ProgramFolderFixture folder;
        const QVector<Account> accounts = fill(folder);
        const QString path = folder.file("таблица.csv");
        ResultsExport::write(path, { accounts, {}, {} });
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        // The file must start with these three bytes; mid(3) below strips them before parsing.
        QVERIFY(bytes.startsWith("\xEF\xBB\xBF"));
        // Neither the password given to addAccount nor any text containing "$argon" may reach the
        // file.
        QVERIFY(!bytes.contains("$argon") && !bytes.contains("secret"));
        // The round trip must keep the ';', the quotes and the line break unchanged. olga's
        // missing result and date come back as empty strings.
        QCOMPARE(parseCsv(QString::fromUtf8(bytes.mid(3))),
            (QList<QStringList> { { "Фамилия", "Специальность", "Курс", "Логин", "Результат", "Дата" },
                { "Иванов; мл.", "ИВТ \"вечер\"", "3", "ivan", "30", "16.12.2026" },
                { "Ёлкина", "многострочная\nспециальность", "1", "olga", "", "" } }));
        // Only fields that need it are quoted, their quotes doubled.
        QVERIFY(bytes.contains("\"Иванов; мл.\";\"ИВТ \"\"вечер\"\"\";3;ivan;30;16.12.2026\r\n"));
    }

    void workbookReadsBackElsewhere()
    {
        ProgramFolderFixture folder;
        const QVector<Account> accounts = fill(folder);
        QueryComponent users;
        users.setConnectionString(ConnectionString::forUsers());
        QueryComponent bank;
        bank.setConnectionString(ConnectionString::forBank());
        const QString path = folder.file("результаты.xlsx");
        // collect also reads the stored attempts from users and the questions from bank, which
        // fill the second and third sheets.
        ResultsExport::write(path, ResultsExport::collect(users, bank, accounts));

        const QJsonArray sheets = readWorkbook(path);
        // Every sheet needs a bold header row and a freeze at A2, which keeps row 1 in view.
        QCOMPARE(sheets.size(), 3);
        const QStringList names { "Учётные записи", "Попытки", "Вопросы" };
        for (int s = 0; s < 3; ++s) {
            const QJsonObject sheet = sheets[s].toObject();
            QCOMPARE(sheet["name"].toString(), names[s]);
            QVERIFY2(sheet["bold"].toBool(), qPrintable(names[s]));
            QCOMPARE(sheet["freeze"].toString(), QStringLiteral("A2"));
        }
        const QJsonArray accountRows = sheets[0].toObject()["rows"].toArray();
        QCOMPARE(accountRows.size(), 3);
        // The result comes back as a number and the date as a datetime at midnight, while course
        // "3" stays text.
        QCOMPARE(accountRows[1].toArray(),
            (QJsonArray {
                "Иванов; мл.", "ИВТ \"вечер\"", "3", "ivan", number(30), date("2026-12-16T00:00:00") }));
        // Empty result and date must be truly empty cells, which openpyxl reads as None and JSON
        // shows as null, not as empty strings.
        QCOMPARE(accountRows[2].toArray(),
            (QJsonArray {
                "Ёлкина", "многострочная\nспециальность", "1", "olga", QJsonValue(), QJsonValue() }));
        // Widths fitted: the long surname's column is wider than the course's.
        const QJsonArray widths = sheets[0].toObject()["widths"].toArray();
        // Column 0 holds the surname and column 2 the course.
        QVERIFY(widths[0].toDouble() > widths[2].toDouble());
        // "Иванов; мл." has 11 characters, so column A must be at least 11 units wide.
        QVERIFY(widths[0].toDouble() >= QStringLiteral("Иванов; мл.").size());

        // Both attempts appear in the order they were stored. The times are datetimes that keep
        // their seconds (10:40:05), and score and question count are numbers.
        QCOMPARE(sheets[1].toObject()["rows"].toArray(),
            (QJsonArray { QJsonArray { "Логин", "Начало", "Окончание", "Результат", "Вопросов" },
                QJsonArray { "ivan", date("2026-12-15T09:00:00"), date("2026-12-15T09:30:00"), number(12),
                    number(40) },
                QJsonArray { "ivan", date("2026-12-16T10:00:00"), date("2026-12-16T10:40:05"), number(30),
                    number(40) } }));
        const QJsonArray questionRows = sheets[2].toObject()["rows"].toArray();
        QCOMPARE(questionRows.size(), 2);
        // Question 2: asked twice, 1 right, share 1/2 = 0.5, with the wrong answer "C".
        QCOMPARE(questionRows[1].toArray(),
            (QJsonArray { number(2), "Вопрос 1", number(2), number(1), number(0.5), "C", QJsonValue() }));
    }

    // The command a teacher's script runs: the same files, a search keeping only one surname.
    void commandLine_data()
    {
        QTest::addColumn<QStringList>("extra");
        QTest::addColumn<QStringList>("logins");
        QTest::newRow("all") << QStringList {} << QStringList { "ivan", "olga" };
        // "ЁЛКИНА" must match "Ёлкина" regardless of letter case, leaving only olga.
        QTest::newRow("search in another letter case")
            << QStringList { "--search", "ЁЛКИНА" } << QStringList { "olga" };
    }
    void commandLine()
    {
        QFETCH(QStringList, extra);
        QFETCH(QStringList, logins);
        ProgramFolderFixture folder;
        // Only what fill writes into the folder matters here; the returned accounts are not used.
        fill(folder);
        QFile::copy(qEnvironmentVariable("UCHEBNIK_PROGRAM_DIR") + "/uchebnik-results",
            folder.file("uchebnik-results"));
        // Gives the owner read and execute rights on the copy so that QProcess can start it.
        QFile(folder.file("uchebnik-results")).setPermissions(QFileDevice::ExeOwner | QFileDevice::ReadOwner);
        for (const QString& name : { QStringLiteral("out.csv"), QStringLiteral("out.xlsx") }) {
            QProcess tool;
            // Both runs take the same arguments; only the output file's suffix differs between
            // them.
            tool.start(folder.file("uchebnik-results"), QStringList { "export", folder.file(name) } + extra);
            QVERIFY(tool.waitForFinished(60000));
            QCOMPARE(tool.exitCode(), 0);
        }
        QFile csv(folder.file("out.csv"));
        QVERIFY(csv.open(QIODevice::ReadOnly));
        QStringList csvLogins;
        // mid(3) drops the leading three bytes, mid(1) drops the header record, and column 3 holds
        // the login.
        for (const QStringList& r : parseCsv(QString::fromUtf8(csv.readAll().mid(3))).mid(1))
            csvLogins << r.at(3);
        QCOMPARE(csvLogins, logins);
        QStringList xlsxLogins;
        // Takes the first sheet; the loop below starts at row 1 to skip the header.
        const QJsonArray rows = readWorkbook(folder.file("out.xlsx"))[0].toObject()["rows"].toArray();
        for (int r = 1; r < rows.size(); ++r)
            xlsxLogins << rows[r].toArray()[3].toString();
        QCOMPARE(xlsxLogins, logins);

        // A name without a known suffix is refused and writes nothing.
        QProcess tool;
        tool.start(folder.file("uchebnik-results"), { "export", folder.file("out.txt") });
        QVERIFY(tool.waitForFinished(60000));
        // An unknown suffix must end with exit code 2 and create no file.
        QCOMPARE(tool.exitCode(), 2);
        QVERIFY(!QFile::exists(folder.file("out.txt")));
    }
};

UCHEBNIK_CORE_TEST_MAIN(TestExport)
#include "tst_export.moc"

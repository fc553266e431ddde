/*
 * Reads question banks and account lists from local SQLite files and writes them into the uchebnik
 * schema on the server. It also sets and reports the test settings. Local files are opened through
 * withLocalFile, read-only, under a fresh connection name that is removed both on return and on an
 * exception. Each command that writes calls Install::requireCurrent and then writes between
 * server.begin and server.commit. It does this only after every local file has been read.
 * replaceBank opens no transaction of its own and works inside the caller's. All reports go to
 * Terminal::say.
 */
#include "content.h"

#include "core/accounts/passwordhash.h"
#include "core/data/dataerror.h"
#include "core/reader/topics.h"
#include "core/testing/bankfile.h"
#include "core/testing/bankimport.h"
#include "install.h"
#include "terminal.h"

#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

#include <functional>

namespace {
// A local database file, opened read-only: reading never creates or changes it.
void withLocalFile(const QString& path, const std::function<void(QSqlDatabase&)>& body)
{
    // Checked before opening, so a missing path is reported as MissingFile rather than as an open
    // failure.
    if (!QFileInfo(path).isFile())
        throw DataError(QStringLiteral("нет файла %1").arg(path), DataError::Kind::MissingFile);
    // A fresh UUID in the name means a call never reuses the name of a connection that is already
    // registered.
    const QString name = QStringLiteral("local ") + QUuid::createUuid().toString();
    try {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (!db.open())
            throw DataError(QStringLiteral("%1: не удалось открыть: %2").arg(path, db.lastError().text()),
                DataError::Kind::CannotOpen);
        body(db);
        // removeDatabase is called only after the QSqlDatabase object has gone out of scope at the
        // end of the try block. Qt expects this order so the connection is no longer in use when
        // it is removed.
        db.close();
    } catch (...) {
        // Removes the connection before rethrowing, so a failed open or a throwing body does not
        // leave a registered connection behind.
        QSqlDatabase::removeDatabase(name);
        throw;
    }
    QSqlDatabase::removeDatabase(name);
}

bool hasTable(QSqlDatabase& db, const QString& table)
{
    QSqlQuery query(db);
    query.prepare(QStringLiteral("select count(*) from sqlite_master where type = 'table' and name = ?"));
    query.addBindValue(table);
    // A failed query also returns false, so a file whose catalog cannot be read counts as having
    // no such table.
    return query.exec() && query.next() && query.value(0).toInt() > 0;
}

// BankFile reads the questions as the program does; their pages lie beside them in question_pages.
QVector<Question> readBankFile(const QString& path)
{
    // Questions come from BankFile::read first. A second read-only pass then collects the pages. A
    // question whose id has no row in question_pages gets page 0, the default of QHash::value.
    QVector<Question> questions = BankFile::read(path);
    QHash<qint64, int> pages;
    withLocalFile(path, [&](QSqlDatabase& db) {
        // A bank file without question_pages is not an error; every page then stays 0.
        if (!hasTable(db, QStringLiteral("question_pages")))
            return;
        QSqlQuery query(db);
        if (!query.exec(QStringLiteral("select question, page from question_pages")))
            throw DataError(
                QStringLiteral("%1: %2").arg(path, query.lastError().text()), DataError::Kind::Corrupt);
        while (query.next())
            pages.insert(query.value(0).toLongLong(), query.value(1).toInt());
    });
    for (Question& q : questions)
        q.page = pages.value(q.id);
    Terminal::say(QStringLiteral("%1: вопросов %2").arg(QFileInfo(path).fileName()).arg(questions.size()));
    return questions;
}

QVector<Question> readSourceFile(const QString& path)
{
    // The importer's notes are printed first, then a one-line summary with the moved and skipped
    // counts.
    const BankImport::Result result = BankImport::readFile(path);
    for (const BankImport::Note& note : result.notes)
        Terminal::say(note.text());
    Terminal::say(QStringLiteral("%1: перенесено вопросов: %2, пропущено: %3")
                      .arg(QFileInfo(path).fileName())
                      .arg(result.questions.size())
                      .arg(result.skipped()));
    return result.questions;
}

// Columns are kept as QVariant, so a NULL in the local file stays distinct from empty text until
// textOrNull or scoreOrNull handles it at insert time.
struct LocalAccount
{
    qint64 id = 0;
    QVariant fam, spec, kurs, log, pass, bal, dat;
};

QVector<LocalAccount> readAccounts(const QString& path)
{
    QVector<LocalAccount> accounts;
    withLocalFile(path, [&](QSqlDatabase& db) {
        if (!hasTable(db, QStringLiteral("users")))
            throw DataError(QStringLiteral("%1: нет таблицы users — это не файл учётных записей").arg(path),
                DataError::Kind::NoSuchTable);
        QSqlQuery query(db);
        query.setForwardOnly(true);
        if (!query.exec(
                QStringLiteral("select id, fam, spec, kurs, log, pass, bal, dat from users order by id")))
            throw DataError(
                QStringLiteral("%1: %2").arg(path, query.lastError().text()), DataError::Kind::Corrupt);
        while (query.next())
            accounts.append({ query.value(0).toLongLong(), query.value(1), query.value(2), query.value(3),
                query.value(4), query.value(5), query.value(6), query.value(7) });
    });
    return accounts;
}

// The driver sends a null QString as NULL; the bank's columns hold the empty text instead.
QString notNull(const QString& text)
{
    // QStringLiteral("") is empty but not null, so it is bound as empty text.
    return text.isNull() ? QStringLiteral("") : text;
}

QVariant textOrNull(const QVariant& value)
{
    // A null value becomes a null QVariant of string type, so the driver binds a typed NULL. Any
    // other value is sent as its text, so a numeric kurs of 3 becomes "3".
    return value.isNull() ? QVariant(QMetaType::fromType<QString>()) : QVariant(value.toString());
}

QVariant scoreOrNull(const QVariant& value)
{
    bool ok = false;
    // Examples: " 42 " gives 42. "abc" or "" fails toInt, so ok is false and the result is a typed
    // NULL. A null value also gives NULL, because ok is never set.
    const int score = value.isNull() ? 0 : value.toString().trimmed().toInt(&ok);
    return ok ? QVariant(score) : QVariant(QMetaType::fromType<int>());
}
}

QVector<Question> Content::readBank(const QStringList& files)
{
    QVector<Question> questions;
    for (const QString& file : files) {
        // The reader is chosen only by the suffix, ignoring case: "DB1.MDB" is read as a bank
        // file, and every other name goes to BankImport.
        if (QFileInfo(file).suffix().compare(QLatin1String("mdb"), Qt::CaseInsensitive) == 0)
            questions += readBankFile(file);
        else
            questions += readSourceFile(file);
    }
    // Checked on the combined list of all files, so one empty file among others is not an error.
    // checkPages likewise sees every file's questions together.
    if (questions.isEmpty())
        throw DataError(QStringLiteral("в файлах нет ни одного вопроса, который можно задать"));
    BankFile::checkPages(questions);
    return questions;
}

int Content::replaceBank(ServerConnection& server, const QVector<Question>& questions)
{
    // Counted before the delete, so the caller can report the old size.
    const int before = server.scalar(QStringLiteral("select count(*) from uchebnik.questions")).toInt();
    // Tests under way keep their own copies of their questions, so the old rows may simply go.
    server.exec(QStringLiteral("delete from uchebnik.questions"));
    QSqlQuery insert = server.prepare(QStringLiteral(
        "insert into uchebnik.questions(id, vopros, var, otvet, page, explanation) values(?, ?, ?, ?, ?, ?)"));
    // Ids are renumbered 1..n in the order given, so ids from the files are not kept. With several
    // files, each file's questions follow those of the files before it.
    for (int i = 0; i < questions.size(); ++i) {
        const Question& q = questions.at(i);
        server.exec(insert,
            { i + 1, notNull(q.text), notNull(q.options), notNull(q.answer), q.page,
                notNull(q.explanation) });
    }
    return before;
}

void Content::loadBank(ServerConnection& server, const QStringList& files)
{
    const QVector<Question> questions = readBank(files);
    // The files are read before the version check and the transaction. A bad file therefore fails
    // before the server is touched, and the bank is replaced in a single transaction.
    Install::requireCurrent(server);
    server.begin();
    const int before = replaceBank(server, questions);
    server.commit();
    Terminal::say(QStringLiteral("Банк вопросов на сервере заменён: было вопросов %1, стало %2.")
                      .arg(before)
                      .arg(questions.size()));
}

void Content::importAccounts(ServerConnection& server, const QStringList& files)
{
    // Every file is read first: one that cannot be read stops the command before any write.
    QVector<QVector<LocalAccount>> perFile;
    for (const QString& file : files)
        perFile.append(readAccounts(file));

    Install::requireCurrent(server);
    server.begin();
    int total = 0;
    int carried = 0;
    int hashed = 0;
    QStringList left;
    QSqlQuery insert = server.prepare(QStringLiteral(
        "insert into uchebnik.accounts(fam, spec, kurs, log, pass, bal, dat) "
        "values(?, ?, ?, ?, ?, ?, ?) on conflict ((uchebnik.fold(log))) do nothing returning id"));
    for (int f = 0; f < files.size(); ++f) {
        const QString fileName = QFileInfo(files.at(f)).fileName();
        for (const LocalAccount& account : std::as_const(perFile.at(f))) {
            ++total;
            const QString login = account.log.toString();
            // An empty or NULL login is counted in the total but never inserted.
            if (login.isEmpty()) {
                left.append(QStringLiteral("%1, запись %2: нет логина — не перенесена")
                                .arg(fileName)
                                .arg(account.id));
                continue;
            }
            QString pass = account.pass.toString();
            // An old file kept passwords as typed; the server keeps only hashes.
            if (!PasswordHash::looksLikeHash(pass)) {
                pass = PasswordHash::make(pass);
                ++hashed;
            }
            server.exec(insert,
                { textOrNull(account.fam), textOrNull(account.spec), textOrNull(account.kurs), login, pass,
                    scoreOrNull(account.bal), textOrNull(account.dat) });
            // A row comes back only when the insert happened.
            if (insert.next()) {
                ++carried;
                continue;
            }
            // Finds the account that won the conflict, only to name it in the report. It may have
            // been inserted earlier in this same run.
            QSqlQuery holder = server.exec(
                QStringLiteral(
                    "select log, coalesce(fam, '') from uchebnik.accounts where uchebnik.fold(log) = "
                    "uchebnik.fold(?)"),
                { login });
            holder.next();
            left.append(
                QStringLiteral("%1: логин «%2» (%3) — на сервере уже есть «%4» (%5); оставлена запись "
                               "сервера")
                    .arg(fileName, login, account.fam.toString(), holder.value(0).toString(),
                        holder.value(1).toString()));
        }
    }
    server.commit();

    // The total counts every record read, including those without a login.
    Terminal::say(QStringLiteral("Перенесено учётных записей: %1 из %2.").arg(carried).arg(total));
    if (hashed > 0)
        Terminal::say(QStringLiteral("Паролей, хранившихся открыто, заменено хешами: %1.").arg(hashed));
    if (!left.isEmpty()) {
        Terminal::say(QStringLiteral("Не перенесены (%1):").arg(left.size()));
        for (const QString& line : std::as_const(left))
            Terminal::say(QStringLiteral("  ") + line);
    }
}

void Content::setTest(ServerConnection& server, int questions, int minutes)
{
    Install::requireCurrent(server);
    server.begin();
    // A negative argument binds a typed NULL, and coalesce then keeps the current column. Example:
    // setTest(server, 30, -1) sets questions to 30 and leaves minutes unchanged. The update has no
    // where clause, so it applies to every row of test_settings.
    server.exec(QStringLiteral("update uchebnik.test_settings set questions = coalesce(?, questions), "
                               "minutes = coalesce(?, minutes)"),
        { questions >= 0 ? QVariant(questions) : QVariant(QMetaType::fromType<int>()),
            minutes >= 0 ? QVariant(minutes) : QVariant(QMetaType::fromType<int>()) });
    // Read back inside the same transaction, so the printed values are the ones just written.
    QSqlQuery now = server.exec(QStringLiteral("select questions, minutes from uchebnik.test_settings"));
    now.next();
    server.commit();
    // Zero minutes is reported as no time limit.
    const int m = now.value(1).toInt();
    Terminal::say(QStringLiteral("Настройки теста на сервере: вопросов %1, время %2.")
                      .arg(now.value(0).toInt())
                      .arg(m == 0 ? QStringLiteral("не ограничено") : QStringLiteral("%1 мин").arg(m)));
}

void Content::status(ServerConnection& server)
{
    // Runs without a transaction: each count comes from its own query.
    Install::requireCurrent(server);
    const int accounts = server.scalar(QStringLiteral("select count(*) from uchebnik.accounts")).toInt();
    const int questions = server.scalar(QStringLiteral("select count(*) from uchebnik.questions")).toInt();
    const int finished
        = server.scalar(QStringLiteral("select count(*) from uchebnik.attempts where state = 'finished'"))
              .toInt();
    QSqlQuery settings = server.exec(QStringLiteral("select questions, minutes from uchebnik.test_settings"));
    settings.next();
    const int m = settings.value(1).toInt();
    // Prints the program's schema version. requireCurrent has just checked that it equals the
    // version installed on the server.
    Terminal::say(QStringLiteral("Схема uchebnik: версия %1").arg(Install::schemaVersion()));
    Terminal::say(QStringLiteral("Учётных записей: %1").arg(accounts));
    Terminal::say(QStringLiteral("Вопросов в банке: %1").arg(questions));
    Terminal::say(QStringLiteral("Законченных тестов: %1").arg(finished));
    Terminal::say(QStringLiteral("Тест: вопросов %1, время %2")
                      .arg(settings.value(0).toInt())
                      .arg(m == 0 ? QStringLiteral("не ограничено") : QStringLiteral("%1 мин").arg(m)));
}

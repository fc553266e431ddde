/*
 * Keeps one SQLite connection per database path for the run, in a heap pool. Each entry records
 * the file's device and inode from when it was opened and caches statements prepared on it, keyed
 * by their SQL text. prepared() goes through open(), which reuses the connection while the same
 * file sits at the path and otherwise drops it and opens the file again. Failures are turned into
 * DataErrors by fromCode(), and fail() drops the connection so the next use starts afresh.
 * closeAll() runs when the application object is destroyed.
 */
#include "core/data/connections.h"

#include "core/data/casefold.h"
#include "core/data/dataerror.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUrl>

#include <sqlite3.h>
#include <sys/stat.h>

#include <memory>
#include <optional>

namespace {
// Device and inode tell whether the file at a path is still the one that was opened: a file
// replaced by a copy under the same name has a new inode.
struct Identity
{
    dev_t device = 0;
    ino_t inode = 0;
    bool operator==(const Identity&) const = default;
};

// The file now at path; nothing when there is no regular file.
std::optional<Identity> identityOf(const QString& path)
{
    struct stat st
    {
    };
    if (::stat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return std::nullopt;
    return Identity { st.st_dev, st.st_ino };
}

struct Connection
{
    QString name;
    Identity identity;
    // Shared pointers keep each Statement at a fixed address while the hash grows, so references
    // from prepared() stay valid until the connection is dropped.
    QHash<QString, std::shared_ptr<Connections::Statement>> statements;
};

QHash<QString, Connection>& pool()
{
    // Never destroyed: the driver's connections are closed with the application object, not after it.
    static auto* connections = new QHash<QString, Connection>;
    return *connections;
}

// Each opened connection gets a new name, uchebnik-1, uchebnik-2 and so on, so a file reopened
// after a drop never takes the name of one just removed.
int counter = 0;

QString fileName(const QString& path)
{
    return QFileInfo(path).fileName();
}

int primaryCode(const QSqlError& error)
{
    bool ok = false;
    const int code = error.nativeErrorCode().toInt(&ok);
    // The low byte of an extended code is its primary code: SQLITE_READONLY_DIRECTORY, 1544, gives
    // SQLITE_READONLY, 8. A code that is not a number gives -1.
    return ok ? code & 0xff : -1;
}

QStringList split(const char* columns)
{
    return QString::fromUtf8(columns).split(QLatin1Char(','), Qt::SkipEmptyParts);
}

// A statement that did not compile: which of the table and columns it reads are missing.
DataError diagnose(
    const QString& path, const QString& connection, Connections::Touches touches, const QString& driverText)
{
    const QString file = fileName(path);
    // The connection is looked up without being opened; a dropped or closed one skips the checks,
    // and only the driver's text is reported.
    QSqlDatabase db = QSqlDatabase::database(connection, false);
    if (touches.table && db.isOpen()) {
        const QString table = QString::fromUtf8(touches.table);
        QSqlQuery exists(db);
        exists.prepare(
            QStringLiteral("select count(*) from sqlite_master where type = 'table' and name = ?"));
        exists.addBindValue(table);
        if (exists.exec() && exists.next() && exists.value(0).toInt() == 0)
            return DataError(
                QStringLiteral("Ошибка базы данных «%1»: в базе данных нет таблицы «%2»").arg(file, table),
                DataError::Kind::NoSuchTable);
        // The table's name comes from the program's own schema, never from a user.
        QSqlQuery info(db);
        QSet<QString> present;
        // Column 1 of table_info is the column name; names are compared case-folded because SQLite
        // matches them regardless of case.
        if (info.exec(QStringLiteral("pragma table_info(%1)").arg(table))) {
            while (info.next())
                present.insert(info.value(1).toString().toCaseFolded());
        }
        // The first listed column that is missing is named; when all are present, the driver's own
        // text is used.
        for (const QString& column : split(touches.columns)) {
            if (!present.contains(column.toCaseFolded()))
                return DataError(QStringLiteral("Ошибка базы данных «%1»: в таблице «%2» нет столбца «%3»")
                                     .arg(file, table, column),
                    DataError::Kind::NoSuchColumn);
        }
    }
    return DataError(QStringLiteral("Ошибка базы данных «%1»: %2").arg(file, driverText));
}

int extendedCode(const QSqlError& error)
{
    bool ok = false;
    const int code = error.nativeErrorCode().toInt(&ok);
    return ok ? code : -1;
}

// Each message says what went wrong with which file, and what to do about it.
DataError fromCode(
    const QString& path, const QSqlError& error, const QString& connection, Connections::Touches touches)
{
    const QString file = fileName(path);
    auto make = [&](const QString& what, DataError::Kind kind) {
        return DataError(QStringLiteral("Ошибка базы данных «%1»: %2").arg(file, what), kind);
    };
    // This is checked before the switch because its primary code is SQLITE_READONLY, so the switch
    // would report a read-only file instead of the folder.
    if (extendedCode(error) == SQLITE_READONLY_DIRECTORY)
        return make(QStringLiteral("в папке «%1» нельзя создавать файлы, а базе данных нужен рядом с ней "
                                   "временный файл. Разрешите запись в эту папку.")
                        .arg(QFileInfo(path).absolutePath()),
            DataError::Kind::ReadOnlyFolder);
    switch (primaryCode(error)) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return make(QStringLiteral("база данных занята другой программой. Повторите действие через несколько "
                                   "секунд."),
            DataError::Kind::Busy);
    case SQLITE_READONLY:
        return make(QStringLiteral("файл доступен только для чтения. Разрешите запись в него."),
            DataError::Kind::ReadOnly);
    case SQLITE_CANTOPEN:
        return make(
            QStringLiteral("не удалось открыть файл (%1). Проверьте, что он есть и доступен.").arg(path),
            DataError::Kind::CannotOpen);
    case SQLITE_NOTADB:
        return make(QStringLiteral("файл не является базой данных. Восстановите его из резервной копии."),
            DataError::Kind::NotADatabase);
    case SQLITE_CORRUPT:
        return make(QStringLiteral("файл базы данных повреждён. Восстановите его из резервной копии."),
            DataError::Kind::Corrupt);
    case SQLITE_FULL:
        return make(QStringLiteral("на диске не хватает места. Освободите место и повторите действие."),
            DataError::Kind::DiskFull);
    // A statement that did not compile arrives as a plain error, so diagnose() looks for the table
    // and columns it reads.
    case SQLITE_ERROR:
        return diagnose(path, connection, touches, error.text());
    default:
        return make(error.text(), DataError::Kind::Other);
    }
}

Connection& open(const QString& path)
{
    auto& connections = pool();
    const std::optional<Identity> now = identityOf(path);
    auto it = connections.find(path);
    // The connection is reused only while the same file is at the path; a replaced or vanished
    // file has its old connection dropped first.
    if (it != connections.end() && now && it->identity == *now)
        return *it;
    if (it != connections.end())
        Connections::drop(path);
    if (!now)
        throw DataError(QStringLiteral("Не найден файл базы данных «%1» (%2)").arg(fileName(path), path),
            DataError::Kind::MissingFile);

    Connection connection;
    connection.name = QStringLiteral("uchebnik-%1").arg(++counter);
    connection.identity = *now;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection.name);
        // mode=rw: the file must exist; SQLite never creates it.
        db.setDatabaseName(
            QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded) + QStringLiteral("?mode=rw"));
        db.setConnectOptions(
            QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_BUSY_TIMEOUT=%1").arg(Connections::kBusyTimeoutMs));
        const bool opened = db.open();
        if (opened) {
            try {
                CaseFold::registerOn(db);
            } catch (...) {
                db.close();
                // The local handle is released before removeDatabase(), which expects no copy of
                // the connection to remain.
                db = QSqlDatabase();
                QSqlDatabase::removeDatabase(connection.name);
                throw;
            }
        } else {
            const QSqlError error = db.lastError();
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(connection.name);
            throw fromCode(path, error, QString(), {});
        }
    }
    // This is registered once, at the first open, and only when an application object already
    // exists; closeAll() then runs as that object is destroyed.
    static const bool closesWithApplication = [] {
        if (QCoreApplication::instance())
            qAddPostRoutine(&Connections::closeAll);
        return true;
    }();
    Q_UNUSED(closesWithApplication);
    return *connections.insert(path, std::move(connection));
}
}

Connections::Statement& Connections::prepared(const QString& path, const QString& sql, Touches touches)
{
    Connection& connection = open(path);
    if (auto found = connection.statements.constFind(sql); found != connection.statements.cend())
        return **found;
    auto statement = std::make_shared<Statement>(
        Statement { QSqlQuery(QSqlDatabase::database(connection.name, false)), {} });
    // Forward-only: rows are read once, in order, without the driver keeping them for scrolling
    // back.
    statement->query.setForwardOnly(true);
    // A statement that fails to prepare is never cached; fail() throws.
    if (!statement->query.prepare(sql))
        fail(path, statement->query, touches);
    connection.statements.insert(sql, statement);
    return *statement;
}

void Connections::fail(const QString& path, const QSqlQuery& query, Touches touches)
{
    QString name;
    // The name is taken before drop() erases the entry, and the error is built while the
    // connection still exists, because diagnose() needs it.
    if (auto it = pool().constFind(path); it != pool().cend())
        name = it->name;
    const DataError error = fromCode(path, query.lastError(), name, touches);
    drop(path);
    throw error;
}

void Connections::drop(const QString& path)
{
    auto it = pool().find(path);
    if (it == pool().end())
        return;
    const QString name = it->name;
    // The statements go before their connection.
    pool().erase(it);
    {
        QSqlDatabase db = QSqlDatabase::database(name, false);
        // The copy is closed and released inside this block, so none is left when removeDatabase()
        // runs.
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
}

void Connections::closeAll()
{
    // The keys are copied first because drop() erases from the pool.
    const QStringList paths = pool().keys();
    for (const QString& path : paths)
        drop(path);
}

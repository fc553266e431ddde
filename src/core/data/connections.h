#pragma once

#include <QSqlQuery>
#include <QString>
#include <QStringList>

// One connection per database file for the run, opened on first use and kept with its prepared
// statements. A file is never created; a connection whose file has gone or been replaced since it
// was opened, or whose statement failed, is dropped, and the next use opens the file anew.
namespace Connections {

// What a statement reads, so that a failure can name the missing table or column.
struct Touches
{
    const char* table = nullptr;
    const char* columns = nullptr; // comma-separated
};

// A prepared statement kept on its connection. It keeps its bound values between runs, so it also
// remembers the names bound last time.
struct Statement
{
    QSqlQuery query;
    QStringList bound;
};

// The prepared statement of sql on the kept connection of the file at path. Throws DataError.
Statement& prepared(const QString& path, const QString& sql, Touches touches = {});
// Turns the driver's failure of a statement on path into a DataError and drops the connection.
[[noreturn]] void fail(const QString& path, const QSqlQuery& query, Touches touches = {});
void drop(const QString& path);
void closeAll();
// Milliseconds a statement waits for another writer's lock. Thirty computers answering at once can
// keep one waiting for seconds, since the lock goes to whoever asks when it is free, not to the first.
inline constexpr int kBusyTimeoutMs = 30000;

}

#pragma once

class QSqlDatabase;
class QString;
struct sqlite3;

// Text equality that ignores letter case for every alphabet: conditions compare casefold(a) = casefold(b).
// The function lives on the connection, never in a file's schema.
namespace CaseFold {
inline constexpr auto kFunction = "casefold";
void registerOn(QSqlDatabase& db);
// The same on a bare SQLite handle; returns SQLite's result code.
int registerOn(sqlite3* db);
QString fold(const QString& text);
}

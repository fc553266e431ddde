#pragma once

class QSqlDatabase;
class QString;

// Text equality that ignores letter case for every alphabet: conditions compare casefold(a) = casefold(b).
// The function lives on the connection, never in a file's schema.
namespace CaseFold {
inline constexpr auto kFunction = "casefold";
void registerOn(QSqlDatabase& db);
QString fold(const QString& text);
}

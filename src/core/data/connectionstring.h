#pragma once

#include <QString>

// Connection strings name a database file as "Provider=...;Data Source=<folder><file>;Persist Security
// Info=False".
namespace ConnectionString {
inline constexpr auto kProvider = "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=";
inline constexpr auto kUserFile = "User.mdb;Persist Security Info=False";
inline constexpr auto kBankFile = "db1.mdb;Persist Security Info=False";

QString compose(const QString& programFolder, const char* fileText);
QString forUsers(); // User.mdb in the program folder
QString forBank(); // db1.mdb in the program folder
// The file named by the "Data Source=" piece; empty when there is none.
QString dataSource(const QString& connectionString);
}

#pragma once

#include <QString>

// The teacher's login and password live in uchebnik.ini in the program folder and are read at each attempt.
// TeacherPassword holds either an Argon2id hash string or, if someone typed one in by hand, a plain text.
namespace TeacherSettings {
inline constexpr auto kFileName = "uchebnik.ini";
inline constexpr auto kLoginKey = "TeacherLogin";
inline constexpr auto kPasswordKey = "TeacherPassword";
inline constexpr auto kDefault = "tulpe";

QString filePath(); // in the program folder
QString login(const QString& file);
QString passwordSetting(const QString& file);
// Exact comparison: letter case and blanks count.
bool accepts(const QString& file, const QString& login, const QString& password);
// Writes the login and the hash of the password.
void write(const QString& file, const QString& login, const QString& password);
}

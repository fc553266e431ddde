#pragma once

#include <QString>

// The teacher's login and password live in uchebnik.ini in the program folder and are read at each attempt.
// TeacherPassword holds either an Argon2id hash string or, if someone typed one in by hand, a plain text.
// There is no built-in pair: without both settings nobody signs in as the teacher.
namespace TeacherSettings {
inline constexpr auto kFileName = "uchebnik.ini";
inline constexpr auto kLoginKey = "TeacherLogin";
inline constexpr auto kPasswordKey = "TeacherPassword";
// What the build writes into a new settings file, to be changed at once with the password command.
inline constexpr auto kInitial = "tulpe";

enum class Check {
    Accepted,
    Refused,
    // The file is missing or unreadable, belongs to someone else than the folder's owner or the
    // administrator, a setting is missing or empty, or the stored hash is damaged.
    NotSet
};

QString filePath(); // in the program folder
// A settings file that exists, can be read, and belongs to the folder's owner or the administrator:
// where students may create files in the program folder, one of their own making must not count.
bool isTrusted(const QString& file);
QString login(const QString& file); // empty when not set
QString passwordSetting(const QString& file);
// Exact comparison: letter case and blanks count.
Check check(const QString& file, const QString& login, const QString& password);
// Writes the login and the hash of the password.
void write(const QString& file, const QString& login, const QString& password);
}

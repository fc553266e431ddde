#pragma once

#include <QString>

// Argon2id hash strings (libsodium, interactive limits): the only form in which a password is stored.
namespace PasswordHash {
QString make(const QString& password);
bool verify(const QString& hash, const QString& password);
bool looksLikeHash(const QString& text);
}

#pragma once

#include <QString>

#include <stdexcept>

// Argon2id hash strings (libsodium, interactive limits): the only form in which a password is stored.
namespace PasswordHash {

// Hashing could not be done (the library did not start, or there was not memory for it).
class Failure : public std::runtime_error
{
public:
    explicit Failure(const QString& message)
        : std::runtime_error(message.toStdString())
        , m_message(message)
    {
    }
    QString message() const { return m_message; }

private:
    QString m_message;
};

QString make(const QString& password); // throws Failure
bool verify(const QString& hash, const QString& password);
bool looksLikeHash(const QString& text);
// A hash string the library can read (it may still not match any password).
bool isWellFormed(const QString& hash);
// The settings of a hash string: all of it but the hash itself ("$argon2id$v=19$m=…,t=…,p=…$salt").
QString settingsOf(const QString& hash);
// The hash string of the password made with the given settings, as make would have written it with
// that salt and those limits; empty when the settings cannot be read. Throws Failure.
QString withSettings(const QString& password, const QString& settings);
}

#include "core/accounts/passwordhash.h"

#include <sodium.h>

namespace {
void ensureSodium()
{
    static const bool ready = sodium_init() >= 0;
    if (!ready)
        throw PasswordHash::Failure(QStringLiteral("Не удалось подготовить библиотеку шифрования"));
}
}

QString PasswordHash::make(const QString& password)
{
    ensureSodium();
    const QByteArray bytes = password.toUtf8();
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(out, bytes.constData(), static_cast<unsigned long long>(bytes.size()),
            crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE)
        != 0)
        throw Failure(QStringLiteral("Не хватает памяти для шифрования пароля"));
    return QString::fromLatin1(out);
}

bool PasswordHash::verify(const QString& hash, const QString& password)
{
    ensureSodium();
    if (!looksLikeHash(hash))
        return false;
    const QByteArray h = hash.toLatin1();
    const QByteArray bytes = password.toUtf8();
    return crypto_pwhash_str_verify(
               h.constData(), bytes.constData(), static_cast<unsigned long long>(bytes.size()))
        == 0;
}

bool PasswordHash::looksLikeHash(const QString& text)
{
    return text.startsWith(QLatin1String("$argon2")) && text.size() < int(crypto_pwhash_STRBYTES);
}

bool PasswordHash::isWellFormed(const QString& hash)
{
    ensureSodium();
    if (!looksLikeHash(hash))
        return false;
    const QByteArray h = hash.toLatin1();
    return crypto_pwhash_str_needs_rehash(
               h.constData(), crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE)
        != -1;
}

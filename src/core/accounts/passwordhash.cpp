/*
 * Wraps libsodium's Argon2id password hashing. make writes new hash strings at the interactive
 * limits, verify and isWellFormed read them back, and settingsOf and withSettings split a hash
 * string and rebuild one from a password, its salt and its limits. Every routine that calls the
 * library first makes sure the library has started, and a failure to start or to get memory is
 * thrown as Failure.
 */
#include "core/accounts/passwordhash.h"

#include <sodium.h>

#include <QRegularExpression>

namespace {
void ensureSodium()
{
    // sodium_init runs once per process; it returns 1 when already started and -1 only on failure.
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
    // The hash string is ASCII and ends with a NUL inside out.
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
    // Shorter than crypto_pwhash_STRBYTES, so the string and its terminating NUL fit the library's
    // buffer.
    return text.startsWith(QLatin1String("$argon2")) && text.size() < int(crypto_pwhash_STRBYTES);
}

bool PasswordHash::isWellFormed(const QString& hash)
{
    ensureSodium();
    if (!looksLikeHash(hash))
        return false;
    const QByteArray h = hash.toLatin1();
    // The library answers -1 only when it cannot parse the string; 0 and 1 both mean it is
    // readable.
    return crypto_pwhash_str_needs_rehash(
               h.constData(), crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE)
        != -1;
}

QString PasswordHash::settingsOf(const QString& hash)
{
    const qsizetype last = hash.lastIndexOf(QLatin1Char('$'));
    // For "$argon2id$v=19$m=M,t=T,p=1$SALT$HASH" this gives everything before "$HASH"; a text that
    // is not a hash gives an empty string.
    return looksLikeHash(hash) && last > 0 ? hash.left(last) : QString();
}

QString PasswordHash::withSettings(const QString& password, const QString& settings)
{
    ensureSodium();
    // The form libsodium writes: version 19, memory in KiB, passes, one lane, a salt in unpadded base64.
    static const QRegularExpression form(
        QStringLiteral("^\\$argon2id\\$v=19\\$m=([0-9]{1,10}),t=([0-9]{1,10}),p=1\\$([A-Za-z0-9+/]{22})$"));
    const QRegularExpressionMatch m = form.match(settings);
    if (!m.hasMatch())
        return {};
    const unsigned long long memoryKiB = m.captured(1).toULongLong();
    const unsigned long long passes = m.captured(2).toULongLong();
    // Limits outside the library's range are refused here instead of failing inside the hash.
    if (passes < crypto_pwhash_OPSLIMIT_MIN || passes > crypto_pwhash_OPSLIMIT_MAX
        || memoryKiB < crypto_pwhash_MEMLIMIT_MIN / 1024 || memoryKiB > crypto_pwhash_MEMLIMIT_MAX / 1024)
        return {};
    const QByteArray encodedSalt = m.captured(3).toLatin1();
    unsigned char salt[crypto_pwhash_SALTBYTES];
    size_t saltLength = 0;
    // Twenty-two base64 characters decode to sixteen bytes; any other length is refused.
    if (sodium_base642bin(salt, sizeof salt, encodedSalt.constData(), size_t(encodedSalt.size()), nullptr,
            &saltLength, nullptr, sodium_base64_VARIANT_ORIGINAL_NO_PADDING)
            != 0
        || saltLength != sizeof salt)
        return {};

    // libsodium's hash strings carry 32 bytes of hash.
    unsigned char out[32];
    const QByteArray bytes = password.toUtf8();
    if (crypto_pwhash(out, sizeof out, bytes.constData(), static_cast<unsigned long long>(bytes.size()), salt,
            passes, size_t(memoryKiB) * 1024, crypto_pwhash_ALG_ARGON2ID13)
        != 0)
        throw Failure(QStringLiteral("Не хватает памяти для шифрования пароля"));
    // Thirty-two bytes take 43 base64 characters without padding, plus the terminating NUL.
    char encoded[sodium_base64_ENCODED_LEN(sizeof out, sodium_base64_VARIANT_ORIGINAL_NO_PADDING)];
    sodium_bin2base64(encoded, sizeof encoded, out, sizeof out, sodium_base64_VARIANT_ORIGINAL_NO_PADDING);
    // The raw hash is wiped once it is encoded.
    sodium_memzero(out, sizeof out);
    return settings + QLatin1Char('$') + QString::fromLatin1(encoded);
}

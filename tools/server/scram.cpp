/*
 * Derives the SCRAM-SHA-256 verifier text that PostgreSQL keeps for a role. saltedPassword runs
 * PBKDF2 over HMAC-SHA256, and verifier turns the salted password into a stored key and a server
 * key, then formats them with the salt and iteration count as
 * "SCRAM-SHA-256$iterations:salt$StoredKey:ServerKey" in Base64. The one-argument verifier draws a
 * 16-byte salt from the system generator and hands it to the three-argument one with its default
 * of 4096 iterations. suits is separate from the derivation and only screens the password's
 * characters.
 */
#include "scram.h"

#include <QCryptographicHash>
#include <QMessageAuthenticationCode>
#include <QRandomGenerator>

namespace {
QByteArray hmac(const QByteArray& key, const QByteArray& message)
{
    return QMessageAuthenticationCode::hash(message, key, QCryptographicHash::Sha256);
}

// PBKDF2-HMAC-SHA256 with one block: SHA-256 gives the 32 bytes SCRAM needs.
QByteArray saltedPassword(const QByteArray& password, const QByteArray& salt, int iterations)
{
    QByteArray u = hmac(password, salt + QByteArray("\0\0\0\1", 4));
    QByteArray result = u;
    for (int i = 1; i < iterations; ++i) {
        u = hmac(password, u);
        // Each round's HMAC is XORed into the running result, so with one iteration the result is
        // just the first HMAC. Both arrays are 32 bytes, the size of a SHA-256 HMAC.
        for (int b = 0; b < result.size(); ++b)
            result[b] = char(result.at(b) ^ u.at(b));
    }
    return result;
}
}

bool Scram::suits(const QString& password)
{
    if (password.isEmpty())
        return false;
    for (const QChar c : password) {
        // Anything outside space to tilde is refused, so a tab (0x09) or a Cyrillic letter makes
        // the password unsuitable.
        if (c.unicode() < 0x20 || c.unicode() > 0x7e)
            return false;
    }
    return true;
}

QString Scram::verifier(const QString& password, const QByteArray& salt, int iterations)
{
    const QByteArray salted = saltedPassword(password.toUtf8(), salt, iterations);
    const QByteArray storedKey
        = QCryptographicHash::hash(hmac(salted, QByteArrayLiteral("Client Key")), QCryptographicHash::Sha256);
    const QByteArray serverKey = hmac(salted, QByteArrayLiteral("Server Key"));
    return QStringLiteral("SCRAM-SHA-256$%1:%2$%3:%4")
        .arg(iterations)
        .arg(QString::fromLatin1(salt.toBase64()), QString::fromLatin1(storedKey.toBase64()),
            QString::fromLatin1(serverKey.toBase64()));
}

QString Scram::verifier(const QString& password)
{
    QByteArray salt(16, Qt::Uninitialized);
    // The 16 bytes are filled as four 32-bit words, which is why the count is size / 4.
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(salt.data()), salt.size() / 4);
    return verifier(password, salt);
}

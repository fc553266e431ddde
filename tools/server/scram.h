#pragma once

#include <QByteArray>
#include <QString>

// A SCRAM-SHA-256 verifier of a role's password, as PostgreSQL stores it. Sent in place of the
// password, so the password itself never reaches the server's statement log.
namespace Scram {
// Only printable ASCII: the server prepares other text (SASLprep) in ways that are not redone here.
bool suits(const QString& password);
QString verifier(const QString& password, const QByteArray& salt, int iterations = 4096);
QString verifier(const QString& password); // with a fresh random salt
}

/*
 * Carries out the account operations as calls of the server's uchebnik functions over one
 * ServerConnection, and reads yes-or-no answers as a boolean in the first column of the first row.
 * Sign-in fetches the settings of the stored hash, rebuilds the hash from the typed password with
 * them and sends only that hash. An accepted hash is kept in a process-wide table, under the
 * case-folded login, for the later steps of the test.
 */
#include "core/classroom/serveraccounts.h"

#include "core/accounts/accountrules.h"
#include "core/accounts/passwordhash.h"
#include "core/classroom/serverconnection.h"
#include "core/data/casefold.h"

#include <QHash>

namespace {
QHash<QString, QString>& signedIn()
{
    static QHash<QString, QString> hashes; // case-folded login -> hash
    return hashes;
}

bool truth(const QVector<ServerConnection::Row>& rows)
{
    // No row, or a row with no columns, reads as false.
    return !rows.isEmpty() && !rows.first().isEmpty() && rows.first().first().toBool();
}
}

ServerAccounts::ServerAccounts(ServerConnection& connection)
    : m_connection(connection)
{
}

QString ServerAccounts::signedInHash(const QString& login)
{
    return signedIn().value(CaseFold::fold(login));
}

void ServerAccounts::forget()
{
    signedIn().clear();
}

int ServerAccounts::signInCount(const QString& login, const QString& password)
{
    const auto settings = m_connection.call(QStringLiteral("select uchebnik.hash_settings(?)"), { login });
    // A null settings value or an empty typed password ends the sign-in with 0 before any hashing.
    if (settings.isEmpty() || settings.first().first().isNull() || password.isEmpty())
        return 0;
    const QString hash = PasswordHash::withSettings(password, settings.first().first().toString());
    // Settings that withSettings cannot read also give 0.
    if (hash.isEmpty())
        return 0;
    if (!truth(m_connection.call(QStringLiteral("select uchebnik.sign_in(?, ?)"), { login, hash })))
        return 0;
    // A later sign-in of the same login in another letter case replaces the earlier hash.
    signedIn().insert(CaseFold::fold(login), hash);
    // Returns 0 or 1, not a count of matching rows.
    return 1;
}

bool ServerAccounts::loginTaken(const QString& login)
{
    return truth(m_connection.call(QStringLiteral("select uchebnik.login_taken(?)"), { login }));
}

Accounts::Registration ServerAccounts::registerAccount(const QString& surname, const QString& speciality,
    const QString& course, const QString& login, const QString& password)
{
    if (!AccountRules::accepts(surname, speciality, course, login, password))
        return Registration::Refused;
    // Hashing is done on this computer; the server receives only the hash string.
    const QString hash = PasswordHash::make(password);
    // The server checks the login and inserts in one statement, against every computer of the class.
    const bool added = truth(m_connection.call(QStringLiteral("select uchebnik.register(?, ?, ?, ?, ?)"),
        { surname, speciality, course, login, hash }));
    // Any answer other than true is reported as a taken login.
    return added ? Registration::Added : Registration::LoginTaken;
}

QVector<Account> ServerAccounts::accounts(const QString& statement, const QVariantList& parameters, int n)
{
    QVector<Account> rows;
    for (const ServerConnection::Row& r : m_connection.call(statement, parameters)) {
        // All of the server's rows are fetched; only the first n are kept.
        if (rows.size() >= n)
            break;
        Account a;
        a.id = r.at(0).toLongLong();
        a.surname = r.at(1).toString();
        a.speciality = r.at(2).toString();
        a.course = r.at(3).toString();
        a.login = r.at(4).toString();
        // A null score is kept as an empty string.
        a.score = r.at(5).isNull() ? QString() : r.at(5).toString();
        a.date = r.at(6).toString();
        rows.append(a);
    }
    return rows;
}

int ServerAccounts::count()
{
    const auto rows = m_connection.call(QStringLiteral("select count(*) from uchebnik.accounts()"));
    // An empty answer counts as zero accounts.
    return rows.isEmpty() ? 0 : rows.first().first().toInt();
}

QVector<Account> ServerAccounts::list(int n)
{
    return accounts(QStringLiteral("select * from uchebnik.accounts()"), {}, n);
}

int ServerAccounts::countSurname(const QString& surname)
{
    const auto rows
        = m_connection.call(QStringLiteral("select count(*) from uchebnik.search_accounts(?)"), { surname });
    return rows.isEmpty() ? 0 : rows.first().first().toInt();
}

QVector<Account> ServerAccounts::searchSurname(const QString& surname, int n)
{
    return accounts(QStringLiteral("select * from uchebnik.search_accounts(?)"), { surname }, n);
}

bool ServerAccounts::remove(qint64 id, const QString& login)
{
    return truth(m_connection.call(QStringLiteral("select uchebnik.remove_account(?, ?)"), { id, login }));
}

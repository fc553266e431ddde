/*
 * Carries out the account operations on User.mdb as named queries run through the shared query
 * component, and turns their rows into Account values or counts. Sign-in counts the rows first so
 * the listing knows how many to read, then checks each stored password and replaces any plain-text
 * match with a hash afterwards. Registration hashes before it opens its write transaction, so the
 * login check and the insert both run inside the transaction.
 */
#include "core/accounts/accountstore.h"

#include "core/accounts/accountrules.h"
#include "core/accounts/passwordhash.h"
#include "core/data/queries.h"
#include "core/data/querycomponent.h"

namespace {
// Column order of the listing queries: id, surname, speciality, course, login, score, date.
Account account(const QueryComponent& row)
{
    Account a;
    a.id = row.asInt64(0);
    a.surname = row.asString(1);
    a.speciality = row.asString(2);
    a.course = row.asString(3);
    a.login = row.asString(4);
    a.score = row.asString(5);
    a.date = row.asString(6);
    return a;
}
}

AccountStore::AccountStore(QueryComponent& query)
    : m_query(query)
{
}

int AccountStore::signInCount(const QString& login, const QString& password)
{
    const int n = Queries::count(m_query, Queries::Q4, { { "log", login } });
    // With no row for the login, nothing is listed or hashed.
    if (n <= 0)
        return 0;
    struct Plain
    {
        qint64 row;
        QString pass;
    };
    QVector<Plain> plain;
    int matched = 0;
    Queries::listing(m_query, Queries::Q4Passwords, { { "log", login } }, n, [&](const QueryComponent& row) {
        const QString stored = row.asString(1);
        // Stored hashes are checked by the library; any other value is taken as plain text.
        if (PasswordHash::looksLikeHash(stored)) {
            if (PasswordHash::verify(stored, password))
                ++matched;
        } else if (!password.isEmpty() && stored == password) {
            ++matched;
            plain.append({ row.asInt64(0), stored });
        }
    });
    // Rewrites come only after the listing has ended; each one gets the row id, the old plain text
    // and a fresh hash.
    for (const Plain& p : std::as_const(plain))
        Queries::statement(m_query, Queries::Q4Rehash,
            { { "hash", PasswordHash::make(password) }, { "row", p.row }, { "old", p.pass } });
    return matched;
}

bool AccountStore::loginTaken(const QString& login)
{
    return Queries::count(m_query, Queries::Q5, { { "log", login } }) != 0;
}

AccountStore::Registration AccountStore::registerAccount(const QString& surname, const QString& speciality,
    const QString& course, const QString& login, const QString& password)
{
    if (!AccountRules::accepts(surname, speciality, course, login, password))
        return Registration::Refused;
    // The slow hashing comes before the lock, so that no other writer waits for it.
    const QString hash = PasswordHash::make(password);
    Queries::WriteTransaction transaction(m_query);
    // Returning here leaves the transaction uncommitted.
    if (loginTaken(login))
        return Registration::LoginTaken;
    Queries::statement(m_query, Queries::Q6,
        { { "fam", surname }, { "spec", speciality }, { "kurs", course }, { "log", login },
            { "pass", hash } });
    transaction.commit();
    return Registration::Added;
}

void AccountStore::storeResult(const QString& login, int score, const QString& date)
{
    Queries::statement(m_query, Queries::Q3, { { "bal", score }, { "dat", date }, { "log", login } });
}

int AccountStore::count()
{
    return Queries::count(m_query, Queries::Q7);
}

QVector<Account> AccountStore::list(int n)
{
    QVector<Account> rows;
    rows.reserve(n);
    Queries::listing(
        m_query, Queries::Q8, {}, n, [&](const QueryComponent& row) { rows.append(account(row)); });
    return rows;
}

int AccountStore::countSurname(const QString& surname)
{
    return Queries::count(m_query, Queries::Q9, { { "fam", surname } });
}

QVector<Account> AccountStore::searchSurname(const QString& surname, int n)
{
    QVector<Account> rows;
    rows.reserve(n);
    Queries::listing(m_query, Queries::Q10, { { "fam", surname } }, n,
        [&](const QueryComponent& row) { rows.append(account(row)); });
    return rows;
}

bool AccountStore::remove(qint64 id, const QString& login)
{
    // True when at least one row was deleted.
    return Queries::statement(m_query, Queries::Q11, { { "id", id }, { "log", login } }) > 0;
}

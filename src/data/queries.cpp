/*
 * Runs the statement table through a QueryComponent and builds the store's operations on top of
 * it. Every call first closes the component and loads the new SQL with fresh bindings. Then a
 * count reads one integer, a listing walks at most n cached rows, and a statement executes with no
 * result. The sign-in pairs a count with a listing for the same login.
 */
#include "queries.h"

#include "passwordhash.h"
#include "querycomponent.h"

namespace {
void prepare(QueryComponent& query, const Queries::Query& q, Queries::Params params)
{
    // The close must come first: setSql throws on an active component, so a component left open by
    // an earlier listing would block the next query.
    query.close();
    query.setSql(QString::fromUtf8(q.sql));
    for (const auto& [name, value] : params)
        query.bind(QString::fromUtf8(name), value);
}

AccountRow accountRow(const QueryComponent& row)
{
    AccountRow a;
    // Columns follow the select list of Q8 and Q10. The id is read as text, and toLongLong gives 0
    // for text that is not a number.
    a.id = row.asString(0).toLongLong();
    a.fam = row.asString(1);
    a.spec = row.asString(2);
    a.kurs = row.asString(3);
    a.log = row.asString(4);
    a.bal = row.asString(5);
    a.dat = row.asString(6);
    return a;
}
}

int Queries::count(QueryComponent& query, const Query& q, Params params)
{
    prepare(query, q, params);
    query.open();
    // count(*) yields one row; on an empty result asInteger would throw a DataError from value().
    query.first();
    return query.asInteger(0);
}

void Queries::listing(QueryComponent& query, const Query& q, Params params, int n,
    const std::function<void(const QueryComponent&)>& row)
{
    prepare(query, q, params);
    query.open();
    query.first();
    for (int i = 0; i < n && !query.eof(); ++i) {
        row(query);
        query.next();
    }
}

void Queries::statement(QueryComponent& query, const Query& q, Params params)
{
    prepare(query, q, params);
    query.execute();
}

int Store::countQuestions(QueryComponent& query)
{
    return Queries::count(query, Queries::Q1);
}

QVector<BankRow> Store::loadBank(QueryComponent& query, int n)
{
    QVector<BankRow> bank;
    bank.reserve(n);
    Queries::listing(query, Queries::Q2, {}, n, [&](const QueryComponent& row) {
        // The three columns of Q2 fill vopros, var and otvet in that order.
        bank.append({ row.asString(0), row.asString(1), row.asString(2) });
    });
    return bank;
}

void Store::storeResult(QueryComponent& query, const QString& login, int rightAnswers, const QString& date)
{
    Queries::statement(query, Queries::Q3, { { "bal", rightAnswers }, { "dat", date }, { "log", login } });
}

int Store::countSignIn(QueryComponent& query, const QString& login, const QString& password)
{
    const int n = Queries::count(query, Queries::Q4, { { "log", login } });
    // With no matching login, the hashes are never read.
    if (n <= 0)
        return 0;
    int verified = 0;
    // Each row whose hash verifies adds one. Two accounts whose logins differ only in letter case
    // and share a password give 2.
    Queries::listing(query, Queries::Q4Hashes, { { "log", login } }, n, [&](const QueryComponent& row) {
        if (PasswordHash::verify(row.asString(0), password))
            ++verified;
    });
    return verified;
}

int Store::countLogin(QueryComponent& query, const QString& login)
{
    return Queries::count(query, Queries::Q5, { { "log", login } });
}

void Store::addAccount(QueryComponent& query, const QString& fam, const QString& spec, const QString& kurs,
    const QString& login, const QString& password)
{
    // Only the hash is bound to :pass; the typed password never reaches the statement.
    const QString hash = PasswordHash::make(password);
    Queries::statement(query, Queries::Q6,
        { { "fam", fam }, { "spec", spec }, { "kurs", kurs }, { "log", login }, { "pass", hash } });
}

int Store::countAccounts(QueryComponent& query)
{
    return Queries::count(query, Queries::Q7);
}

QVector<AccountRow> Store::listAccounts(QueryComponent& query, int n)
{
    QVector<AccountRow> rows;
    rows.reserve(n);
    Queries::listing(
        query, Queries::Q8, {}, n, [&](const QueryComponent& row) { rows.append(accountRow(row)); });
    return rows;
}

int Store::countSurname(QueryComponent& query, const QString& fam)
{
    return Queries::count(query, Queries::Q9, { { "fam", fam } });
}

QVector<AccountRow> Store::listSurname(QueryComponent& query, const QString& fam, int n)
{
    QVector<AccountRow> rows;
    rows.reserve(n);
    Queries::listing(query, Queries::Q10, { { "fam", fam } }, n,
        [&](const QueryComponent& row) { rows.append(accountRow(row)); });
    return rows;
}

void Store::deleteAccount(QueryComponent& query, qint64 id)
{
    Queries::statement(query, Queries::Q11, { { "id", id } });
}

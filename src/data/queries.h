#pragma once

#include <QString>
#include <QVariant>
#include <QVector>

#include <functional>
#include <initializer_list>
#include <utility>

class QueryComponent;

// Every statement of the program, in one table. Values typed by a user are always bound (":name").
namespace Queries {

enum class File { Users, Bank };
// Count: a select of one integer. Listing: the select after a count with the same condition.
// Statement: insert, update or delete.
enum class Order { Count, Listing, Statement };

struct Query
{
    const char* label;
    File file;
    Order order;
    const char* sql;
};

// Equality of text ignores letter case (see casefold.h); nothing is trimmed.
inline constexpr Query Q1 { "Q1", File::Bank, Order::Count, "select count(*) from test;" };
inline constexpr Query Q2 { "Q2", File::Bank, Order::Listing, "select vopros,var,otvet from test;" };
inline constexpr Query Q3 { "Q3", File::Users, Order::Statement,
    "update users set bal = :bal, dat = :dat where casefold(log) = casefold(:log);" };
// The sign-in counts the rows of a login, then reads their hashes and verifies the password against each.
inline constexpr Query Q4 { "Q4", File::Users, Order::Count,
    "select count(*) from users where casefold(log) = casefold(:log);" };
inline constexpr Query Q4Hashes { "Q4", File::Users, Order::Listing,
    "select pass from users where casefold(log) = casefold(:log);" };
inline constexpr Query Q5 { "Q5", File::Users, Order::Count,
    "select count(*) from users where casefold(log) = casefold(:log);" };
inline constexpr Query Q6 { "Q6", File::Users, Order::Statement,
    "insert into users(fam, spec, kurs, log, pass) values(:fam, :spec, :kurs, :log, :pass);" };
inline constexpr Query Q7 { "Q7", File::Users, Order::Count, "select count(*) from users;" };
// The listing carries the row's id instead of its password hash: the grid shows only a mask,
// and deletion needs to name exactly one account.
inline constexpr Query Q8 { "Q8", File::Users, Order::Listing,
    "select id,fam,spec,kurs,log,bal,dat from users;" };
inline constexpr Query Q9 { "Q9", File::Users, Order::Count,
    "select count(*) from users where casefold(fam) = casefold(:fam);" };
inline constexpr Query Q10 { "Q10", File::Users, Order::Listing,
    "select id,fam,spec,kurs,log,bal,dat from users where casefold(fam) = casefold(:fam);" };
inline constexpr Query Q11 { "Q11", File::Users, Order::Statement, "delete from users where id = :id;" };

inline constexpr Query kAll[] = { Q1, Q2, Q3, Q4, Q4Hashes, Q5, Q6, Q7, Q8, Q9, Q10, Q11 };

using Params = std::initializer_list<std::pair<const char*, QVariant>>;

// The three orders of operations; every use begins with a close.
int count(QueryComponent& query, const Query& q, Params params = {});
// Reads at most n rows and stops early at the end of the result set (rows deleted since the count).
void listing(QueryComponent& query, const Query& q, Params params, int n,
    const std::function<void(const QueryComponent&)>& row);
void statement(QueryComponent& query, const Query& q, Params params = {});

} // namespace Queries

struct BankRow
{
    QString vopros;
    QString var;
    QString otvet;
};

struct AccountRow
{
    qint64 id = 0;
    QString fam;
    QString spec;
    QString kurs;
    QString log;
    QString bal;
    QString dat;
};

// What the windows do with the store, each through the query component the window owns.
namespace Store {
int countQuestions(QueryComponent& query);
QVector<BankRow> loadBank(QueryComponent& query, int n);
void storeResult(QueryComponent& query, const QString& login, int rightAnswers, const QString& date);
// Rows whose login matches (any letter case) and whose stored hash verifies the password exactly.
int countSignIn(QueryComponent& query, const QString& login, const QString& password);
int countLogin(QueryComponent& query, const QString& login);
void addAccount(QueryComponent& query, const QString& fam, const QString& spec, const QString& kurs,
    const QString& login, const QString& password);
int countAccounts(QueryComponent& query);
QVector<AccountRow> listAccounts(QueryComponent& query, int n);
int countSurname(QueryComponent& query, const QString& fam);
QVector<AccountRow> listSurname(QueryComponent& query, const QString& fam, int n);
void deleteAccount(QueryComponent& query, qint64 id);
}

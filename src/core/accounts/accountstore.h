#pragma once

#include "core/results/account.h"

#include <QString>
#include <QVector>

class QueryComponent;

// What the program does with the accounts of User.mdb, each operation in its order of queries,
// through the query component of the window that owns it.
class AccountStore
{
public:
    explicit AccountStore(QueryComponent& query);

    // Rows whose login matches in any letter case and whose password matches exactly. A password
    // kept in the clear that matches is replaced by its hash.
    int signInCount(const QString& login, const QString& password);
    bool loginTaken(const QString& login);
    enum class Registration { Added, LoginTaken, Refused };
    // Stores the account with the hash of its password, unless its texts break the account rules
    // (accountrules.h) or its login is taken (in any letter case); result columns stay empty. The check
    // of the login and the insert are one write transaction.
    Registration registerAccount(const QString& surname, const QString& speciality, const QString& course,
        const QString& login, const QString& password);
    // Writes the score and date into every row of the login (any letter case).
    void storeResult(const QString& login, int score, const QString& date);

    int count();
    QVector<Account> list(int n);
    int countSurname(const QString& surname);
    QVector<Account> searchSurname(const QString& surname, int n);
    // Deletes the account of this id only while it still has this login; false when there was none.
    bool remove(qint64 id, const QString& login);

private:
    QueryComponent& m_query;
};

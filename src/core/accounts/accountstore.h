#pragma once

#include "core/accounts/accounts.h"

#include <QString>
#include <QVector>

class QueryComponent;

// What the program does with the accounts of User.mdb, each operation in its order of queries,
// through the query component of the window that owns it.
class AccountStore : public Accounts
{
public:
    explicit AccountStore(QueryComponent& query);

    // Rows whose login matches in any letter case and whose password matches exactly. A password
    // kept in the clear that matches is replaced by its hash.
    int signInCount(const QString& login, const QString& password) override;
    bool loginTaken(const QString& login) override;
    // Stores the account with the hash of its password, unless its texts break the account rules
    // (accountrules.h) or its login is taken (in any letter case); result columns stay empty. The check
    // of the login and the insert are one write transaction.
    Registration registerAccount(const QString& surname, const QString& speciality, const QString& course,
        const QString& login, const QString& password) override;
    // Writes the score and date into every row of the login (any letter case).
    void storeResult(const QString& login, int score, const QString& date);

    int count() override;
    QVector<Account> list(int n) override;
    int countSurname(const QString& surname) override;
    QVector<Account> searchSurname(const QString& surname, int n) override;
    // Deletes the account of this id only while it still has this login; false when there was none.
    bool remove(qint64 id, const QString& login) override;

private:
    QueryComponent& m_query;
};

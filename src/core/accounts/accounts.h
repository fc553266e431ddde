#pragma once

#include "core/results/account.h"

#include <QString>
#include <QVector>

// What the windows do with the accounts, whichever store keeps them: the file User.mdb
// (AccountStore) or the classroom server (ServerAccounts).
class Accounts
{
public:
    virtual ~Accounts() = default;

    // Accounts whose login matches in any letter case and whose password matches exactly.
    virtual int signInCount(const QString& login, const QString& password) = 0;
    virtual bool loginTaken(const QString& login) = 0;
    enum class Registration { Added, LoginTaken, Refused };
    // Stores the account with the hash of its password, unless its texts break the account rules
    // (accountrules.h) or its login is taken in any letter case; result columns stay empty.
    virtual Registration registerAccount(const QString& surname, const QString& speciality,
        const QString& course, const QString& login, const QString& password)
        = 0;

    virtual int count() = 0;
    virtual QVector<Account> list(int n) = 0;
    virtual int countSurname(const QString& surname) = 0;
    virtual QVector<Account> searchSurname(const QString& surname, int n) = 0;
    // Deletes the account of this id only while it still has this login; false when there was none.
    virtual bool remove(qint64 id, const QString& login) = 0;
};

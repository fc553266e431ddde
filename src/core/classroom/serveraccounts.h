#pragma once

#include "core/accounts/accounts.h"

class ServerConnection;

// The accounts on the classroom server, through its functions: a student computer's role may sign in,
// check a login and register; the teacher's may list, search and delete. Passwords leave the computer
// only as hash strings, and a sign-in gets only the salt and limits of the stored hash.
class ServerAccounts : public Accounts
{
public:
    explicit ServerAccounts(ServerConnection& connection);

    int signInCount(const QString& login, const QString& password) override;
    bool loginTaken(const QString& login) override;
    Registration registerAccount(const QString& surname, const QString& speciality, const QString& course,
        const QString& login, const QString& password) override;

    int count() override;
    QVector<Account> list(int n) override;
    int countSurname(const QString& surname) override;
    QVector<Account> searchSurname(const QString& surname, int n) override;
    bool remove(qint64 id, const QString& login) override;

    // The hash of the password of the last accepted sign-in of this login (any letter case) in this
    // run: the server asks for it again at each step of that student's test. Empty when none.
    static QString signedInHash(const QString& login);
    static void forget();

private:
    QVector<Account> accounts(const QString& statement, const QVariantList& parameters, int n);

    ServerConnection& m_connection;
};

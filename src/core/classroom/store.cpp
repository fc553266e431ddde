/*
 * Chooses between the program folder's files and the classroom server at each call, from settings
 * read afresh, and hands out the matching accounts, test record and results. Objects on the
 * student side share the student connection, which is retargeted to the current settings on every
 * call. Objects on the teacher side share the teacher connection, whose server and role are set
 * only by signInTeacher, so until then that connection has nothing to sign in with.
 */
#include "core/classroom/store.h"

#include "core/accounts/accountstore.h"
#include "core/classroom/serveraccounts.h"
#include "core/classroom/serverconnection.h"
#include "core/classroom/serverresults.h"
#include "core/classroom/servertestrecord.h"
#include "core/classroom/storesettings.h"
#include "core/testing/localtestrecord.h"

namespace {
ServerConnection& studentConnection(const StoreSettings& settings)
{
    // use() closes the connection when the settings name another server or role, so a changed
    // uchebnik.ini takes effect at the next call.
    ServerConnection& c = ServerConnection::student();
    c.use(settings);
    return c;
}
}

bool Store::isServer()
{
    return StoreSettings::forProgram().isServer();
}

std::unique_ptr<Accounts> Store::studentAccounts(QueryComponent& users)
{
    const StoreSettings settings = StoreSettings::forProgram();
    if (!settings.isServer())
        return std::make_unique<AccountStore>(users);
    return std::make_unique<ServerAccounts>(studentConnection(settings));
}

std::unique_ptr<Accounts> Store::teacherAccounts(QueryComponent& users)
{
    if (!isServer())
        return std::make_unique<AccountStore>(users);
    // The role of the teacher's sign-in; before one, the server refuses and says so.
    return std::make_unique<ServerAccounts>(ServerConnection::teacher());
}

std::unique_ptr<TestRecord> Store::testRecord(QueryComponent& bank, QueryComponent& users)
{
    const StoreSettings settings = StoreSettings::forProgram();
    if (!settings.isServer())
        return std::make_unique<LocalTestRecord>(bank, users);
    return std::make_unique<ServerTestRecord>(studentConnection(settings));
}

std::unique_ptr<ResultsSource> Store::results(QueryComponent& users, QueryComponent& bank)
{
    if (!isServer())
        return std::make_unique<LocalResults>(users, bank);
    return std::make_unique<ServerResults>(ServerConnection::teacher());
}

bool Store::signInTeacher(const QString& role, const QString& password)
{
    StoreSettings settings = StoreSettings::forProgram();
    settings.user = role;
    settings.password = password;
    ServerConnection& c = ServerConnection::teacher();
    c.use(settings);
    // A blank role or password is refused without contacting the server, and any earlier teacher
    // connection is closed, so teacherSignedIn() turns false.
    if (role.isEmpty() || password.isEmpty()) {
        c.close();
        return false;
    }
    if (!c.signIn())
        return false;
    // Any role of the server signs in; only the teacher's may read the accounts.
    const auto rows
        = c.call(QStringLiteral("select has_function_privilege('uchebnik.accounts()', 'execute')"));
    // A role that signed in but may not execute uchebnik.accounts() is closed again, leaving
    // teacherSignedIn() false.
    if (rows.isEmpty() || !rows.first().first().toBool()) {
        c.close();
        return false;
    }
    return true;
}

bool Store::teacherSignedIn()
{
    return !isServer() || ServerConnection::teacher().isOpen();
}

void Store::signOutTeacher()
{
    ServerConnection::teacher().close();
}

// Another copy of the program, as far as User.mdb can tell: it writes through the same store and the
// same kept connection. The reliability tests start it, race it, kill it and lock it out.
//
//   register FOLDER LOGIN...  prints "ready"; then for each login waits for a line on stdin, registers
//                             it and prints "<outcome> LOGIN" (the test starts two copies on each login
//                             at the same moment)
//   loop FOLDER PREFIX        registers PREFIX_1 and stores its results of tests 1 to 25 (the score is
//                             the test's number), then PREFIX_2, ... until killed; prints
//                             "ack register PREFIX_n" and "ack result PREFIX_n SCORE" as soon as each
//                             write has returned
//   store FOLDER LOGIN SCORE DATE
//                             one result; prints "stored"
//
// Each line is flushed at once: what the test reads after a kill is exactly what was acknowledged.
// A DataError prints "error <kind as a number> <message>" and ends with exit code 1.
#include "core/accounts/accountstore.h"
#include "core/data/connectionstring.h"
#include "core/data/dataerror.h"
#include "core/data/programfolder.h"
#include "core/data/querycomponent.h"

#include <QCoreApplication>
#include <QStringList>

#include <cstdio>
#include <iostream>
#include <string>

namespace {
void say(const QString& line)
{
    std::fputs(line.toUtf8().constData(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

QString outcome(AccountStore::Registration r)
{
    switch (r) {
    case AccountStore::Registration::Added:
        return QStringLiteral("Added");
    case AccountStore::Registration::LoginTaken:
        return QStringLiteral("LoginTaken");
    case AccountStore::Registration::Refused:
        return QStringLiteral("Refused");
    }
    return QStringLiteral("?");
}

int registerLogins(AccountStore& store, const QStringList& logins)
{
    store.count(); // the file is open before the first start line
    say(QStringLiteral("ready"));
    for (const QString& login : logins) {
        std::string go;
        if (!std::getline(std::cin, go))
            return 3;
        const auto r = store.registerAccount(
            QStringLiteral("Гонкин"), QStringLiteral("Информатика"), QStringLiteral("2"), login, login);
        say(outcome(r) + QLatin1Char(' ') + login);
    }
    return 0;
}

constexpr int kResultsPerAccount = 25;

int loop(AccountStore& store, const QString& prefix)
{
    for (int n = 1;; ++n) {
        const QString login = prefix + QLatin1Char('_') + QString::number(n);
        const auto r = store.registerAccount(
            QStringLiteral("Петров %1").arg(n), QStringLiteral("Физика"), QStringLiteral("1"), login, login);
        if (r != AccountStore::Registration::Added) {
            say(QStringLiteral("unexpected ") + outcome(r) + QLatin1Char(' ') + login);
            return 2;
        }
        say(QStringLiteral("ack register ") + login);
        // Many quick writes for each slow hash, so that a kill often lands inside a write.
        for (int score = 1; score <= kResultsPerAccount; ++score) {
            store.storeResult(login, score, QStringLiteral("01.02.2025"));
            say(QStringLiteral("ack result %1 %2").arg(login).arg(score));
        }
    }
}
}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.size() < 3) {
        std::fputs(
            "usage: register FOLDER LOGIN... | loop FOLDER PREFIX | store FOLDER LOGIN SCORE DATE\n", stderr);
        return 64;
    }
    ProgramFolder::setPath(args.at(1));
    QueryComponent query;
    query.setConnectionString(ConnectionString::forUsers());
    AccountStore store(query);
    try {
        if (args.at(0) == QLatin1String("register"))
            return registerLogins(store, args.mid(2));
        if (args.at(0) == QLatin1String("loop"))
            return loop(store, args.at(2));
        if (args.at(0) == QLatin1String("store") && args.size() == 5) {
            store.storeResult(args.at(2), args.at(3).toInt(), args.at(4));
            say(QStringLiteral("stored"));
            return 0;
        }
    } catch (const DataError& e) {
        say(QStringLiteral("error %1 %2").arg(int(e.kind())).arg(e.message()));
        return 1;
    }
    std::fprintf(stderr, "unknown mode %s\n", qPrintable(args.at(0)));
    return 64;
}

// The results table for a teacher's scripts, as the results window exports it:
//   uchebnik-results export FILE.xlsx|FILE.csv [--search SURNAME]
// Reads User.mdb (and db1.mdb for the topics' pages) of the folder this command is in. A search keeps
// the accounts of that surname in any letter case, as the window's search does.
#include "core/accounts/accountstore.h"
#include "core/data/connectionstring.h"
#include "core/data/dataerror.h"
#include "core/data/querycomponent.h"
#include "core/results/resultsexport.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    const bool search = args.size() == 4 && args.at(2) == QLatin1String("--search");
    if (args.value(0) != QLatin1String("export") || (args.size() != 2 && !search)
        || !(ResultsExport::isXlsx(args.at(1)) || ResultsExport::isCsv(args.at(1)))) {
        std::fputs("usage: uchebnik-results export FILE.xlsx|FILE.csv [--search SURNAME]\n", stderr);
        return 2;
    }
    try {
        QueryComponent users;
        users.setConnectionString(ConnectionString::forUsers());
        QueryComponent bank;
        bank.setConnectionString(ConnectionString::forBank());
        AccountStore store(users);
        QVector<Account> accounts;
        if (search) {
            const int n = store.countSurname(args.at(3));
            if (n > 0)
                accounts = store.searchSurname(args.at(3), n);
        } else {
            const int n = store.count();
            if (n > 0)
                accounts = store.list(n);
        }
        ResultsExport::write(args.at(1), ResultsExport::collect(users, bank, accounts));
        std::printf("%s: записей: %d\n", qPrintable(args.at(1)), int(accounts.size()));
    } catch (const DataError& e) {
        std::fprintf(stderr, "uchebnik-results: %s\n", qPrintable(e.message()));
        return 1;
    }
    return 0;
}

#pragma once

#include "core/results/account.h"
#include "core/results/attempts.h"
#include "core/results/resultssource.h"
#include "core/results/statistics.h"

#include <QByteArray>
#include <QString>
#include <QVector>

class QueryComponent;

// The results table taken out of the program: a workbook of three sheets, or the accounts as CSV.
// No password or hash is ever written: Account does not carry one.
namespace ResultsExport {

struct Tables
{
    QVector<Account> accounts; // as shown: after a search, only the rows found
    QVector<Attempt> attempts; // of those accounts
    QVector<Statistics::QuestionRow> questions; // over every stored answer
};

// The attempts of the accounts and the statistics, from the teacher's source of results. Throws DataError.
Tables collect(ResultsSource& source, QVector<Account> accounts);
// The same from User.mdb, and db1.mdb for the pages when it can be read.
Tables collect(QueryComponent& users, QueryComponent& bank, QVector<Account> accounts);

// UTF-8 with a byte-order mark, ';' between fields, fields quoted as RFC 4180 says, CRLF line ends:
// a spreadsheet program set up for Russian opens it with Cyrillic intact.
QByteArray csv(const QVector<Account>& accounts);
// Writes by suffix, .xlsx or .csv, replacing path only once the new file is whole. Throws DataError.
void write(const QString& path, const Tables& tables);
// Accepted suffixes, lower case.
bool isXlsx(const QString& path);
bool isCsv(const QString& path);

}

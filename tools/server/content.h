#pragma once

#include "core/testing/bank.h"
#include "serverconnection.h"

#include <QStringList>

// What the administrator puts on the server beside the schema: the bank, the accounts of computers
// that ran alone, the test settings.
namespace Content {

// Questions from db1.mdb files (by the suffix .mdb) and bank source files, with their pages and
// explanations; each source file's report is printed. Throws DataError when a file cannot be read or nothing
// is left.
QVector<Question> readBank(const QStringList& files);
// Replaces the bank inside the caller's transaction; returns how many questions it held before.
int replaceBank(ServerConnection& server, const QVector<Question>& questions);

void loadBank(ServerConnection& server, const QStringList& files);
void importAccounts(ServerConnection& server, const QStringList& files);

// Either may be missing (-1); values out of range are refused before anything is written.
void setTest(ServerConnection& server, int questions, int minutes);
void status(ServerConnection& server);
}

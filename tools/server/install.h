#pragma once

#include "serverconnection.h"

#include <QString>

// The schema uchebnik on the server: made, brought up to date, and checked before any other command.
namespace Install {

struct Options
{
    QString studentRole = QStringLiteral("uchebnik_student");
    QString teacherRole = QStringLiteral("uchebnik_teacher");
    QString studentPasswordFile;
    QString teacherPasswordFile;
    QString bank; // empty: db1.mdb of the program folder
    bool upgrade = false;
};

// The version schema.sql sets, read from its row of uchebnik.meta.
int schemaVersion();

// Throws DataError unless the server holds the schema of this version: a command that feeds it must
// not write into a missing or older one.
void requireCurrent(ServerConnection& server);

// Creates or upgrades everything, in one transaction, and prints the [Store] section.
void init(ServerConnection& server, const Options& options, const ConnectionSettings& settings);

// Letters of the Latin alphabet, digits and '_', not starting with a digit or "pg_", at most 63.
bool isRoleName(const QString& name);
}

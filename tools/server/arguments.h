#pragma once

#include "core/data/dataerror.h"

#include <QHash>
#include <QSet>
#include <QStringList>

// A command line that cannot be run as written; the command then says how it is written.
class UsageError : public DataError
{
public:
    using DataError::DataError;
};

// uchebnik-server COMMAND [--option VALUE | --option=VALUE | --flag | FILE]...
struct Arguments
{
    QString command;
    QHash<QString, QString> options; // by name without the dashes
    QSet<QString> flags;
    QStringList files;

    QString option(const QString& name) const { return options.value(name); }
    bool has(const QString& name) const { return options.contains(name) || flags.contains(name); }

    // Throws UsageError for an unknown command or option, a missing value, or files where none go.
    static Arguments parse(const QStringList& args);
};

// How each command is written, for the help and for a mistake.
QString usageText();

/*
 * Resolves the program folder, either the one given to setPath or the executable's own, with a
 * slash appended when it lacks one.
 */
#include "core/data/programfolder.h"

#include "core/data/connections.h"

#include <QCoreApplication>
#include <QDir>

namespace {
QString& overridden()
{
    static QString folder;
    return folder;
}

QString withSlash(QString folder)
{
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder;
}
}

QString ProgramFolder::path()
{
    if (!overridden().isEmpty())
        return overridden();
    return withSlash(QCoreApplication::applicationDirPath());
}

void ProgramFolder::setPath(const QString& folder)
{
    // Connections kept for the files of another folder serve no more.
    Connections::closeAll();
    // An empty folder clears the override so path() falls back; cleanPath drops a trailing slash,
    // which withSlash then restores.
    overridden() = folder.isEmpty() ? QString() : withSlash(QDir::cleanPath(folder));
}

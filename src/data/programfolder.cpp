/*
 * Gives the folder the data files are looked up in, always with a trailing slash: the executable's
 * folder unless setPath chose another, and an empty folder restores that default.
 */
#include "programfolder.h"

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
    overridden() = folder.isEmpty() ? QString() : withSlash(QDir::cleanPath(folder));
}

/*
 * Builds the connection strings for the users and bank files in the program folder, and pulls the
 * file path back out of a connection string.
 */
#include "connectionstring.h"

#include "programfolder.h"

#include <QStringList>

QString ConnectionString::compose(const QString& programFolder, const char* fileText)
{
    return QString::fromUtf8(kProvider) + programFolder + QString::fromUtf8(fileText);
}

QString ConnectionString::forUsers()
{
    return compose(ProgramFolder::path(), kUserFile);
}

QString ConnectionString::forBank()
{
    return compose(ProgramFolder::path(), kBankFile);
}

QString ConnectionString::dataSource(const QString& connectionString)
{
    // Pieces are "Key=value" joined by ';'. A piece without '=' belongs to the value before it,
    // so a folder whose name holds ';' still comes back whole.
    const QStringList pieces = connectionString.split(QLatin1Char(';'));
    QString source;
    bool inSource = false;
    for (const QString& piece : pieces) {
        const int eq = piece.indexOf(QLatin1Char('='));
        if (eq > 0) {
            const QString key = piece.left(eq).trimmed();
            if (key.compare(QLatin1String("Data Source"), Qt::CaseInsensitive) == 0) {
                // A later Data Source replaces an earlier one. The key match ignores letter case
                // and surrounding spaces.
                source = piece.mid(eq + 1);
                inSource = true;
                continue;
            }
            // A piece with '=' whose key holds a slash is taken as part of the path, so «Data
            // Source=C:/a;b/x=1.db» yields «C:/a;b/x=1.db». Any other key ends the path.
            if (!key.contains(QLatin1Char('/')) && !key.contains(QLatin1Char('\\'))) {
                inSource = false;
                continue;
            }
        }
        if (inSource)
            source += QLatin1Char(';') + piece;
    }
    return source;
}

/*
 * Builds connection strings from kProvider, a folder and a file text, and reads the file path back
 * out of such a string.
 */
#include "core/data/connectionstring.h"

#include "core/data/programfolder.h"

QString ConnectionString::compose(const QString& programFolder, const char* fileText)
{
    // The folder is joined as it is, so it must end with its separator: "C:\Prog\" gives "…Data
    // Source=C:\Prog\User.mdb;Persist Security Info=False".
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
    static const QString key = QStringLiteral("Data Source=");
    static const QString tail = QStringLiteral(";Persist Security Info=");
    const int at = connectionString.indexOf(key, 0, Qt::CaseInsensitive);
    if (at < 0)
        return {};
    const QString rest = connectionString.mid(at + key.size());
    // The folder may hold ';' itself: the value runs up to the piece that always follows it.
    const int end = rest.lastIndexOf(tail, -1, Qt::CaseInsensitive);
    if (end >= 0)
        return rest.left(end);
    const int semicolon = rest.indexOf(QLatin1Char(';'));
    return semicolon < 0 ? rest : rest.left(semicolon);
}

// Makes the program folder's accounts and settings, each only where missing (the bank is uchebnik-bank's):
//   uchebnik-makedb users <User.mdb>            the accounts, only where the file is missing
//   uchebnik-makedb settings <uchebnik.ini>     the teacher settings, only where the file is missing
#include "core/accounts/passwordhash.h"
#include "core/accounts/teachersettings.h"
#include "core/data/dataerror.h"
#include "core/data/schema.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTextStream>

#include <cstdio>

namespace {
// Throws with the SQL text and the driver's error, so a failing statement is named in the message.
void exec(QSqlQuery& query, const QString& sql)
{
    if (!query.exec(sql))
        throw DataError(sql + QStringLiteral(": ") + query.lastError().text());
}

// Writes into a temporary file and renames it, so a failed build never leaves half a database.
template <class Fill>
void makeDatabase(const QString& target, const char* schema, Fill fill)
{
    // The temporary file is removed first, so that a leftover from an earlier failed run is not
    // opened with its tables already in place.
    const QString temp = target + QStringLiteral(".tmp");
    QFile::remove(temp);
    {
        // The named connection and the query live in this block, so both are gone before
        // removeDatabase below, as Qt requires for a connection to be removed cleanly.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("make"));
        db.setDatabaseName(temp);
        if (!db.open())
            throw DataError(db.lastError().text());
        QSqlQuery query(db);
        exec(query, QString::fromUtf8(schema));
        // The rows go in within one transaction, and only a successful commit lets the file go on
        // to replace the target.
        db.transaction();
        fill(query);
        if (!db.commit())
            throw DataError(db.lastError().text());
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("make"));
    // QFile::rename does not overwrite, so an existing target is removed first.
    QFile::remove(target);
    if (!QFile::rename(temp, target))
        throw DataError(QStringLiteral("cannot write ") + target);
}

void makeUsers(const QString& target)
{
    // An existing file is left as it is, so running the command again changes nothing and prints
    // nothing.
    if (QFileInfo::exists(target))
        return;
    makeDatabase(target, Schema::kUsers, [&](QSqlQuery& query) {
        // The single demonstration account is inserted with bound values. The course is text, and
        // the password column gets PasswordHash::make's result for demo.
        query.prepare(QStringLiteral("insert into users(fam, spec, kurs, log, pass) values(?, ?, ?, ?, ?)"));
        query.addBindValue(QStringLiteral("Демонстрационный"));
        query.addBindValue(QStringLiteral("Демонстрация"));
        query.addBindValue(QStringLiteral("1"));
        query.addBindValue(QStringLiteral("demo"));
        query.addBindValue(PasswordHash::make(QStringLiteral("demo")));
        if (!query.exec())
            throw DataError(query.lastError().text());
    });
    std::printf("%s: made with the demonstration account\n", qPrintable(target));
}

void makeSettings(const QString& target)
{
    if (QFileInfo::exists(target))
        return;
    // The same initial value serves as both the teacher's login and password.
    const QString value = QString::fromLatin1(TeacherSettings::kInitial);
    TeacherSettings::write(target, value, value);
    std::printf("%s: made with the default teacher login and password\n", qPrintable(target));
}
}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    try {
        // Exactly two arguments select a command. Anything else prints the usage and exits 2,
        // while a failure during making exits 1.
        if (args.size() == 2 && args[0] == QLatin1String("users"))
            makeUsers(args[1]);
        else if (args.size() == 2 && args[0] == QLatin1String("settings"))
            makeSettings(args[1]);
        else {
            std::fprintf(stderr, "usage: uchebnik-makedb users|settings FILE\n");
            return 2;
        }
    } catch (const DataError& e) {
        std::fprintf(stderr, "uchebnik-makedb: %s\n", qPrintable(e.message()));
        return 1;
    } catch (const PasswordHash::Failure& e) {
        std::fprintf(stderr, "uchebnik-makedb: %s\n", qPrintable(e.message()));
        return 1;
    }
    return 0;
}

/*
 * Builds and inspects the SQLite files of a temporary program folder for tests. The constructor
 * creates the folder and points ProgramFolder at it, and the destructor clears that path. Every
 * database access goes through withDatabase, which opens a connection under a new name, runs one
 * body and removes the connection. Statements go through run, which prepares the SQL, binds the
 * values by position and executes it. Any failure stops the whole test run with qFatal instead of
 * failing one case.
 */
#include "support/programfolderfixture.h"

#include "core/accounts/passwordhash.h"
#include "core/accounts/teachersettings.h"
#include "core/data/dataerror.h"
#include "core/data/programfolder.h"
#include "core/data/schema.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QUuid>

#include <algorithm>

namespace {
// Opens path only while body runs. With mustExist, a missing file stops the run at once, because
// opening a missing path with QSQLITE creates a new empty file, and the later query would then
// fail on a missing table instead.
template <class Body>
void withDatabase(const QString& path, bool mustExist, Body body)
{
    if (mustExist && !QFile::exists(path))
        qFatal("fixture: missing %s", qPrintable(path));
    // A new UUID for each call keeps this connection from clashing with any other named connection
    // in the process.
    const QString name = QUuid::createUuid().toString();
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        if (!db.open())
            qFatal("fixture: %s", qPrintable(db.lastError().text()));
        body(db);
        db.close();
    }
    // Called after the inner block has destroyed db, because removing a connection while a handle
    // to it is still alive leaves it in use.
    QSqlDatabase::removeDatabase(name);
}

// Values bind to the ? placeholders in list order. The returned query sits before its first row,
// so callers step through it with next().
QSqlQuery run(QSqlDatabase& db, const QString& sql, const QVariantList& params)
{
    QSqlQuery query(db);
    if (!query.prepare(sql))
        qFatal("fixture: %s: %s", qPrintable(sql), qPrintable(query.lastError().text()));
    for (const QVariant& p : params)
        query.addBindValue(p);
    if (!query.exec())
        qFatal("fixture: %s: %s", qPrintable(sql), qPrintable(query.lastError().text()));
    return query;
}
}

// The blank and the Cyrillic letters in the folder name make each test go through paths that need
// quoting and Unicode handling. setPath is static, so the path holds for the whole process until
// the destructor clears it.
ProgramFolderFixture::ProgramFolderFixture()
{
    const QString folder = m_dir.path() + QStringLiteral("/Мой учебник");
    QDir().mkpath(folder);
    m_path = folder + QLatin1Char('/');
    ProgramFolder::setPath(m_path);
}

ProgramFolderFixture::~ProgramFolderFixture()
{
    ProgramFolder::setPath(QString());
}

void ProgramFolderFixture::makeUsers()
{
    // The old file is removed so the schema always runs on a new empty file; mustExist is false so
    // SQLite may create it.
    remove(QStringLiteral("User.mdb"));
    withDatabase(file(QStringLiteral("User.mdb")), false,
        [](QSqlDatabase& db) { run(db, QString::fromUtf8(Schema::kUsers), {}); });
}

void ProgramFolderFixture::makeSettings()
{
    // The same initial value serves as both the login and the password.
    const QString initial = QString::fromLatin1(TeacherSettings::kInitial);
    TeacherSettings::write(file(QString::fromLatin1(TeacherSettings::kFileName)), initial, initial);
}

void ProgramFolderFixture::makeReadyFolder()
{
    // makeUsers must run first, because addAccount opens User.mdb with mustExist and stops the run
    // if it is absent.
    makeUsers();
    makeSettings();
    addAccount(QStringLiteral("Демонстрационный"), QStringLiteral("Демонстрация"), QStringLiteral("1"),
        QStringLiteral("demo"), QStringLiteral("demo"));
    makeBank(numberedBank(45));
}

void ProgramFolderFixture::makeBank(const QVector<Question>& bank)
{
    // As in makeUsers, the schema needs a new file.
    remove(QStringLiteral("db1.mdb"));
    withDatabase(file(QStringLiteral("db1.mdb")), false, [&](QSqlDatabase& db) {
        run(db, QString::fromUtf8(Schema::kTest), {});
        db.transaction();
        for (const Question& row : bank)
            run(db, QStringLiteral("insert into test(vopros, var, otvet) values(?, ?, ?)"),
                { row.text, row.options, row.answer });
        // Explanations beside test, as the build writes them; question i has the id i + 1.
        if (std::any_of(
                bank.cbegin(), bank.cend(), [](const Question& q) { return !q.explanation.isEmpty(); })) {
            run(db, QString::fromUtf8(Schema::kExplanations), {});
            for (int i = 0; i < bank.size(); ++i) {
                // Questions without an explanation get no row, so ids in explanations can skip
                // numbers. For example, in a bank of three where only the third question is
                // explained, one row is written, with question 3.
                if (!bank.at(i).explanation.isEmpty())
                    run(db, QStringLiteral("insert into explanations(question, text) values(?, ?)"),
                        { i + 1, bank.at(i).explanation });
            }
        }
        db.commit();
    });
}

QVector<Question> ProgramFolderFixture::numberedBank(int n)
{
    QVector<Question> bank;
    for (int i = 0; i < n; ++i) {
        // Every question lists all five letters, so each answer is one of them; for example, i = 7
        // gives "Вопрос 7" with answer "C".
        bank.append({ QStringLiteral("Вопрос %1").arg(i), QStringLiteral("A) a\nB) b\nC) c\nD) d\nE) e"),
            QString(QLatin1Char("ABCDE"[i % 5])) });
    }
    return bank;
}

qint64 ProgramFolderFixture::addAccount(const QString& fam, const QString& spec, const QString& kurs,
    const QString& login, const QString& password, const QVariant& bal, const QVariant& dat)
{
    qint64 id = 0;
    withDatabase(file(QStringLiteral("User.mdb")), true, [&](QSqlDatabase& db) {
        QSqlQuery q = run(db,
            QStringLiteral(
                "insert into users(fam, spec, kurs, log, pass, bal, dat) values(?, ?, ?, ?, ?, ?, ?)"),
            { fam, spec, kurs, login, PasswordHash::make(password), bal, dat });
        // withDatabase stops the run on any failure, so id is always the inserted row's id here
        // and never the 0 it starts as.
        id = q.lastInsertId().toLongLong();
    });
    return id;
}

QVariant ProgramFolderFixture::scalar(
    const QString& fileName, const QString& sql, const QVariantList& params) const
{
    // Only the first column of the first row is read. With no row at all, an invalid QVariant is
    // returned.
    QVariant value;
    withDatabase(file(fileName), true, [&](QSqlDatabase& db) {
        QSqlQuery q = run(db, sql, params);
        if (q.next())
            value = q.value(0);
    });
    return value;
}

QList<QVariantList> ProgramFolderFixture::rows(
    const QString& fileName, const QString& sql, const QVariantList& params) const
{
    QList<QVariantList> result;
    withDatabase(file(fileName), true, [&](QSqlDatabase& db) {
        QSqlQuery q = run(db, sql, params);
        while (q.next()) {
            QVariantList row;
            for (int c = 0; c < q.record().count(); ++c)
                row.append(q.value(c));
            result.append(row);
        }
    });
    return result;
}

void ProgramFolderFixture::exec(const QString& fileName, const QString& sql, const QVariantList& params) const
{
    withDatabase(file(fileName), true, [&](QSqlDatabase& db) { run(db, sql, params); });
}

void ProgramFolderFixture::remove(const QString& fileName) const
{
    // A missing file is not an error here, so remove also serves as "make sure it is absent".
    QFile::remove(file(fileName));
}

void ProgramFolderFixture::writeText(const QString& fileName, const QByteArray& text) const
{
    QFile f(file(fileName));
    // WriteOnly truncates an existing file, so the text replaces it whole.
    if (!f.open(QIODevice::WriteOnly))
        qFatal("fixture: cannot write %s", qPrintable(fileName));
    f.write(text);
}

void ProgramFolderFixture::copyPages() const
{
    const QString source = qEnvironmentVariable("UCHEBNIK_SOURCE_DIR") + QStringLiteral("/content/html");
    QDirIterator it(source, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString from = it.next();
        // Pages keep their layout relative to content/html. Each target folder is created first,
        // since QFile::copy does not create folders and does not overwrite an existing file.
        const QString to = m_path + QStringLiteral("html/") + QDir(source).relativeFilePath(from);
        QDir().mkpath(QFileInfo(to).path());
        QFile::copy(from, to);
    }
}

QString dataFailureOf(const std::function<void()>& action)
{
    return dataFailureKindOf(action).second;
}

// Only DataError is caught, so any other exception reaches the test. An action that returns
// normally yields Other with an empty message.
std::pair<DataError::Kind, QString> dataFailureKindOf(const std::function<void()>& action)
{
    try {
        action();
    } catch (const DataError& e) {
        return { e.kind(), e.message() };
    }
    return { DataError::Kind::Other, QString() };
}

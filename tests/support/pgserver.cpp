/*
 * Gives each test its own database on a shared PostgreSQL cluster. The cluster's settings are read
 * once per process from the file named by UCHEBNIK_PG_ENV, and a superuser maintenance connection
 * over the socket creates and drops the databases. PgDatabase creates a uniquely named database on
 * construction and records each connection it opens. On destruction it closes those connections,
 * drops the database with force and drops every role whose name starts with the database name and
 * an underscore. All SQL goes through one helper that aborts the run on any error.
 */
#include "support/pgserver.h"

#include <QFile>
#include <QProcess>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QUuid>

namespace {
// Undoes the shell quoting pgcluster.sh writes: 'text' with '\'' for a quote inside.
QString unquoted(const QString& value)
{
    // Unquoted values come back untouched, backslashes included.
    if (!value.startsWith(QLatin1Char('\'')))
        return value;
    QString result;
    bool inside = false;
    // Quotes toggle inside and are dropped; outside them a backslash takes the next character
    // literally, so 'it'\''s' yields it's.
    for (int i = 0; i < value.size(); ++i) {
        const QChar c = value.at(i);
        if (c == QLatin1Char('\''))
            inside = !inside;
        else if (c == QLatin1Char('\\') && !inside && i + 1 < value.size())
            result += value.at(++i);
        else
            result += c;
    }
    return result;
}

PgCluster readCluster()
{
    const QString path = qEnvironmentVariable("UCHEBNIK_PG_ENV");
    if (path.isEmpty())
        qFatal("UCHEBNIK_PG_ENV is not set: run the server tests through ctest, whose pg_start test starts "
               "the cluster");
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        qFatal("%s is missing: the pg_start test did not start the cluster", qPrintable(path));
    QHash<QString, QString> values;
    for (const QByteArray& line : file.readAll().split('\n')) {
        const QString text = QString::fromUtf8(line);
        const qsizetype eq = text.indexOf(QLatin1Char('='));
        // Lines without "=" or starting with it are skipped; a key given twice keeps its last
        // value.
        if (eq > 0)
            values.insert(text.left(eq), unquoted(text.mid(eq + 1)));
    }
    PgCluster cluster;
    cluster.socket = values.value(QStringLiteral("UCHEBNIK_PG_SOCKET"));
    // Only the host has a default; socket, port and superuser are required below, while the
    // password and root certificate may stay empty.
    cluster.host = values.value(QStringLiteral("UCHEBNIK_PG_HOST"), QStringLiteral("127.0.0.1"));
    cluster.port = values.value(QStringLiteral("UCHEBNIK_PG_PORT")).toInt();
    cluster.superuser = values.value(QStringLiteral("UCHEBNIK_PG_SUPERUSER"));
    cluster.superPassword = values.value(QStringLiteral("UCHEBNIK_PG_SUPERPASSWORD"));
    cluster.rootCert = values.value(QStringLiteral("UCHEBNIK_PG_ROOTCERT"));
    // A port that is not a number reads as 0 and so is rejected here too.
    if (cluster.socket.isEmpty() || cluster.port <= 0 || cluster.superuser.isEmpty())
        qFatal("%s does not name the socket, the port and the superuser", qPrintable(path));
    return cluster;
}

QSqlDatabase open(const QString& connection, const QString& host, int port, const QString& database,
    const QString& user, const QString& password, const QString& options)
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), connection);
    db.setHostName(host);
    db.setPort(port);
    db.setDatabaseName(database);
    db.setUserName(user);
    db.setPassword(password);
    db.setConnectOptions(options);
    // A failed open is not reported here: callers check isOpen, except connect, which hands the
    // closed database back to the test.
    db.open();
    return db;
}

// The cluster's own database, from which the test databases are made and dropped.
QSqlDatabase maintenance()
{
    const QString name = QStringLiteral("pg maintenance");
    // The maintenance connection is opened once per process and reused by name.
    if (QSqlDatabase::contains(name))
        return QSqlDatabase::database(name);
    const PgCluster& c = PgCluster::get();
    // The socket path goes in as the host name, which libpq takes as a socket directory; no
    // password is sent.
    QSqlDatabase db = open(name, c.socket, c.port, QStringLiteral("postgres"), c.superuser, {}, {});
    if (!db.isOpen())
        qFatal("cannot reach the test cluster: %s", qPrintable(db.lastError().text()));
    return db;
}

QSqlQuery run(QSqlDatabase db, const QString& sql, const QVariantList& params)
{
    QSqlQuery query(db);
    // Without parameters the SQL runs directly; with them it is prepared and the values bound to
    // the "?" marks in order.
    bool ok = params.isEmpty() ? query.exec(sql) : query.prepare(sql);
    if (ok && !params.isEmpty()) {
        for (const QVariant& p : params)
            query.addBindValue(p);
        ok = query.exec();
    }
    if (!ok)
        qFatal("%s: %s", qPrintable(sql), qPrintable(query.lastError().text()));
    return query;
}

QString quoted(const QString& identifier)
{
    // Database and role names cannot be bound as parameters, so they are escaped as identifiers
    // instead.
    return maintenance().driver()->escapeIdentifier(identifier, QSqlDriver::TableName);
}
}

const PgCluster& PgCluster::get()
{
    // The function-local static reads the file only on first use; a broken file aborts at the
    // first test that needs the cluster.
    static const PgCluster cluster = readCluster();
    return cluster;
}

PgDatabase::PgDatabase()
    : m_name(QStringLiteral("t_") + QUuid::createUuid().toString(QUuid::Id128))
{
    run(maintenance(), QStringLiteral("create database ") + quoted(m_name), {});
}

PgDatabase::~PgDatabase()
{
    // Tracked connections are closed and removed from Qt's registry first, so none of them keeps
    // the database open.
    for (const QString& connection : std::as_const(m_connections)) {
        QSqlDatabase::database(connection, false).close();
        QSqlDatabase::removeDatabase(connection);
    }
    // The command under test may have left a session behind; force ends it.
    run(maintenance(), QStringLiteral("drop database if exists %1 with (force)").arg(quoted(m_name)), {});
    // Roles belong to the cluster and outlive the dropped database, so those named with this
    // database's prefix are found and dropped one by one.
    QSqlQuery roles = run(maintenance(),
        QStringLiteral("select rolname from pg_roles where starts_with(rolname, ?)"), { m_name + '_' });
    // The names are collected before any drop runs on the same maintenance connection.
    QStringList names;
    while (roles.next())
        names.append(roles.value(0).toString());
    for (const QString& role : std::as_const(names))
        run(maintenance(), QStringLiteral("drop role ") + quoted(role), {});
}

QSqlDatabase PgDatabase::superuser()
{
    // One superuser connection per database, named after it and reused once open.
    const QString connection = m_name + QStringLiteral(" superuser");
    if (QSqlDatabase::contains(connection))
        return QSqlDatabase::database(connection);
    const PgCluster& c = PgCluster::get();
    // The name is recorded before opening, so the destructor removes it even when the open fails.
    m_connections.append(connection);
    QSqlDatabase db = open(connection, c.socket, c.port, m_name, c.superuser, {}, {});
    if (!db.isOpen())
        qFatal("cannot open %s as the superuser: %s", qPrintable(m_name), qPrintable(db.lastError().text()));
    return db;
}

QSqlDatabase PgDatabase::connect(
    const QString& role, const QString& password, const QString& sslMode, const QString& host, int port)
{
    const PgCluster& c = PgCluster::get();
    // A fresh name per call lets several sessions, under different roles, stay open side by side.
    const QString connection = QUuid::createUuid().toString();
    m_connections.append(connection);
    QString options = QStringLiteral("sslmode=") + sslMode;
    // Only the verify modes need the root certificate: "verify-full" gives
    // "sslmode=verify-full;sslrootcert=" followed by the cluster's rootCert.
    if (sslMode.startsWith(QLatin1String("verify")))
        options += QStringLiteral(";sslrootcert=") + c.rootCert;
    // An empty host or a port of zero or less falls back to the cluster's TCP host and port.
    return open(connection, host.isEmpty() ? c.host : host, port > 0 ? port : c.port, m_name, role, password,
        options);
}

void PgDatabase::reconnect()
{
    // Dropping both cached connections makes the next superuser() or maintenance() call open a new
    // session.
    for (const QString& connection :
        { m_name + QStringLiteral(" superuser"), QStringLiteral("pg maintenance") }) {
        if (QSqlDatabase::contains(connection)) {
            QSqlDatabase::database(connection, false).close();
            QSqlDatabase::removeDatabase(connection);
        }
    }
}

void PgDatabase::exec(const QString& sql, const QVariantList& params)
{
    run(superuser(), sql, params);
}

QVariant PgDatabase::scalar(const QString& sql, const QVariantList& params)
{
    QSqlQuery query = run(superuser(), sql, params);
    // A query that returns no row gives an invalid QVariant.
    return query.next() ? query.value(0) : QVariant();
}

QList<QVariantList> PgDatabase::rows(const QString& sql, const QVariantList& params)
{
    QSqlQuery query = run(superuser(), sql, params);
    QList<QVariantList> result;
    while (query.next()) {
        QVariantList row;
        for (int i = 0; i < query.record().count(); ++i)
            row.append(query.value(i));
        result.append(row);
    }
    return result;
}

QProcessEnvironment PgDatabase::socketEnvironment() const
{
    const PgCluster& c = PgCluster::get();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // These are removed so that nothing inherited from the caller's environment overrides the
    // connection settings set below.
    for (const char* name : { "PGPASSWORD", "PGSSLMODE", "PGSERVICE", "PGOPTIONS", "PGCONNECT_TIMEOUT" })
        env.remove(QString::fromLatin1(name));
    env.insert(QStringLiteral("PGHOST"), c.socket);
    env.insert(QStringLiteral("PGPORT"), QString::number(c.port));
    env.insert(QStringLiteral("PGUSER"), c.superuser);
    env.insert(QStringLiteral("PGDATABASE"), m_name);
    return env;
}

QProcessEnvironment PgDatabase::tcpEnvironment() const
{
    const PgCluster& c = PgCluster::get();
    // Starts from the socket environment and swaps the host for the TCP one, adding the superuser
    // password and requiring SSL.
    QProcessEnvironment env = socketEnvironment();
    env.insert(QStringLiteral("PGHOST"), c.host);
    env.insert(QStringLiteral("PGPASSWORD"), c.superPassword);
    env.insert(QStringLiteral("PGSSLMODE"), QStringLiteral("require"));
    return env;
}

ToolRun runServerTool(const QStringList& args, const QProcessEnvironment& env, const QByteArray& input)
{
    QProcess tool;
    tool.setProcessEnvironment(env);
    tool.start(qEnvironmentVariable("UCHEBNIK_PROGRAM_DIR") + QStringLiteral("/uchebnik-server"), args);
    ToolRun result;
    // A tool that does not start within ten seconds yields the ToolRun as default-constructed.
    if (!tool.waitForStarted(10000))
        return result;
    tool.write(input);
    // Closing the write channel gives the tool end of input after the given bytes.
    tool.closeWriteChannel();
    // After two minutes the tool is killed and reaped, and the default ToolRun is returned.
    if (!tool.waitForFinished(120000)) {
        tool.kill();
        tool.waitForFinished();
        return result;
    }
    // A crash reports -1 instead of an exit code.
    result.exitCode = tool.exitStatus() == QProcess::NormalExit ? tool.exitCode() : -1;
    result.out = QString::fromUtf8(tool.readAllStandardOutput());
    result.err = QString::fromUtf8(tool.readAllStandardError());
    return result;
}

QString sqlStateOf(QSqlDatabase& db, const QString& sql)
{
    QSqlQuery query(db);
    if (query.exec(sql))
        return QStringLiteral("no error");
    // Success yields the text "no error"; a failure yields the SQLSTATE code the server reported.
    return query.lastError().nativeErrorCode();
}

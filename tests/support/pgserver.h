#pragma once

#include <QProcessEnvironment>
#include <QSqlDatabase>
#include <QStringList>
#include <QVariant>

// The throwaway PostgreSQL cluster of the server tests (tests/server/pgcluster.sh), as its env file
// tells. Read once; when UCHEBNIK_PG_ENV is unset or its file missing, the test run stops: a server
// test that could not run must fail, never pass as skipped.
struct PgCluster
{
    QString socket; // the folder of the Unix socket
    QString host; // the TCP address
    int port = 0;
    QString superuser;
    QString superPassword; // the superuser's password over TCP; the socket asks none
    QString rootCert; // the server's self-signed certificate, for verify-full

    static const PgCluster& get();
};

// What a run of a command printed and how it ended.
struct ToolRun
{
    int exitCode = -1; // -1: it crashed or did not finish
    QString out;
    QString err;
};

// A fresh database of the cluster for one test case; dropped with it, together with every role named
// from it (roleName). Roles belong to the whole cluster, so tests that run side by side name their own.
class PgDatabase
{
public:
    PgDatabase();
    ~PgDatabase();
    PgDatabase(const PgDatabase&) = delete;
    PgDatabase& operator=(const PgDatabase&) = delete;

    QString name() const { return m_name; }
    QString roleName(const QString& suffix) const { return m_name + QLatin1Char('_') + suffix; }

    // The superuser through the socket; open, or the test run stops.
    QSqlDatabase superuser();
    // Forgets the superuser's connections, which a restart of the server has broken.
    void reconnect();
    // A role over TCP with TLS. It may have failed to open: the caller looks at isOpen() and lastError().
    QSqlDatabase connect(const QString& role, const QString& password,
        const QString& sslMode = QStringLiteral("require"), const QString& host = {}, int port = 0);

    // Plain statements as the superuser, for making a case and checking what was stored; a failing
    // statement stops the test run.
    void exec(const QString& sql, const QVariantList& params = {});
    QVariant scalar(const QString& sql, const QVariantList& params = {});
    QList<QVariantList> rows(const QString& sql, const QVariantList& params = {});

    // libpq's variables that point uchebnik-server at this database as the superuser: through the
    // socket, or over TCP with the password and sslmode=require.
    QProcessEnvironment socketEnvironment() const;
    QProcessEnvironment tcpEnvironment() const;

private:
    QString m_name;
    QStringList m_connections;
};

// Runs uchebnik-server of the program folder with the environment given; input goes to its stdin.
ToolRun runServerTool(const QStringList& args, const QProcessEnvironment& env, const QByteArray& input = {});

// The SQLSTATE of a failed statement as the driver reports it ("42501" for a missing right).
QString sqlStateOf(QSqlDatabase& db, const QString& sql);

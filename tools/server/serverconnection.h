#pragma once

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariantList>

// Where the administrator connects: what is not given here comes from libpq's own variables
// (PGHOST, PGPORT, PGUSER, PGDATABASE, PGPASSWORD, PGSSLMODE) and defaults.
struct ConnectionSettings
{
    QString host;
    int port = -1;
    QString user;
    QString database;

    // The host as libpq takes it: the option, else PGHOST; empty for its default socket.
    QString effectiveHost() const;
};

// One connection of the command to the server through Qt's PostgreSQL driver. Every failure becomes
// a DataError with a Russian message; a missing right says so.
class ServerConnection
{
public:
    // Throws DataError when the server cannot be reached or refuses the login.
    explicit ServerConnection(const ConnectionSettings& settings);
    ~ServerConnection();
    ServerConnection(const ServerConnection&) = delete;
    ServerConnection& operator=(const ServerConnection&) = delete;

    QSqlQuery exec(const QString& sql, const QVariantList& params = {});
    QVariant scalar(const QString& sql, const QVariantList& params = {});
    // A statement run many times with different values.
    QSqlQuery prepare(const QString& sql);
    void exec(QSqlQuery& prepared, const QVariantList& params);
    QString quoted(const QString& identifier) const;

    // A command writes in one transaction: all of it, or nothing when it throws before commit().
    void begin();
    void commit();

private:
    QSqlDatabase database() const;

    QString m_name;
    bool m_inTransaction = false;
};

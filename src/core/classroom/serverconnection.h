#pragma once

#include "core/classroom/storesettings.h"

#include <QString>
#include <QVariant>
#include <QVector>

// One connection to the classroom server for the run, under one role, opened at the first call and
// opened again after it breaks: a server restarted between two actions is found again by the next.
// Every call is one statement and so one transaction on the server.
class ServerConnection
{
public:
    using Row = QVector<QVariant>;

    // The student computer's connection, with the role of the settings file.
    static ServerConnection& student();
    // The teacher's, with the role typed at the teacher's sign-in.
    static ServerConnection& teacher();

    explicit ServerConnection(const QString& name);
    ~ServerConnection();
    ServerConnection(const ServerConnection&) = delete;
    ServerConnection& operator=(const ServerConnection&) = delete;

    // Takes the server and role to use from now on; a connection to another one is closed.
    void use(const StoreSettings& settings);
    const StoreSettings& settings() const { return m_settings; }
    // Opens the connection now. False when the server refused the role or its password; a server that
    // cannot be reached throws DataError.
    bool signIn();
    // Runs a statement with positional parameters and reads every row. Throws DataError.
    QVector<Row> call(const QString& statement, const QVariantList& parameters = {});
    void close();
    bool isOpen() const;

private:
    void open();

    QString m_name;
    StoreSettings m_settings;
};

#pragma once

#include <QString>

// Where the program keeps its data: the two files of the program folder, or a PostgreSQL server
// shared by a classroom, named by the section [Store] of uchebnik.ini.
struct StoreSettings
{
    QString host; // a name, an address, or the folder of a Unix socket ("/…")
    int port = 5432;
    QString database;
    QString user;
    QString password;
    QString sslMode; // "require" over TCP unless set; nothing for a socket

    // Without the section, or without Host, the two files are used.
    bool isServer() const { return !host.isEmpty(); }
    bool isSocket() const { return host.startsWith(QLatin1Char('/')); }
    bool operator==(const StoreSettings&) const = default;
    // "host:port" for messages.
    QString place() const;

    // Read from the settings file; a missing file or section gives the files.
    static StoreSettings read(const QString& file);
    // uchebnik.ini of the program folder, read at each call so that a changed file holds at once.
    static StoreSettings forProgram();
};

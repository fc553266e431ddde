/*
 * Reads the [Store] section of the settings file into StoreSettings, only for a file
 * TeacherSettings accepts; texts are trimmed and the port is checked.
 */
#include "core/classroom/storesettings.h"

#include "core/accounts/teachersettings.h"

#include <QSettings>

QString StoreSettings::place() const
{
    return QStringLiteral("%1:%2").arg(host).arg(port);
}

StoreSettings StoreSettings::read(const QString& file)
{
    StoreSettings s;
    // A file of a student's own making must not send the computer's sign-ins to another server.
    if (!TeacherSettings::isTrusted(file))
        return s;
    QSettings ini(file, QSettings::IniFormat);
    ini.beginGroup(QStringLiteral("Store"));
    s.host = ini.value(QStringLiteral("Host")).toString().trimmed();
    bool ok = false;
    // A port that is not a number or lies outside 1..65535, such as "abc" or "70000", keeps the
    // default 5432.
    const int port = ini.value(QStringLiteral("Port")).toString().trimmed().toInt(&ok);
    if (ok && port > 0 && port < 65536)
        s.port = port;
    s.database = ini.value(QStringLiteral("Database")).toString().trimmed();
    s.user = ini.value(QStringLiteral("User")).toString().trimmed();
    // The password is left untrimmed, so leading or trailing spaces stay part of it.
    s.password = ini.value(QStringLiteral("Password")).toString();
    s.sslMode = ini.value(QStringLiteral("SslMode")).toString().trimmed();
    // A Unix socket gets no default mode.
    if (s.sslMode.isEmpty() && !s.isSocket())
        s.sslMode = QStringLiteral("require");
    return s;
}

StoreSettings StoreSettings::forProgram()
{
    return read(TeacherSettings::filePath());
}

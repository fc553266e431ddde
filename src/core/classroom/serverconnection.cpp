/*
 * Keeps two named PostgreSQL connections, one for the student role and one for the teacher's, each
 * made on first use and closed by a Qt post routine before the application is gone. use records
 * the settings and drops an open connection when they change. open connects lazily and, on
 * failure, pings the server through libpq to tell a refusal from a server out of reach. call opens
 * if needed, runs one prepared statement with positional parameters and returns all rows. Errors
 * become DataError kinds: a lost connection is closed and reported as CannotOpen, a missing
 * privilege as NoRight.
 */
#include "core/classroom/serverconnection.h"

#include "core/data/dataerror.h"

#include <QCoreApplication>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <QHash>

#include <libpq-fe.h>

namespace {
constexpr auto kDriver = "QPSQL";

// The server's or the driver's own words on one line, without the empty "()" of a missing code.
QString reasonOf(const QSqlError& error)
{
    QString text = error.databaseText().trimmed();
    if (text.endsWith(QLatin1String("()")))
        text.chop(2);
    text = text.simplified();
    return text.isEmpty() ? error.driverText().simplified() : text;
}

QString quoted(const QString& value)
{
    QString v = value;
    // Backslashes and single quotes are escaped for a libpq connection string, so O'Neil becomes
    // 'O\'Neil'.
    v.replace(QLatin1Char('\\'), QLatin1String("\\\\")).replace(QLatin1Char('\''), QLatin1String("\\'"));
    return QLatin1Char('\'') + v + QLatin1Char('\'');
}

// libpq's connection string for the same server, to ask it whether it answers at all.
QByteArray pingString(const StoreSettings& s)
{
    // connect_timeout is in seconds, the same as for the Qt connection.
    QString conninfo = QStringLiteral("host=%1 port=%2 connect_timeout=5").arg(quoted(s.host)).arg(s.port);
    if (!s.database.isEmpty())
        conninfo += QStringLiteral(" dbname=") + quoted(s.database);
    if (!s.sslMode.isEmpty())
        conninfo += QStringLiteral(" sslmode=") + quoted(s.sslMode);
    return conninfo.toUtf8();
}

// A statement error without a code of the server, or of the classes of a lost connection or a
// server shutting down: the connection is gone, not the statement wrong.
bool connectionLost(const QSqlError& error)
{
    const QString code = error.nativeErrorCode();
    return code.isEmpty() || code.startsWith(QLatin1String("08")) || code.startsWith(QLatin1String("57P"));
}
}

namespace {
// Closed while the application still stands: the driver must not outlive it.
void closeBoth()
{
    ServerConnection::student().close();
    ServerConnection::teacher().close();
}

ServerConnection& kept(const QString& name)
{
    static const bool registered = [] {
        // The lambda runs once, so closeBoth is registered only once however many connections are
        // made.
        qAddPostRoutine(&closeBoth);
        return true;
    }();
    Q_UNUSED(registered);
    // Never destroyed: closeBoth has closed them by then.
    static QHash<QString, ServerConnection*> connections;
    // The reference lets a new connection be stored under its name on first use.
    ServerConnection*& c = connections[name];
    if (!c)
        c = new ServerConnection(name);
    return *c;
}
}

ServerConnection& ServerConnection::student()
{
    return kept(QStringLiteral("uchebnik-classroom-student"));
}

ServerConnection& ServerConnection::teacher()
{
    return kept(QStringLiteral("uchebnik-classroom-teacher"));
}

ServerConnection::ServerConnection(const QString& name)
    : m_name(name)
{
}

ServerConnection::~ServerConnection()
{
    close();
}

void ServerConnection::use(const StoreSettings& settings)
{
    // The same settings keep an open connection; changed ones close it so the next open uses them.
    if (settings != m_settings)
        close();
    m_settings = settings;
}

void ServerConnection::close()
{
    if (!QSqlDatabase::contains(m_name))
        return;
    {
        // The handle must be gone before removeDatabase, or Qt reports the connection as still in
        // use.
        QSqlDatabase db = QSqlDatabase::database(m_name, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(m_name);
}

bool ServerConnection::isOpen() const
{
    return QSqlDatabase::contains(m_name) && QSqlDatabase::database(m_name, false).isOpen();
}

bool ServerConnection::signIn()
{
    // Closing first makes every sign-in authenticate again with the current settings.
    close();
    try {
        open();
    } catch (const DataError& e) {
        // Only a refused role or password becomes false; a server out of reach is rethrown.
        if (e.kind() == DataError::Kind::Refused)
            return false;
        throw;
    }
    return true;
}

void ServerConnection::open()
{
    if (isOpen())
        return;
    if (!QSqlDatabase::isDriverAvailable(QString::fromLatin1(kDriver)))
        throw DataError(QStringLiteral("Не установлен драйвер PostgreSQL для Qt (пакет libqt6sql6-psql): "
                                       "без него нельзя работать с сервером базы данных %1")
                            .arg(m_settings.place()),
            DataError::Kind::CannotOpen);
    // A name already registered is reused; the settings are applied anew either way.
    QSqlDatabase db = QSqlDatabase::contains(m_name)
        ? QSqlDatabase::database(m_name, false)
        : QSqlDatabase::addDatabase(QString::fromLatin1(kDriver), m_name);
    db.setHostName(m_settings.host);
    db.setPort(m_settings.port);
    db.setDatabaseName(m_settings.database);
    db.setUserName(m_settings.user);
    db.setPassword(m_settings.password);
    // The Qt PostgreSQL driver takes its options separated by semicolons.
    QString options = QStringLiteral("connect_timeout=5");
    if (!m_settings.sslMode.isEmpty())
        options += QStringLiteral(";sslmode=") + m_settings.sslMode;
    db.setConnectOptions(options);
    if (db.open())
        return;

    const QString reason = reasonOf(db.lastError());
    db.close();
    // The driver gives no code for a failed connection: whether the server answers at all tells a
    // server out of reach from one that refused the role or its password.
    const PGPing ping = PQping(pingString(m_settings).constData());
    // The server answers pings, so the failure was its refusal of the role or its password.
    if (ping == PQPING_OK)
        throw DataError(QStringLiteral("Сервер базы данных %1 не принял пользователя «%2»: %3")
                            .arg(m_settings.place(), m_settings.user, reason),
            DataError::Kind::Refused);
    throw DataError(QStringLiteral("Нет связи с сервером базы данных %1: %2").arg(m_settings.place(), reason),
        DataError::Kind::CannotOpen);
}

QVector<ServerConnection::Row> ServerConnection::call(
    const QString& statement, const QVariantList& parameters)
{
    open();
    QSqlQuery query(QSqlDatabase::database(m_name, false));
    // Forward-only reading, since the rows are read once and in order.
    query.setForwardOnly(true);
    QVector<Row> rows;
    // Parameters are bound by position to the statement's question marks, and only after preparing
    // succeeds.
    const bool done = query.prepare(statement) && [&] {
        for (int i = 0; i < parameters.size(); ++i)
            query.bindValue(i, parameters.at(i));
        return query.exec();
    }();
    if (!done) {
        const QSqlError error = query.lastError();
        // The query is finished before the connection may be closed below.
        query.finish();
        const QString reason = reasonOf(error);
        if (connectionLost(error)) {
            close();
            throw DataError(
                QStringLiteral("Нет связи с сервером базы данных %1: %2").arg(m_settings.place(), reason),
                DataError::Kind::CannotOpen);
        }
        // SQLSTATE 42501 is PostgreSQL's insufficient_privilege.
        if (error.nativeErrorCode() == QLatin1String("42501"))
            throw DataError(QStringLiteral("Недостаточно прав на сервере базы данных %1: %2")
                                .arg(m_settings.place(), reason),
                DataError::Kind::NoRight);
        throw DataError(QStringLiteral("Ошибка сервера базы данных %1: %2").arg(m_settings.place(), reason));
    }
    // Every column of every row is copied, so each Row has the statement's column count.
    const int columns = query.record().count();
    while (query.next()) {
        Row row;
        row.reserve(columns);
        for (int c = 0; c < columns; ++c)
            row.append(query.value(c));
        rows.append(std::move(row));
    }
    return rows;
}

/*
 * Wraps one named connection through Qt's PostgreSQL driver for the length of a single command.
 * The constructor registers the connection under a unique name and opens it. When the server wants
 * a password and standard input is a terminal, it asks once and retries. It throws DataError if
 * the connection still fails. Every statement helper gets the handle by that name through
 * database() and turns a driver error into a DataError through failure(), which gives missing
 * privileges a message of their own. begin and commit keep m_inTransaction current, so the
 * destructor rolls back whatever an exception left uncommitted.
 */
#include "serverconnection.h"

#include "core/data/dataerror.h"
#include "terminal.h"

#include <QSqlDriver>
#include <QSqlError>
#include <QUuid>

namespace {
QString serverText(const QSqlError& error)
{
    // The server's own message is preferred; Qt's combined text is used only when the driver
    // reported none.
    const QString text = error.databaseText().trimmed();
    return text.isEmpty() ? error.text().trimmed() : text;
}

// A failed statement in the administrator's words; the server's own text follows for the details.
DataError failure(const QSqlError& error)
{
    const QString state = error.nativeErrorCode();
    // SQLSTATE 42501 is PostgreSQL's insufficient_privilege. Any other code gets the generic
    // refusal below.
    if (state == QLatin1String("42501"))
        return DataError(QStringLiteral("недостаточно прав на сервере (%1). Подключитесь как администратор: "
                                        "владелец базы данных с правом создавать роли (CREATEROLE) или "
                                        "суперпользователь")
                             .arg(serverText(error)));
    return DataError(QStringLiteral("сервер отказал: %1").arg(serverText(error)));
}

QString where(const ConnectionSettings& s)
{
    const QString host = s.effectiveHost();
    // The port is the option when positive, else PGPORT, else shown as 5432. For example, port -1
    // with PGHOST and PGPORT unset reads "локальный сокет, порт 5432".
    QString port = s.port > 0 ? QString::number(s.port) : qEnvironmentVariable("PGPORT");
    return QStringLiteral("%1, порт %2")
        .arg(host.isEmpty() ? QStringLiteral("локальный сокет") : host,
            port.isEmpty() ? QStringLiteral("5432") : port);
}
}

QString ConnectionSettings::effectiveHost() const
{
    return host.isEmpty() ? qEnvironmentVariable("PGHOST") : host;
}

// The UUID keeps the name unique in Qt's connection registry, so two ServerConnection objects
// never share a connection.
ServerConnection::ServerConnection(const ConnectionSettings& settings)
    : m_name(QStringLiteral("uchebnik-server ") + QUuid::createUuid().toString())
{
    if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QPSQL")))
        throw DataError(QStringLiteral("нет драйвера PostgreSQL для Qt (пакет libqt6sql6-psql)"));
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), m_name);
    db.setHostName(settings.host);
    db.setPort(settings.port);
    db.setUserName(settings.user);
    db.setDatabaseName(settings.database);
    // An address that does not answer must not hang the command.
    if (qEnvironmentVariableIsEmpty("PGCONNECT_TIMEOUT"))
        db.setConnectOptions(QStringLiteral("connect_timeout=15"));
    bool open = db.open();
    // As psql does: ask for the password the server wants when none was given.
    if (!open && db.lastError().text().contains(QLatin1String("no password supplied"))
        && Terminal::interactive()) {
        db.setPassword(Terminal::askHidden(QStringLiteral("Пароль пользователя сервера: ")));
        open = db.open();
    }
    if (!open) {
        const QString text = serverText(db.lastError());
        throw DataError(QStringLiteral("не удалось подключиться к серверу PostgreSQL (%1): %2")
                            .arg(where(settings), text),
            DataError::Kind::CannotOpen);
    }
}

ServerConnection::~ServerConnection()
{
    {
        QSqlDatabase db = database();
        if (m_inTransaction)
            db.rollback();
        db.close();
    }
    QSqlDatabase::removeDatabase(m_name);
}

QSqlDatabase ServerConnection::database() const
{
    // false asks Qt not to open the connection again; the handle is returned as the constructor
    // left it.
    return QSqlDatabase::database(m_name, false);
}

QSqlQuery ServerConnection::exec(const QString& sql, const QVariantList& params)
{
    QSqlQuery query(database());
    bool ok;
    if (params.isEmpty()) {
        ok = query.exec(sql);
    } else {
        ok = query.prepare(sql);
        for (const QVariant& p : params)
            query.addBindValue(p);
        ok = ok && query.exec();
    }
    if (!ok)
        throw failure(query.lastError());
    return query;
}

QSqlQuery ServerConnection::prepare(const QString& sql)
{
    QSqlQuery query(database());
    if (!query.prepare(sql))
        throw failure(query.lastError());
    return query;
}

void ServerConnection::exec(QSqlQuery& prepared, const QVariantList& params)
{
    // Positions are bound by index, so params must follow the placeholders' order on every call.
    for (int i = 0; i < params.size(); ++i)
        prepared.bindValue(i, params.at(i));
    if (!prepared.exec())
        throw failure(prepared.lastError());
}

QVariant ServerConnection::scalar(const QString& sql, const QVariantList& params)
{
    QSqlQuery query = exec(sql, params);
    // Only the first column of the first row is read. An empty result gives an invalid QVariant
    // rather than throwing.
    return query.next() ? query.value(0) : QVariant();
}

QString ServerConnection::quoted(const QString& identifier) const
{
    // The driver's identifier escaping lets a name such as a role be spliced into statement text
    // that cannot take a bound parameter.
    return database().driver()->escapeIdentifier(identifier, QSqlDriver::TableName);
}

void ServerConnection::begin()
{
    QSqlDatabase db = database();
    if (!db.transaction())
        throw failure(db.lastError());
    // The flag is set only after the driver accepted BEGIN.
    m_inTransaction = true;
}

void ServerConnection::commit()
{
    QSqlDatabase db = database();
    if (!db.commit())
        throw failure(db.lastError());
    // A commit that fails throws before the flag is cleared, so the destructor still rolls back.
    m_inTransaction = false;
}

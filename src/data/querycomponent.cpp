/*
 * Backs QueryComponent with SQLite through Qt SQL. Each open or execute builds a short-lived
 * Connection under the component's own name, prepares the statement, binds the stored parameters
 * and runs it. A select copies every row into m_values before the connection is torn down, and the
 * cursor methods then only move over that copy. Driver errors become DataError messages naming the
 * file.
 */
#include "querycomponent.h"

#include "casefold.h"
#include "connectionstring.h"
#include "dataerror.h"

#include <QAtomicInt>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QUrl>

namespace {
// Numbers each component, so every component registers its Qt connection under a distinct name
// such as «query-0», «query-1».
QAtomicInt connectionCounter;

QString fileName(const QString& path)
{
    return QFileInfo(path).fileName();
}

// Readable Russian text for the store's most common complaints.
QString explain(const QString& driverText)
{
    // Checks run in order and the first match wins; unknown text passes through unchanged.
    static const QRegularExpression noTable(QStringLiteral("no such table: ([^\\s]+)"));
    static const QRegularExpression noColumn(QStringLiteral("no such column: ([^\\s]+)"));
    if (auto m = noTable.match(driverText); m.hasMatch())
        return QStringLiteral("в базе данных нет таблицы «%1»").arg(m.captured(1));
    if (auto m = noColumn.match(driverText); m.hasMatch())
        return QStringLiteral("в таблице нет столбца «%1»").arg(m.captured(1));
    if (driverText.contains(QLatin1String("not a database")))
        return QStringLiteral("файл не является базой данных");
    if (driverText.contains(QLatin1String("database is locked")))
        return QStringLiteral("база данных занята другой программой");
    if (driverText.contains(QLatin1String("readonly")) || driverText.contains(QLatin1String("read-only")))
        return QStringLiteral("файл доступен только для чтения");
    return driverText;
}
}

// One connection for the length of one statement.
class QueryComponent::Connection
{
public:
    Connection(const QString& name, const QString& connectionString)
        : m_name(name)
    {
        m_path = ConnectionString::dataSource(connectionString);
        if (m_path.isEmpty())
            throw DataError(QStringLiteral("В строке подключения не указан файл базы данных"));
        // The existence check comes before the driver so that a missing file gets its own message
        // with the full path.
        if (!QFileInfo(m_path).isFile())
            throw DataError(
                QStringLiteral("Не найден файл базы данных «%1» (%2)").arg(fileName(m_path), m_path));
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
        // mode=rw: the file must exist; SQLite never creates it.
        db.setDatabaseName(
            QUrl::fromLocalFile(m_path).toString(QUrl::FullyEncoded) + QStringLiteral("?mode=rw"));
        // QSQLITE_OPEN_URI makes the driver read the «?mode=rw» suffix. The busy timeout lets a
        // statement wait for another writer's lock instead of failing at once.
        db.setConnectOptions(
            QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_BUSY_TIMEOUT=%1").arg(QueryComponent::kBusyTimeoutMs));
        if (!db.open())
            fail(db.lastError().text());
        // The statements compare through casefold(), so it is registered on every fresh connection
        // before anything is prepared.
        CaseFold::registerOn(db);
    }
    ~Connection()
    {
        {
            // The handle lives in its own scope, so no QSqlDatabase copy is alive when
            // removeDatabase drops the connection.
            QSqlDatabase db = QSqlDatabase::database(m_name, false);
            db.close();
        }
        QSqlDatabase::removeDatabase(m_name);
    }
    QSqlDatabase database() const { return QSqlDatabase::database(m_name, false); }

    [[noreturn]] void fail(const QString& driverText) const
    {
        throw DataError(
            QStringLiteral("Ошибка базы данных «%1»: %2").arg(fileName(m_path), explain(driverText)));
    }

private:
    QString m_name;
    QString m_path;
};

QueryComponent::QueryComponent()
    : m_connectionName(QStringLiteral("query-%1").arg(connectionCounter.fetchAndAddRelaxed(1)))
{
}

QueryComponent::~QueryComponent() = default;

void QueryComponent::setConnectionString(const QString& text)
{
    m_connectionString = text;
}

void QueryComponent::close()
{
    m_active = false;
    m_values.clear();
    m_columns = 0;
    m_row = 0;
}

void QueryComponent::setSql(const QString& statement)
{
    if (m_active)
        throw DataError(QStringLiteral("Нельзя заменить запрос открытого набора данных"));
    m_sql = statement;
    m_params.clear();
}

void QueryComponent::bind(const QString& name, const QVariant& value)
{
    for (auto& param : m_params) {
        if (param.first == name) {
            param.second = value;
            return;
        }
    }
    // Names are stored without the colon and run adds it, so bind("log", x) fills «:log». A second
    // bind of the same name replaces the value.
    m_params.append({ name, value });
}

void QueryComponent::open()
{
    if (m_active)
        return;
    // m_active is set only after run returns, so a failed open leaves the component closed.
    run(true);
    m_active = true;
    m_row = 0;
}

void QueryComponent::execute()
{
    if (m_active)
        throw DataError(QStringLiteral("Нельзя выполнить запрос на открытом наборе данных"));
    run(false);
}

void QueryComponent::run(bool select)
{
    // The Connection is declared first so it outlives the QSqlQuery in the inner block, which ends
    // before the connection is removed.
    Connection connection(m_connectionName, m_connectionString);
    QVector<QVariant> values;
    int columns = 0;
    {
        QSqlQuery query(connection.database());
        query.setForwardOnly(true);
        if (!query.prepare(m_sql))
            connection.fail(query.lastError().text());
        for (const auto& param : m_params)
            query.bindValue(QLatin1Char(':') + param.first, param.second);
        if (!query.exec())
            connection.fail(query.lastError().text());
        if (select) {
            // Rows are stored one after another: with 2 columns, row 1 column 0 sits at index 2.
            columns = query.record().count();
            while (query.next()) {
                for (int c = 0; c < columns; ++c)
                    values.append(query.value(c));
            }
            // An error while stepping also ends next(), so the loop alone cannot tell it from the
            // end of the rows.
            if (query.lastError().isValid())
                connection.fail(query.lastError().text());
        }
    }
    // The cache and column count change only after every step succeeded; a throw leaves them as
    // they were.
    m_values = std::move(values);
    m_columns = columns;
}

void QueryComponent::first()
{
    m_row = 0;
}

void QueryComponent::next()
{
    // m_row stops at recordCount, which eof treats as past the last row.
    if (m_row < recordCount())
        ++m_row;
}

bool QueryComponent::eof() const
{
    return !m_active || m_row >= recordCount();
}

const QVariant& QueryComponent::value(int column) const
{
    if (eof())
        throw DataError(QStringLiteral("Нет текущей записи в наборе данных"));
    if (column < 0 || column >= m_columns)
        throw DataError(QStringLiteral("Нет поля с номером %1 в наборе данных").arg(column));
    return m_values.at(qsizetype(m_row) * m_columns + column);
}

int QueryComponent::asInteger(int column) const
{
    return value(column).toInt();
}

QString QueryComponent::asString(int column) const
{
    const QVariant& v = value(column);
    return v.isNull() ? QString() : v.toString();
}

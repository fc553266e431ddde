/*
 * Carries one statement from its settings to a cached result. setSql and bind collect SQL and
 * named values, and open or execute hand them to run. run takes the file's kept prepared statement
 * from Connections, binds, executes and copies every row into one flat vector. first, next, eof
 * and value then walk that copy by row index, so reading never touches the database. close must
 * come before setSql or execute, which throw on an active component.
 */
#include "core/data/querycomponent.h"

#include "core/data/connectionstring.h"
#include "core/data/dataerror.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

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
    m_touches = {};
    m_params.clear();
}

void QueryComponent::bind(const QString& name, const QVariant& value)
{
    // Binding a name again replaces its value instead of adding a second pair.
    for (auto& param : m_params) {
        if (param.first == name) {
            param.second = value;
            return;
        }
    }
    m_params.append({ name, value });
}

void QueryComponent::open()
{
    if (m_active)
        return;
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
    const QString path = ConnectionString::dataSource(m_connectionString);
    if (path.isEmpty())
        throw DataError(QStringLiteral("В строке подключения не указан файл базы данных"));
    Connections::Statement& statement = Connections::prepared(path, m_sql, m_touches);
    QSqlQuery& query = statement.query;

    QStringList bound;
    bound.reserve(m_params.size());
    for (const auto& param : std::as_const(m_params)) {
        const QString placeholder = QLatin1Char(':') + param.first;
        query.bindValue(placeholder, param.second);
        bound.append(placeholder);
    }
    // A kept statement keeps its values: a name left out this time is null, as on a fresh one.
    for (const QString& placeholder : std::as_const(statement.bound)) {
        if (!bound.contains(placeholder))
            query.bindValue(placeholder, QVariant());
    }
    // Remembered so the next run can set to null any placeholder it leaves unbound.
    statement.bound = bound;

    if (!query.exec())
        Connections::fail(path, query, m_touches);
    QVector<QVariant> values;
    int columns = 0;
    if (select) {
        columns = query.record().count();
        while (query.next()) {
            for (int c = 0; c < columns; ++c)
                values.append(query.value(c));
        }
        if (query.lastError().isValid())
            Connections::fail(path, query, m_touches);
    }
    // Affected rows are counted only for execute; a select reports zero.
    m_rowsAffected = select ? 0 : query.numRowsAffected();
    // Resetting the statement ends its read: a listing left open holds no lock.
    query.finish();
    m_values = std::move(values);
    m_columns = columns;
}

void QueryComponent::first()
{
    m_row = 0;
}

void QueryComponent::next()
{
    // next stops at recordCount, one past the last row, which eof reports as the end.
    if (m_row < recordCount())
        ++m_row;
}

bool QueryComponent::eof() const
{
    // A closed component always reads as past the end, so a listing loop on it reads nothing.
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

qint64 QueryComponent::asInt64(int column) const
{
    return value(column).toLongLong();
}

QString QueryComponent::asString(int column) const
{
    const QVariant& v = value(column);
    return v.isNull() ? QString() : v.toString();
}

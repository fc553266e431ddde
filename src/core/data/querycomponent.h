#pragma once

#include "core/data/connections.h"

#include <QString>
#include <QVariant>
#include <QVector>

#include <utility>

// A small query component: a connection string, one statement, bound parameters, and for a select
// a result set that is read whole when it opens, so that an open listing holds no lock on the file.
// Statements run on the file's kept connection (connections.h); a file is never created by it.
class QueryComponent
{
public:
    QueryComponent() = default;
    QueryComponent(const QueryComponent&) = delete;
    QueryComponent& operator=(const QueryComponent&) = delete;

    void setConnectionString(const QString& text);
    QString connectionString() const { return m_connectionString; }

    void close();
    bool isActive() const { return m_active; }

    // Replaces the statement and forgets the bound values; the component must be closed.
    void setSql(const QString& statement);
    QString sql() const { return m_sql; }
    // The table and columns the statement reads, named by a failure when one of them is missing.
    void setTouches(Connections::Touches touches) { m_touches = touches; }
    void bind(const QString& name, const QVariant& value);

    void open(); // runs a select; positioned on the first row
    void first();
    void next();
    bool eof() const;
    int recordCount() const { return m_columns ? int(m_values.size() / m_columns) : 0; }

    int asInteger(int column) const;
    qint64 asInt64(int column) const;
    QString asString(int column) const; // null reads as the empty text

    void execute(); // insert, update or delete; the component must be closed
    int rowsAffected() const { return m_rowsAffected; }

    static constexpr int kBusyTimeoutMs = Connections::kBusyTimeoutMs;

private:
    const QVariant& value(int column) const;
    void run(bool select);

    QString m_connectionString;
    QString m_sql;
    Connections::Touches m_touches;
    QVector<std::pair<QString, QVariant>> m_params;
    QVector<QVariant> m_values; // the rows one after another
    int m_columns = 0;
    int m_row = 0;
    int m_rowsAffected = 0;
    bool m_active = false;
};

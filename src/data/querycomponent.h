#pragma once

#include <QString>
#include <QVariant>
#include <QVector>

#include <utility>

// A small query component: a connection string, one statement, bound parameters, and for a select
// a result set that is read whole when it opens, so that an open listing holds no lock on the file.
// Each open or execute connects to the file afresh; a file is never created by it.
class QueryComponent
{
public:
    QueryComponent();
    ~QueryComponent();
    QueryComponent(const QueryComponent&) = delete;
    QueryComponent& operator=(const QueryComponent&) = delete;

    void setConnectionString(const QString& text);
    QString connectionString() const { return m_connectionString; }

    void close();
    bool isActive() const { return m_active; }

    // Replaces the statement and forgets the bound values; the component must be closed.
    void setSql(const QString& statement);
    QString sql() const { return m_sql; }
    void bind(const QString& name, const QVariant& value);

    void open(); // runs a select; positioned on the first row
    void first();
    void next();
    bool eof() const;
    int recordCount() const { return m_columns ? int(m_values.size() / m_columns) : 0; }

    int asInteger(int column) const;
    QString asString(int column) const; // null reads as the empty text

    void execute(); // insert, update or delete; the component must be closed

    // Seconds a statement waits for another writer's lock.
    static constexpr int kBusyTimeoutMs = 5000;

private:
    class Connection;
    const QVariant& value(int column) const;
    void run(bool select);

    QString m_connectionName;
    QString m_connectionString;
    QString m_sql;
    QVector<std::pair<QString, QVariant>> m_params;
    QVector<QVariant> m_values; // the rows one after another
    int m_columns = 0;
    int m_row = 0;
    bool m_active = false;
};

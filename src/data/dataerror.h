#pragma once

#include <QString>
#include <stdexcept>

// The one failure type of the data layer; its text is shown to the user as is.
class DataError : public std::runtime_error
{
public:
    explicit DataError(const QString& message)
        : std::runtime_error(message.toStdString())
        , m_message(message)
    {
    }
    QString message() const { return m_message; }

private:
    QString m_message;
};

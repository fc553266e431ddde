#pragma once

#include <QString>
#include <stdexcept>

// The one failure type of the data layer; its text is shown to the user as is.
class DataError : public std::runtime_error
{
public:
    // What went wrong, told from the driver's result code, never from its English text.
    enum class Kind {
        Other,
        MissingFile,
        CannotOpen,
        NotADatabase,
        Corrupt,
        Busy,
        ReadOnly,
        ReadOnlyFolder,
        DiskFull,
        NoSuchTable,
        NoSuchColumn,
        // The classroom server did not accept the role or its password.
        Refused,
        // The role may not do this on the classroom server.
        NoRight
    };

    explicit DataError(const QString& message, Kind kind = Kind::Other)
        : std::runtime_error(message.toStdString())
        , m_message(message)
        , m_kind(kind)
    {
    }
    QString message() const { return m_message; }
    Kind kind() const { return m_kind; }

private:
    QString m_message;
    Kind m_kind;
};

/*
 * Registers a one-argument SQLite function named casefold on a connection, so that SQL can compare
 * texts without regard to case using the same Qt case folding that fold() applies in C++.
 */
#include "core/data/casefold.h"

#include "core/data/dataerror.h"

#include <QSqlDatabase>
#include <QSqlDriver>
#include <QString>
#include <QVariant>

#include <sqlite3.h>

namespace {
void casefoldFunction(sqlite3_context* context, int argc, sqlite3_value** argv)
{
    if (argc != 1 || sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(context);
        return;
    }
    const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(argv[0]));
    const int bytes = sqlite3_value_bytes(argv[0]);
    // Plain ASCII without capitals folds to itself: skip the conversion.
    bool plain = true;
    // A byte of 0x80 or above, or an ASCII capital, sends the text through Qt's folding: "abc 12"
    // comes back as it is, while "Abc" becomes "abc".
    for (int i = 0; i < bytes && plain; ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        plain = c < 0x80 && !(c >= 'A' && c <= 'Z');
    }
    if (plain) {
        // The argument is returned unchanged, type included.
        sqlite3_result_value(context, argv[0]);
        return;
    }
    const QByteArray folded = QString::fromUtf8(text, bytes).toCaseFolded().toUtf8();
    // SQLITE_TRANSIENT makes SQLite copy the bytes, since folded is freed when the function
    // returns.
    sqlite3_result_text(context, folded.constData(), int(folded.size()), SQLITE_TRANSIENT);
}
}

QString CaseFold::fold(const QString& text)
{
    return text.toCaseFolded();
}

void CaseFold::registerOn(QSqlDatabase& db)
{
    const QVariant handle = db.driver()->handle();
    sqlite3* sqlite = nullptr;
    // Any handle not typed "sqlite3*" leaves sqlite null, and the call throws.
    if (handle.isValid() && qstrcmp(handle.typeName(), "sqlite3*") == 0)
        sqlite = *static_cast<sqlite3* const*>(handle.data());
    if (!sqlite || registerOn(sqlite) != SQLITE_OK)
        throw DataError(QStringLiteral("Не удалось подготовить подключение к базе данных"));
}

int CaseFold::registerOn(sqlite3* db)
{
    return sqlite3_create_function_v2(db, kFunction, 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
        casefoldFunction, nullptr, nullptr, nullptr);
}

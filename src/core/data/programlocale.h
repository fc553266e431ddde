#pragma once

#include <QLocale>

// The locale the program writes dates in: the system's, or the Russian one where the system has only
// the plain C locale, so that a stored date reads 17.12.2026 and fits its column.
namespace ProgramLocale {
QLocale forSystem(const QLocale& system);
QLocale current();
// Today's date in the locale's short format, as results are stored.
QString today();
}

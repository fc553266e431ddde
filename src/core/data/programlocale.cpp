/*
 * Swaps the bare C locale for the Russian one and formats today's date with the result in short
 * form.
 */
#include "core/data/programlocale.h"

#include <QDate>

QLocale ProgramLocale::forSystem(const QLocale& system)
{
    if (system.language() == QLocale::C)
        return QLocale(QLocale::Russian, QLocale::Russia);
    return system;
}

QLocale ProgramLocale::current()
{
    return forSystem(QLocale::system());
}

QString ProgramLocale::today()
{
    return current().toString(QDate::currentDate(), QLocale::ShortFormat);
}

/*
 * Gives the results window its object name and its Russian title.
 */
#include "Unit8.h"

TForm8::TForm8()
{
    setObjectName(QStringLiteral("Form8"));
    setWindowTitle(QStringLiteral("Результаты тестрирования"));
}

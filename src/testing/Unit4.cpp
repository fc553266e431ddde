/*
 * Gives the tester window its object name and its Russian title.
 */
#include "Unit4.h"

TForm4::TForm4()
{
    setObjectName(QStringLiteral("Form4"));
    setWindowTitle(QStringLiteral("Тестер"));
}

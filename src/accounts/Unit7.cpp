#include "Unit7.h"

TForm7::TForm7()
{
    setObjectName(QStringLiteral("Form7"));
    setWindowTitle(QStringLiteral("Вход для преподавателя"));
}

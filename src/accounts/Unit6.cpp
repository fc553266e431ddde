#include "Unit6.h"

TForm6::TForm6()
{
    setObjectName(QStringLiteral("Form6"));
    setWindowTitle(QStringLiteral("Добавление пользователя"));
}

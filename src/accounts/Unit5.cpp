/*
 * Constructs the student login window, setting only its object name and title.
 */
#include "Unit5.h"

TForm5::TForm5()
{
    setObjectName(QStringLiteral("Form5"));
    setWindowTitle(QStringLiteral("Вход в тестирование"));
}

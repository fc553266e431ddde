#pragma once

#include "forms/kit/window.h"

class QLabel;
class QPushButton;

// The splash window: the title picture with "Запустить" and "Выйти"; the main window.
class TForm9 : public Window
{
    Q_OBJECT
public:
    TForm9();

    QLabel* Image1;
    QPushButton* Button1;
    QPushButton* Button2;

    void Button1Click();
    void Button2Click();
};

#pragma once

#include "forms/kit/window.h"

class QLabel;
class QLineEdit;
class QPushButton;

// The teacher's sign-in in front of the results window: against uchebnik.ini, or on a classroom server
// with the teacher's role there.
class TForm7 : public Window
{
    Q_OBJECT
public:
    TForm7();

    QLabel* Label1;
    QLabel* Label2;
    QLineEdit* Edit1; // login
    QLineEdit* Edit2; // password
    QPushButton* Button1;
    QPushButton* Button2;

    void Button1Click();
    void Button2Click();

private:
    void accepted();
};

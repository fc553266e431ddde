#pragma once

#include "core/data/querycomponent.h"
#include "forms/kit/window.h"

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

// The registration of a new student: five fields on a panel, a login that is taken is refused.
class TForm6 : public Window
{
    Q_OBJECT
public:
    TForm6();

    QFrame* Panel1;
    QLabel* Label1;
    QLabel* Label2;
    QLabel* Label3;
    QLabel* Label4;
    QLabel* Label5;
    QLineEdit* Edit1; // surname
    QLineEdit* Edit2; // speciality
    QLineEdit* Edit3; // course
    QLineEdit* Edit4; // login
    QLineEdit* Edit5; // password
    QPushButton* Button1;
    QPushButton* Button2;
    QPushButton* Button3;
    QueryComponent ADOQuery1;

    void FormCreate() override;
    void Button1Click();
    void Button2Click();
    void Button3Click();

private:
    void clearFields();
};

/*
 * Declares the sign-in window: login and password edits, four buttons, and ADOQuery1, the query
 * component its handlers use once FormCreate has given it the users' connection string.
 */
#pragma once

#include "core/data/querycomponent.h"
#include "forms/kit/window.h"

class QLabel;
class QLineEdit;
class QPushButton;

// The student sign-in: the only way into the tester.
class TForm5 : public Window
{
    Q_OBJECT
public:
    TForm5();

    QLabel* Label3;
    QLabel* Label1;
    QLabel* Label2;
    QLineEdit* Edit1;
    QLineEdit* Edit2;
    QPushButton* Button4;
    QPushButton* Button1;
    QPushButton* Button2;
    QPushButton* Button3;
    QueryComponent ADOQuery1; // User.mdb

    void FormCreate() override;
    void Button1Click();
    void Button2Click();
    void Button3Click();
    void Button4Click();
};

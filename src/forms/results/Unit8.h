#pragma once

#include "core/data/querycomponent.h"
#include "forms/kit/window.h"

class QLabel;
class QLineEdit;
class QPushButton;
class StringGrid;

// The teacher's results table: every account with its last result, search by surname, deletion.
class TForm8 : public Window
{
    Q_OBJECT
public:
    TForm8();

    StringGrid* StringGrid1;
    QLabel* Label1;
    QLineEdit* Edit1; // the search text, a whole surname
    QPushButton* Button1;
    QPushButton* Button4;
    QPushButton* Button3;
    QPushButton* Button2;
    QueryComponent ADOQuery1;

    // Runs at creation and again each time the window becomes visible.
    void FormCreate() override;
    void FillGrid();
    void Button1Click();
    void Button2Click();
    void Button3Click();
    void Button4Click();

protected:
    void FormShow() override;
};

#pragma once

#include "core/data/querycomponent.h"
#include "forms/kit/window.h"

#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;
class StringGrid;
class HistoryWindow;
class StatisticsWindow;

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
    QPushButton* Button5; // "История", below the designed controls
    QPushButton* Button6; // "Статистика"
    QPushButton* Button7; // "Экспорт…"
    QueryComponent ADOQuery1;
    HistoryWindow* History;
    StatisticsWindow* StatisticsForm;

    // Runs at creation and again each time the window becomes visible.
    void FormCreate() override;
    void FillGrid();
    void Button1Click();
    void Button2Click();
    void Button3Click();
    void Button4Click();
    void Button5Click();
    void Button6Click();
    void Button7Click();

    // Asks where to export; empty when cancelled. Tests replace the file dialog.
    using FileChooser = std::function<QString(QWidget*)>;
    void setExportFileChooser(FileChooser chooser) { m_chooseExportFile = std::move(chooser); }

protected:
    void FormShow() override;

private:
    FileChooser m_chooseExportFile;
};

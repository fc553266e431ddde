#pragma once

#include "forms/kit/window.h"

#include <QTreeWidget>

class CppWebBrowser;
class QAction;
class QMenu;
class QMenuBar;

// A tree that reports every left-button click, on a node or on its empty area, after handling it itself.
class TopicTree : public QTreeWidget
{
    Q_OBJECT
public:
    explicit TopicTree(QWidget* parent = nullptr);

signals:
    void leftClicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
};

// The textbook window: the topic tree, the page viewer and the main menu.
class TForm2 : public Window
{
    Q_OBJECT
public:
    TForm2();

    static constexpr int kPageRole = Qt::UserRole + 1;

    QMenuBar* MainMenu1;
    QMenu* N1;
    QAction* N2;
    QAction* N9;
    QAction* N3;
    QMenu* N4;
    QAction* N5;
    QMenu* N6;
    QAction* N7;
    QAction* N8;
    TopicTree* TreeView1;
    CppWebBrowser* CppWebBrowser1;

    void TreeView1Click();
    void N2Click();
    void N9Click();
    void N3Click();
    void N5Click();
    void N7Click();
    void N8Click();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* m_client;
};

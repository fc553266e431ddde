#include "forms/reader/Unit2.h"

#include "core/data/programfolder.h"
#include "core/reader/topics.h"
#include "forms/accounts/Unit5.h"
#include "forms/accounts/Unit7.h"
#include "forms/kit/messages.h"
#include "forms/kit/registry.h"
#include "forms/kit/windowplacement.h"
#include "forms/reader/Unit10.h"
#include "forms/reader/cppwebbrowser.h"
#include "forms/shell/Unit3.h"
#include "forms/shell/Unit9.h"

#include <QMenuBar>
#include <QMouseEvent>
#include <QResizeEvent>

void TopicTree::mousePressEvent(QMouseEvent* event)
{
    // A click beside the nodes keeps the selection, so it opens the selected topic again.
    if (!indexAt(event->position().toPoint()).isValid()) {
        event->accept();
        return;
    }
    QTreeWidget::mousePressEvent(event);
}

TopicTree::TopicTree(QWidget* parent)
    : QTreeWidget(parent)
{
    // A selected topic inside a group that closes gives the selection to the group, as the platform's
    // tree does; a click beside the nodes then opens nothing hidden.
    connect(this, &QTreeView::collapsed, this, [this](const QModelIndex& group) {
        for (QModelIndex at = currentIndex().parent(); at.isValid(); at = at.parent()) {
            if (at == group) {
                setCurrentIndex(group);
                return;
            }
        }
    });
}

void TopicTree::mouseReleaseEvent(QMouseEvent* event)
{
    QTreeWidget::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton)
        emit leftClicked();
}

TForm2::TForm2()
{
    setObjectName(QStringLiteral("Form2"));
    setWindowTitle(QStringLiteral("Зорелан"));
    setFont(designFont());
    resize(933, 608);

    MainMenu1 = new QMenuBar(this);
    MainMenu1->setObjectName(QStringLiteral("MainMenu1"));
    MainMenu1->setAccessibleName(QStringLiteral("Главное меню"));
    N1 = MainMenu1->addMenu(QStringLiteral("Файл"));
    N1->setObjectName(QStringLiteral("N1"));
    N1->setAccessibleName(N1->title());
    N2 = N1->addAction(QStringLiteral("На главную"));
    N9 = N1->addAction(QStringLiteral("Результаты тестирования"));
    N3 = N1->addAction(QStringLiteral("Выход "));
    N4 = MainMenu1->addMenu(QStringLiteral("Тестирование"));
    N4->setObjectName(QStringLiteral("N4"));
    N4->setAccessibleName(N4->title());
    N5 = N4->addAction(QStringLiteral("Пройти тест"));
    N6 = MainMenu1->addMenu(QStringLiteral("Справка"));
    N6->setObjectName(QStringLiteral("N6"));
    N6->setAccessibleName(N6->title());
    N7 = N6->addAction(QStringLiteral("О программе"));
    N8 = N6->addAction(QStringLiteral("Руководство пользователя"));
    const struct
    {
        QAction* action;
        const char* name;
        void (TForm2::*handler)();
    } items[] = { { N2, "N2", &TForm2::N2Click }, { N9, "N9", &TForm2::N9Click },
        { N3, "N3", &TForm2::N3Click }, { N5, "N5", &TForm2::N5Click }, { N7, "N7", &TForm2::N7Click },
        { N8, "N8", &TForm2::N8Click } };
    for (const auto& item : items) {
        item.action->setObjectName(QString::fromLatin1(item.name));
        Failure::connect(item.action, &QAction::triggered, this, item.handler);
    }

    m_client = new QWidget(this);
    m_client->setObjectName(QStringLiteral("Client"));
    m_client->setAccessibleName(QStringLiteral("Учебник"));

    TreeView1 = new TopicTree(m_client);
    TreeView1->setObjectName(QStringLiteral("TreeView1"));
    TreeView1->setAccessibleName(QStringLiteral("Темы учебника"));
    QFont treeFont(QStringLiteral("Arial"), 8);
    treeFont.setItalic(true);
    TreeView1->setFont(treeFont);
    TreeView1->setIndentation(19);
    TreeView1->setHeaderHidden(true);
    TreeView1->setDragEnabled(false);
    TreeView1->setRootIsDecorated(true);
    for (const TopicNode& group : Topics::tree()) {
        auto* groupItem = new QTreeWidgetItem(TreeView1, { group.title });
        groupItem->setData(0, kPageRole, group.page);
        for (const TopicNode& topic : group.topics) {
            auto* item = new QTreeWidgetItem(groupItem, { topic.title });
            item->setData(0, kPageRole, topic.page);
            // Long titles do not fit the tree's width; the whole title shows on hovering.
            item->setToolTip(0, topic.title);
        }
    }
    TreeView1->collapseAll();
    Failure::connect(TreeView1, &TopicTree::leftClicked, this, &TForm2::TreeView1Click);

    CppWebBrowser1 = new CppWebBrowser(m_client);
    CppWebBrowser1->setObjectName(QStringLiteral("CppWebBrowser1"));
    CppWebBrowser1->setAccessibleName(QStringLiteral("Страница учебника"));
    // Keeps its designed place and size whatever the window's size.
    CppWebBrowser1->setGeometry(304, 0, 1041, 665);
    setTabOrder(CppWebBrowser1, TreeView1);

    maximiseInWorkArea(this);
}

void TForm2::resizeEvent(QResizeEvent* event)
{
    Window::resizeEvent(event);
    const int menuHeight = MainMenu1->sizeHint().height();
    MainMenu1->setGeometry(0, 0, width(), menuHeight);
    m_client->setGeometry(0, menuHeight, width(), height() - menuHeight);
    TreeView1->setGeometry(0, 0, 297, m_client->height());
}

void TForm2::TreeView1Click()
{
    const QList<QTreeWidgetItem*> selected = TreeView1->selectedItems();
    if (selected.isEmpty())
        return;
    const int page = selected.first()->data(0, kPageRole).toInt();
    const QString address = PageRule::address(ProgramFolder::path(), page);
    if (address.isEmpty())
        return;
    CppWebBrowser1->Navigate(address);
}

void TForm2::N2Click()
{
    Form9->Show();
    Close();
}

void TForm2::N9Click()
{
    Form7->Show();
}

void TForm2::N3Click()
{
    Form9->Close();
}

void TForm2::N5Click()
{
    Form5->Show();
}

void TForm2::N7Click()
{
    Form3->Show();
}

void TForm2::N8Click()
{
    Form10->Show();
}

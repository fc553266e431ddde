/*
 * Builds the textbook reader: a topic tree, a web viewer, a menu bar and a search panel over the
 * page. A topic click or Enter, a search hit or a restored page sets m_requestedPage and
 * navigates; pageChanged then records the address in m_history, updates Back and Forward, and
 * moves the tree selection only when the loaded page differs from the requested one. Zoom and the
 * current page are saved through ReaderState after each change and read back at construction and
 * first show. An application-wide event filter turns Ctrl+wheel and the mouse side buttons into
 * zoom and history steps.
 */
#include "forms/reader/Unit2.h"

#include "core/data/programfolder.h"
#include "core/reader/topics.h"
#include "core/reader/viewstate.h"
#include "forms/accounts/Unit5.h"
#include "forms/accounts/Unit7.h"
#include "forms/kit/messages.h"
#include "forms/kit/registry.h"
#include "forms/kit/windowplacement.h"
#include "forms/reader/Unit10.h"
#include "forms/reader/cppwebbrowser.h"
#include "forms/reader/searchpanel.h"
#include "forms/shell/Unit3.h"
#include "forms/shell/Unit9.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPrintDialog>
#include <QPrinter>
#include <QResizeEvent>
#include <QTreeWidgetItemIterator>
#include <QWebEngineFindTextResult>
#include <QWebEnginePage>
#include <QWheelEvent>

#include <utility>

// A press off every item is accepted and not passed on, so the base tree neither clears nor moves
// the selection; the release still reaches mouseReleaseEvent, which emits leftClicked.
void TopicTree::mousePressEvent(QMouseEvent* event)
{
    // A click beside the nodes keeps the selection, so it opens the selected topic again.
    if (!indexAt(event->position().toPoint()).isValid()) {
        event->accept();
        return;
    }
    QTreeWidget::mousePressEvent(event);
}

// Only when an item is current; otherwise Enter goes to the base tree.
void TopicTree::keyPressEvent(QKeyEvent* event)
{
    // Enter opens the selected topic; the arrows still only move.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && currentItem()) {
        event->accept();
        emit enterPressed();
        return;
    }
    QTreeWidget::keyPressEvent(event);
}

TopicTree::TopicTree(QWidget* parent)
    : QTreeWidget(parent)
{
    // A selected topic inside a group that closes gives the selection to the group, as the platform's
    // tree does; a click beside the nodes then opens nothing hidden.
    connect(this, &QTreeView::collapsed, this, [this](const QModelIndex& group) {
        // The walk starts at the current item's parent, so a current group, or a current item
        // inside another group, stays where it is.
        for (QModelIndex at = currentIndex().parent(); at.isValid(); at = at.parent()) {
            if (at == group) {
                // The current item lies inside the closing group at some depth, so the group
                // itself becomes current.
                setCurrentIndex(group);
                return;
            }
        }
    });
}

// Emitted after the base handler has moved the selection, so TreeView1Click reads the item just
// clicked; other buttons emit nothing.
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
    // Only a starting size; maximiseInWorkArea at the end of the constructor sizes the window to
    // the work area.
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
    // Each menu item gets its designed object name and its handler through Failure::connect, so an
    // exception in a handler shows the error box.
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
    // Every group and topic keeps its page number under kPageRole; TreeView1Click, selectTopicOf
    // and showTopicMarks all read it back from there.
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
    // A click and Enter share one handler, which reads the selection, not the event.
    Failure::connect(TreeView1, &TopicTree::enterPressed, this, &TForm2::TreeView1Click);

    CppWebBrowser1 = new CppWebBrowser(m_client);
    CppWebBrowser1->setObjectName(QStringLiteral("CppWebBrowser1"));
    CppWebBrowser1->setAccessibleName(QStringLiteral("Страница учебника"));
    // Keeps its designed place and size whatever the window's size.
    CppWebBrowser1->setGeometry(304, 0, 1041, 665);
    setTabOrder(CppWebBrowser1, TreeView1);

    PageMenu = MainMenu1->addMenu(QStringLiteral("Страница"));
    PageMenu->setObjectName(QStringLiteral("PageMenu"));
    PageMenu->setAccessibleName(PageMenu->title());
    const struct
    {
        QAction** action;
        const char* name;
        const char* text;
        QList<QKeySequence> keys;
        void (TForm2::*handler)();
    } pageItems[] = {
        { &BackItem, "BackItem", "Назад", { QKeySequence(Qt::ALT | Qt::Key_Left) }, &TForm2::BackItemClick },
        { &ForwardItem, "ForwardItem", "Вперёд", { QKeySequence(Qt::ALT | Qt::Key_Right) },
            &TForm2::ForwardItemClick },
        { &ZoomInItem, "ZoomInItem", "Крупнее",
            { QKeySequence(Qt::CTRL | Qt::Key_Plus), QKeySequence(Qt::CTRL | Qt::Key_Equal) },
            &TForm2::ZoomInItemClick },
        { &ZoomOutItem, "ZoomOutItem", "Мельче", { QKeySequence(Qt::CTRL | Qt::Key_Minus) },
            &TForm2::ZoomOutItemClick },
        { &ZoomResetItem, "ZoomResetItem", "Обычный размер", { QKeySequence(Qt::CTRL | Qt::Key_0) },
            &TForm2::ZoomResetItemClick },
        { &PrintItem, "PrintItem", "Печать…", { QKeySequence(Qt::CTRL | Qt::Key_P) },
            &TForm2::PrintItemClick },
        { &PdfItem, "PdfItem", "Сохранить в PDF…", {}, &TForm2::PdfItemClick },
        { &SearchItem, "SearchItem", "Поиск по учебнику", { QKeySequence(Qt::CTRL | Qt::Key_F) },
            &TForm2::SearchItemClick },
    };
    // Each new action is stored through the pointer in its row, so BackItem and the others are set
    // once the loop ends; a separator after Forward, the zoom reset and PDF gives four groups.
    for (const auto& item : pageItems) {
        QAction* action = PageMenu->addAction(QString::fromUtf8(item.text));
        action->setObjectName(QString::fromLatin1(item.name));
        action->setShortcuts(item.keys);
        // The keys work wherever the focus is in the window, the page included.
        action->setShortcutContext(Qt::WindowShortcut);
        Failure::connect(action, &QAction::triggered, this, item.handler);
        *item.action = action;
        if (item.action == &ForwardItem || item.action == &ZoomResetItem || item.action == &PdfItem)
            PageMenu->addSeparator();
    }
    // There is no history yet; pageChanged enables these as pages are visited.
    BackItem->setEnabled(false);
    ForwardItem->setEnabled(false);

    Failure::connect(CppWebBrowser1, &QWebEngineView::urlChanged, this, &TForm2::pageChanged);
    // The viewer may drop the zoom on a new page; the window's zoom holds.
    connect(CppWebBrowser1, &QWebEngineView::loadFinished, this, [this] {
        // qFuzzyCompare avoids setting a factor again when it differs only by rounding.
        if (!qFuzzyCompare(CppWebBrowser1->zoomFactor(), m_zoom))
            CppWebBrowser1->setZoomFactor(m_zoom);
        // openFound sets m_pendingFind before navigating; the first load that finishes uses it,
        // and std::exchange empties it so later loads search nothing.
        if (!m_pendingFind.isEmpty()) {
            // The viewer marks every place and scrolls to the first.
            CppWebBrowser1->findText(std::exchange(m_pendingFind, QString()));
        }
    });
    // The number of marked places is passed on through foundMarked.
    connect(CppWebBrowser1->page(), &QWebEnginePage::findTextFinished, this,
        [this](const QWebEngineFindTextResult& result) { emit foundMarked(result.numberOfMatches()); });

    // Over the page, above every designed control; it moves none of them.
    Search = new SearchPanel(m_client);
    Failure::connect(Search, &SearchPanel::pageChosen, this, &TForm2::openFound);
    // Releasing the printer here lets the next print start; printPage refuses while m_printer is
    // set.
    connect(CppWebBrowser1, &QWebEngineView::printFinished, this, [this](bool ok) {
        m_printer.reset();
        emit printed(ok);
    });
    // Only a failed save is reported; a successful one shows nothing.
    connect(CppWebBrowser1->page(), &QWebEnginePage::pdfPrintingFinished, this,
        [](const QString& fileName, bool ok) {
            if (!ok)
                Messages::show(QStringLiteral("Не удалось сохранить страницу в файл %1.").arg(fileName));
        });
    // The mouse's side buttons and Ctrl+wheel reach the page's inner widget first, so they are caught
    // on their way there.
    qApp->installEventFilter(this);

    // Zoom is applied at once; the saved page waits for FormShow.
    const ReaderState state = ReaderState::load();
    m_zoom = state.zoom;
    CppWebBrowser1->setZoomFactor(m_zoom);

    maximiseInWorkArea(this);
}

TForm2::~TForm2() = default;

void TForm2::FormShow()
{
    // The last page of the user's previous run, once, when the textbook first opens.
    if (m_restored)
        return;
    m_restored = true;
    const QString page = ReaderState::load().page;
    // A saved page that no longer exists under the program folder is skipped and nothing is
    // opened.
    if (page.isEmpty() || !QFileInfo::exists(ProgramFolder::path() + page))
        return;
    // Set before navigating, so pageChanged sees the page as requested and keeps the selection
    // selectTopicOf makes here.
    m_requestedPage = page;
    selectTopicOf(page);
    CppWebBrowser1->Navigate(ProgramFolder::path() + page);
}

// Sees every event in the application, so it returns false at once for all but presses, releases
// and wheels on widgets inside this window.
bool TForm2::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease && type != QEvent::Wheel)
        return false;
    if (!watched->isWidgetType() || static_cast<QWidget*>(watched)->window() != this)
        return false;
    if (type == QEvent::Wheel) {
        auto* wheel = static_cast<QWheelEvent*>(event);
        // Only Ctrl with vertical movement over the viewer or a widget inside it zooms; one event
        // is one step whatever its size, so a delta of 120 or 240 each calls ZoomInItemClick once.
        if (!(wheel->modifiers() & Qt::ControlModifier) || wheel->angleDelta().y() == 0
            || !CppWebBrowser1->isAncestorOf(static_cast<QWidget*>(watched)))
            return false;
        Failure::guard([&] { wheel->angleDelta().y() > 0 ? ZoomInItemClick() : ZoomOutItemClick(); });
        // Consumed, so the page itself does not receive it.
        return true;
    }
    const Qt::MouseButton button = static_cast<QMouseEvent*>(event)->button();
    if (button != Qt::BackButton && button != Qt::ForwardButton)
        return false;
    // The press steps through history; the release is consumed too, so the page sees neither half
    // of the click.
    if (type == QEvent::MouseButtonPress)
        Failure::guard([&] { button == Qt::BackButton ? BackItemClick() : ForwardItemClick(); });
    return true;
}

// Lays the window out by hand: the menu bar across the top at its preferred height, the client
// area below it, the tree 297 wide over the client's full height; the viewer keeps its fixed
// geometry.
void TForm2::resizeEvent(QResizeEvent* event)
{
    Window::resizeEvent(event);
    const int menuHeight = MainMenu1->sizeHint().height();
    MainMenu1->setGeometry(0, 0, width(), menuHeight);
    m_client->setGeometry(0, menuHeight, width(), height() - menuHeight);
    TreeView1->setGeometry(0, 0, 297, m_client->height());
    placeSearch();
}

void TForm2::placeSearch()
{
    // The right part of the client area, within the window however narrow it is.
    const int width = qMin(420, qMax(240, m_client->width() - 304));
    // With a client width of 1000 the panel is 420 wide at x 580; with 500 it is 240 wide at x
    // 260; its height stops at 520.
    Search->setGeometry(qMax(0, m_client->width() - width), 0, width, qMin(m_client->height(), 520));
}

void TForm2::SearchItemClick()
{
    placeSearch();
    Search->open();
}

// A page number without an address opens nothing and leaves the requested page and the pending
// search as they were.
void TForm2::openFound(int page, const QString& match)
{
    const QString address = PageRule::address(ProgramFolder::path(), page);
    if (address.isEmpty())
        return;
    m_requestedPage = PageRule::relativePath(page);
    selectTopicOf(m_requestedPage);
    // The match is searched for by the loadFinished handler once the page has loaded.
    m_pendingFind = match;
    CppWebBrowser1->Navigate(address);
}

// Reads the selection instead of the clicked item, so a click beside the nodes or Enter opens the
// selected topic; a group opens its own page the same way.
void TForm2::TreeView1Click()
{
    const QList<QTreeWidgetItem*> selected = TreeView1->selectedItems();
    if (selected.isEmpty())
        return;
    const int page = selected.first()->data(0, kPageRole).toInt();
    const QString address = PageRule::address(ProgramFolder::path(), page);
    // An empty address opens nothing and leaves m_requestedPage as it was.
    if (address.isEmpty())
        return;
    // The tree already shows the chosen item, so unlike openFound no selectTopicOf is needed.
    m_requestedPage = PageRule::relativePath(page);
    CppWebBrowser1->Navigate(address);
}

// Runs on each address change of the viewer, whatever caused it.
void TForm2::pageChanged(const QUrl& url)
{
    m_history.visit(url);
    BackItem->setEnabled(m_history.canGoBack());
    ForwardItem->setEnabled(m_history.canGoForward());
    const QString page = ReaderState::pageOf(ProgramFolder::path(), url);
    // A page the window asked for itself has its topic selected already, and the user may have moved
    // the selection since; only a page reached by a link moves it.
    if (page != m_requestedPage) {
        m_requestedPage = page;
        selectTopicOf(page);
    }
    // Saved on each change, so the next run can reopen this page.
    saveState();
}

void TForm2::openFromHistory(const QUrl& url)
{
    // An empty address from m_history opens nothing.
    if (url.isEmpty())
        return;
    // The items are updated from m_history as it stands after back or forward was called.
    BackItem->setEnabled(m_history.canGoBack());
    ForwardItem->setEnabled(m_history.canGoForward());
    m_requestedPage = ReaderState::pageOf(ProgramFolder::path(), url);
    selectTopicOf(m_requestedPage);
    CppWebBrowser1->open(url);
}

// Makes the first item whose page number maps to this relative path current; numbers of 0 or
// below, as toInt gives for an item without a page, are skipped, and an unknown page leaves the
// selection alone.
void TForm2::selectTopicOf(const QString& page)
{
    if (page.isEmpty())
        return;
    for (QTreeWidgetItemIterator it(TreeView1); *it; ++it) {
        const int number = (*it)->data(0, kPageRole).toInt();
        if (number > 0 && PageRule::relativePath(number) == page) {
            TreeView1->setCurrentItem(*it);
            TreeView1->scrollToItem(*it);
            return;
        }
    }
}

void TForm2::BackItemClick()
{
    openFromHistory(m_history.back());
}

void TForm2::ForwardItemClick()
{
    openFromHistory(m_history.forward());
}

// Every zoom change passes through here, so m_zoom, the viewer and the saved state agree; the
// loadFinished handler reapplies m_zoom to each new page.
void TForm2::setZoom(qreal factor)
{
    m_zoom = factor;
    CppWebBrowser1->setZoomFactor(factor);
    saveState();
}

void TForm2::ZoomInItemClick()
{
    setZoom(Zoom::in(m_zoom));
}

void TForm2::ZoomOutItemClick()
{
    setZoom(Zoom::out(m_zoom));
}

void TForm2::ZoomResetItemClick()
{
    setZoom(Zoom::kNormal);
}

void TForm2::saveState() const
{
    ReaderState state;
    // The page saved is the history's current one, not m_requestedPage.
    state.page = ReaderState::pageOf(ProgramFolder::path(), m_history.current());
    state.zoom = m_zoom;
    state.save();
}

void TForm2::PrintItemClick()
{
    // The unique_ptr owns the printer until printPage takes it; a cancelled dialog frees it on
    // return.
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    QPrintDialog dialog(printer.get(), this);
    dialog.setWindowTitle(QStringLiteral("Печать страницы"));
    if (dialog.exec() != QDialog::Accepted)
        return;
    printPage(std::move(printer));
}

void TForm2::printPage(std::unique_ptr<QPrinter> printer)
{
    // One page at a time: the viewer prints asynchronously into the printer it was given.
    if (m_printer)
        return;
    m_printer = std::move(printer);
    // m_printer keeps the printer alive until the printFinished handler resets it.
    CppWebBrowser1->print(m_printer.get());
}

void TForm2::PdfItemClick()
{
    // An empty page title gives a suggested name of a fixed word plus .pdf.
    const QString title = CppWebBrowser1->title().trimmed();
    const QString fileName = QFileDialog::getSaveFileName(this, QStringLiteral("Сохранить страницу в PDF"),
        (title.isEmpty() ? QStringLiteral("страница") : title) + QStringLiteral(".pdf"),
        QStringLiteral("PDF (*.pdf)"));
    if (!fileName.isEmpty())
        savePdf(fileName);
}

void TForm2::savePdf(const QString& fileName)
{
    // The save runs asynchronously; the pdfPrintingFinished handler from the constructor reports a
    // failure.
    CppWebBrowser1->page()->printToPdf(fileName);
}

// The main window is shown before this one hides.
void TForm2::N2Click()
{
    Form9->Show();
    Close();
}

void TForm2::N9Click()
{
    // Results are reached only through the teacher's sign-in, Form7, which shows Form8 on success.
    Form7->Show();
}

void TForm2::N3Click()
{
    // Closing Form9, the main window, ends the event loop through its close handler.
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

// Each call replaces every mark: old ones are cleared, then each row becomes a text keyed by its
// page, such as right 3 of asked 5. A second row for one page replaces the first in the hash, and
// items with children get no mark.
void TForm2::showTopicMarks(const QVector<Statistics::TopicRow>& topics)
{
    clearTopicMarks();
    QHash<int, QString> marks;
    for (const Statistics::TopicRow& topic : topics)
        marks.insert(topic.page, QStringLiteral("верно %1 из %2").arg(topic.right).arg(topic.asked));
    for (QTreeWidgetItemIterator it(TreeView1); *it; ++it) {
        const auto mark = marks.constFind((*it)->data(0, kPageRole).toInt());
        if (mark == marks.cend() || (*it)->childCount() > 0)
            continue;
        (*it)->setData(0, kMarkRole, *mark);
        (*it)->setToolTip(0, (*it)->text(0) + QLatin1Char('\n') + *mark);
    }
}

void TForm2::clearTopicMarks()
{
    // Only items carrying a mark are touched, and their tooltip goes back to the bare title.
    for (QTreeWidgetItemIterator it(TreeView1); *it; ++it) {
        if ((*it)->data(0, kMarkRole).isValid()) {
            (*it)->setData(0, kMarkRole, QVariant());
            (*it)->setToolTip(0, (*it)->text(0));
        }
    }
}

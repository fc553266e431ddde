#pragma once

#include "core/results/statistics.h"
#include "forms/kit/window.h"

#include "core/reader/history.h"

#include <QTreeWidget>

#include <memory>

class CppWebBrowser;
class QPrinter;
class SearchPanel;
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
    void enterPressed();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
};

// The textbook window: the topic tree, the page viewer and the main menu.
class TForm2 : public Window
{
    Q_OBJECT
public:
    TForm2();
    ~TForm2() override;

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

    // Added after the designed menus: the page shown, its history and view.
    QMenu* PageMenu;
    QAction* BackItem;
    QAction* ForwardItem;
    QAction* ZoomInItem;
    QAction* ZoomOutItem;
    QAction* ZoomResetItem;
    QAction* PrintItem;
    QAction* PdfItem;
    QAction* SearchItem;
    SearchPanel* Search;

    // After a finished test: each topic of it says in its tooltip how many of its questions were right.
    void showTopicMarks(const QVector<Statistics::TopicRow>& topics);
    void clearTopicMarks();
    static constexpr int kMarkRole = Qt::UserRole + 2;

    void TreeView1Click();
    void N2Click();
    void N9Click();
    void N3Click();
    void N5Click();
    void N7Click();
    void N8Click();
    void BackItemClick();
    void ForwardItemClick();
    void ZoomInItemClick();
    void ZoomOutItemClick();
    void ZoomResetItemClick();
    void PrintItemClick();
    void PdfItemClick();
    void SearchItemClick();

    // The page shown, printed on a printer already set up; the printer is kept until the page is done.
    void printPage(std::unique_ptr<QPrinter> printer);
    // The page shown, as a PDF file; reports a failure in a message.
    void savePdf(const QString& fileName);
    qreal zoom() const { return m_zoom; }
    const PageHistory& history() const { return m_history; }

signals:
    void printed(bool ok);
    // The words of a search marked on the page opened from its list; the number of places found.
    void foundMarked(int matches);

protected:
    void FormShow() override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void pageChanged(const QUrl& url);
    void openFromHistory(const QUrl& url);
    void selectTopicOf(const QString& page);
    void setZoom(qreal factor);
    void openFound(int page, const QString& match);
    void placeSearch();
    void saveState() const;

    QWidget* m_client;
    PageHistory m_history;
    // The page the window itself asked for last; the tree already shows it.
    QString m_requestedPage;
    qreal m_zoom = 1.0;
    bool m_restored = false;
    // The word to mark once the page opened from the search has loaded.
    QString m_pendingFind;
    std::unique_ptr<QPrinter> m_printer;
};

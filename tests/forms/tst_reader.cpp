// The textbook window: the topic tree, the page rule, opening pages, the menu; the manual window.
#include "core/reader/topics.h"
#include "core/reader/viewstate.h"
#include "forms/accounts/Unit5.h"
#include "forms/accounts/Unit7.h"
#include "forms/app/startup.h"
#include "forms/kit/registry.h"
#include "forms/reader/Unit10.h"
#include "forms/reader/Unit2.h"
#include "forms/reader/cppwebbrowser.h"
#include "forms/reader/searchpanel.h"
#include "forms/shell/Unit3.h"
#include "forms/shell/Unit9.h"
#include "support/programfolderfixture.h"
#include "support/testmain.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPrinter>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QWebEnginePage>
#include <QWheelEvent>

// Each test gets a fresh program folder with the book's pages, a fresh message log and freshly
// created windows; cleanup() destroys them in reverse order.
class TestReader : public QObject
{
    Q_OBJECT

    ProgramFolderFixture* m_folder = nullptr;
    // Collects what the program shows as messages and errors during one test; several tests end by
    // requiring its errors list to be empty.
    MessageLog* m_log = nullptr;
    // The user's settings folder of these tests, apart from the other tests running at the same time.
    QTemporaryDir m_config;

    // Indexes are zero-based, and a topic of -1 returns the group itself, so itemAt(1, 3) is topic
    // 2.4 and itemAt(2) is the third group.
    static QTreeWidgetItem* itemAt(int group, int topic = -1)
    {
        QTreeWidgetItem* g = control<TopicTree>(Form2, "TreeView1")->topLevelItem(group);
        return topic < 0 ? g : g->child(topic);
    }
    // A left click on an item's row, as a user makes it.
    static void clickItem(QTreeWidgetItem* item)
    {
        // The item is scrolled into view first, since visualItemRect gives an empty rectangle for
        // a row outside the viewport, and then clicked 20 pixels right of its centre, still inside
        // the row.
        QTreeWidget* tree = control<TopicTree>(Form2, "TreeView1");
        tree->scrollToItem(item);
        const QRect rect = tree->visualItemRect(item);
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, rect.center() + QPoint(20, 0));
    }
    // Waits up to 60 s for one loadFinished signal and returns that signal's success flag; both
    // kinds of failure log the viewer's URL, so a failed run shows which page it was.
    static bool waitForLoad(CppWebBrowser* viewer)
    {
        QSignalSpy loaded(viewer, &QWebEngineView::loadFinished);
        if (!loaded.wait(60000)) {
            qWarning("no loadFinished for %s", qPrintable(viewer->url().toString()));
            return false;
        }
        if (!loaded.last().at(0).toBool())
            qWarning("load failed: %s", qPrintable(viewer->url().toString()));
        return loaded.last().at(0).toBool();
    }

    static CppWebBrowser* viewer() { return control<CppWebBrowser>(Form2, "CppWebBrowser1"); }
    static QString shownPage() { return viewer()->url().toLocalFile(); }
    // The inner widget of the viewer, where the mouse and keys of a page arrive.
    static QWidget* pageWidget() { return viewer()->focusProxy() ? viewer()->focusProxy() : viewer(); }
    // Opens a page as a link inside the page shown does.
    static void followLink(const QString& href)
    {
        // The script runs asynchronously, so the navigation is seen only through loadFinished;
        // callers follow this with waitForLoad.
        viewer()->page()->runJavaScript(QStringLiteral("var a = document.createElement('a'); a.href = '%1';"
                                                       "document.body.appendChild(a); a.click();")
                                            .arg(href));
    }
    static bool startsWithPdf(const QString& fileName)
    {
        QFile file(fileName);
        // True only if the file opens and its first five bytes are the PDF header.
        return file.open(QIODevice::ReadOnly) && file.read(5) == "%PDF-";
    }
    // Types text key by key as a keyboard does; QTest's own typing knows only ASCII.
    static void typeText(QWidget* widget, const QString& text)
    {
        for (QChar c : text) {
            // Each character goes as its own press and release with no key code, only the text, so
            // Cyrillic letters reach the widget as typed.
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
            QApplication::sendEvent(widget, &press);
            QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
            QApplication::sendEvent(widget, &release);
        }
    }
    // The windows of the next run of the program, for the same user.
    static void restart()
    {
        // Only what ReaderState wrote to disk survives from one set of windows to the next.
        Startup::destroyWindows();
        Startup::createWindows();
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_config.isValid());
        // User-scope INI settings go to the temporary folder for the whole run, which is why
        // ReaderState::fileName() starts with m_config.path().
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_config.path());
    }
    void init()
    {
        // The reader's state file is removed before the windows are created; otherwise the zoom
        // and last page from an earlier test would be restored.
        QFile::remove(ReaderState::fileName());
        m_folder = new ProgramFolderFixture;
        m_folder->makeReadyFolder();
        m_folder->copyPages();
        m_log = new MessageLog;
        Startup::createWindows();
    }
    void cleanup()
    {
        Startup::destroyWindows();
        delete m_log;
        delete m_folder;
    }

    // The data tag encodes the position as "group.topic", counted from 1, which topicTree() parses
    // back; titles must match exactly, doubled and trailing blanks included; groups carry page 0;
    // and pages are not counted from positions, since 2.3 has 16 and 2.4 has 18.
    void topicTree_data()
    {
        QTest::addColumn<bool>("group");
        QTest::addColumn<QString>("title");
        QTest::addColumn<int>("page");
        QTest::newRow("1") << true << "Тезисы лекций" << 0;
        QTest::newRow("1.1") << false << "Тема 1  Общие вопросы Зорелан." << 1;
        QTest::newRow("1.2") << false << "Тема 2 Компьютерное образование" << 2;
        QTest::newRow("1.3") << false << "Тема 3: Типы и виды уроков" << 3;
        QTest::newRow("1.4") << false << "Тема 4 Методика оценки и контроля качества  обучения учащихся" << 4;
        QTest::newRow("1.5") << false
                             << "Тема 5 Методика изучения устройства компьютера. Общая методика реализации "
                                "задач на компьютере "
                             << 5;
        QTest::newRow("1.6") << false
                             << "Тема 6  Методические формы и приемы. Представление о прикладном программном "
                                "обеспечении ЭВМ; виды прикладного программного обеспечения "
                             << 6;
        QTest::newRow("1.7") << false
                             << "Тема 7 Методика изучения основ алгоритмизации и программирования: понятие "
                                "алгоритма, свойства алгоритма, способы представления алгоритмов."
                             << 7;
        QTest::newRow("1.8")
            << false
            << "Тема 8 Методика изучения обработки числовой информации на ПК. Электронные таблицы, структура "
               "ЭТ, ввод информации, обработка информации в ЭТ (SC4, SC5, Excel)"
            << 8;
        QTest::newRow("1.9") << false
                             << "Тема 9  Персональный компьютер как инструмент научного исследования в "
                                "естественнонаучных и социально-гуманитарных науках"
                             << 9;
        QTest::newRow("1.10") << false
                              << "Тема 10  Методика преподавания темы «Базы данных», «Графические редакторы»"
                              << 10;
        QTest::newRow("1.11") << false << "Тема 11 Методика преподавания технологий программирования" << 11;
        QTest::newRow("1.12")
            << false << "Тема 12 Основные принципы модульного и структурного программирования. Технологии UML"
            << 12;
        QTest::newRow("1.13") << false
                              << "Тема 13 Планирование и организация внеурочной работы. Создание тестов."
                              << 13;
        QTest::newRow("2") << true << "Планы практических занятий" << 0;
        QTest::newRow("2.1") << false << "Тема 1 Составление календарных планов" << 14;
        QTest::newRow("2.2") << false
                             << "Тема 2 Составление обучающих презентаций по темам \"Информация\", "
                                "\"Кодирование информации\", \"Системы счисления\" "
                             << 15;
        QTest::newRow("2.3") << false
                             << "Тема 3 Составление обучающих презентаций по темам \"История развития ВТ\",  "
                                "\"Классификация ПК\""
                             << 16;
        QTest::newRow("2.4")
            << false << "Тема 4 Составление презентации по технике безопасности, плана кабинета информатики."
            << 18;
        QTest::newRow("2.5") << false
                             << "Тема 5  Разработка контрольных и практических работ по темам \"Устройство "
                                "ПК\", \"Программное обеспечении ПК\""
                             << 19;
        QTest::newRow("2.6")
            << false
            << "Тема 6  Разработка обучающих и контрольных презентаций для начальной школы и среднего звена "
               "с учетом психологических и физиологических особенностей по теме \"Внешние устройства ПК\" "
            << 20;
        QTest::newRow("2.7")
            << false << "Тема 7 Разработка поурочных планов по темам \"Компьютерные вирусы\" и \"Архивация\""
            << 21;
        QTest::newRow("2.8")
            << false << "Тема 8 Разработка практических заданий по теме \"Электронный процессор Excel\""
            << 22;
        QTest::newRow("2.9")
            << false << "Тема 9  Методика преподавания тем \"Программирование\", \"Основы алгоритмизации\""
            << 23;
        QTest::newRow("2.10") << false
                              << "Тема 10   Методика преподавания тем \"Презентации PowerPoint\" и \"Работа "
                                 "в программе PageMaker\""
                              << 24;
        QTest::newRow("2.11")
            << false
            << "Тема 11   Методика преподавания темы \"Основы объектно-ориентированного программирования."
            << 25;
        QTest::newRow("2.12")
            << false << "Тема 12  Методика преподавания темы \"Базы данных\" и \"Графические редакторы\""
            << 26;
        QTest::newRow("2.13") << false
                              << "Тема  13  Методика преподавания тем \"Интернет\" и \"Web-программирование\""
                              << 27;
        QTest::newRow("2.14")
            << false
            << "Тема  14    Использование современных педагогических технологий в преподавании информатики. "
               "Применение информационных технологий в современном учебном заведении "
            << 28;
        QTest::newRow("2.15") << false
                              << "Тема  15  Планирование и организация внеурочной работы. Создание тестов "
                              << 29;
        QTest::newRow("3") << true << "Методические указания к выполнению лабораторных работ" << 0;
        QTest::newRow("3.1") << false << "Лабораторная работа № 1." << 30;
        QTest::newRow("3.2") << false << "Лабораторная работа № 2." << 31;
        QTest::newRow("3.3") << false << "Лабораторная работа № 3." << 32;
        QTest::newRow("3.4") << false << "Лабораторная  работа № 4" << 33;
        QTest::newRow("3.5") << false << "Лабораторная  работа № 5." << 34;
        QTest::newRow("3.6") << false << "Лабораторная  работа № 6" << 35;
        QTest::newRow("3.7") << false << "Лабораторная  работа № 7" << 36;
    }
    void topicTree()
    {
        QFETCH(bool, group);
        QFETCH(QString, title);
        QFETCH(int, page);
        // For the tag "2.4" this gives g = 1 and t = 3; for "2" it gives t = -1, which selects the
        // group.
        const QStringList place = QString::fromLatin1(QTest::currentDataTag()).split('.');
        const int g = place[0].toInt() - 1;
        const int t = place.size() > 1 ? place[1].toInt() - 1 : -1;
        QCOMPARE(control<TopicTree>(Form2, "TreeView1")->topLevelItemCount(), 3);
        QTreeWidgetItem* item = itemAt(g, t);
        QVERIFY(item);
        QCOMPARE(item->text(0), title);
        QCOMPARE(item->data(0, TForm2::kPageRole).toInt(), page);
        QCOMPARE(item->childCount() > 0, group);
        // Groups start collapsed.
        if (group)
            QVERIFY(!item->isExpanded());
        if (t < 0)
            QCOMPARE(item->childCount(), (QList<int> { 13, 15, 7 }).at(g));
    }

    // navigations() counts every address the viewer was asked to open, even a repeated one, and
    // lastAddress() is the latest of them.
    void clickOpensTopicPages()
    {
        Form2->Show();
        CppWebBrowser* viewer = control<CppWebBrowser>(Form2, "CppWebBrowser1");
        // Nothing selected yet: a click on the empty area does nothing.
        QTest::mouseClick(
            control<TopicTree>(Form2, "TreeView1")->viewport(), Qt::LeftButton, {}, QPoint(100, 600));
        QCOMPARE(viewer->navigations(), 0);

        // A group: selected, opens nothing.
        clickItem(itemAt(1));
        QVERIFY(control<TopicTree>(Form2, "TreeView1")->selectedItems().contains(itemAt(1)));
        QCOMPARE(viewer->navigations(), 0);

        // Child rows can be clicked only once they are shown.
        control<TopicTree>(Form2, "TreeView1")->expandAll();
        clickItem(itemAt(1, 3)); // topic 2.4 has page 18
        QCOMPARE(viewer->lastAddress(), m_folder->path() + "html/18.htm");
        QCOMPARE(viewer->navigations(), 1);
        // The same topic again opens the same address again.
        clickItem(itemAt(1, 3));
        QCOMPARE(viewer->navigations(), 2);

        // A group click keeps the page shown.
        clickItem(itemAt(2));
        QCOMPARE(viewer->navigations(), 2);
        QCOMPARE(viewer->lastAddress(), m_folder->path() + "html/18.htm");

        // Keyboard moves open nothing; the next click opens the node then selected.
        clickItem(itemAt(0, 0));
        QCOMPARE(viewer->navigations(), 3);
        control<TopicTree>(Form2, "TreeView1")->setFocus();
        QTest::keyClick(control<TopicTree>(Form2, "TreeView1"), Qt::Key_Down);
        QTest::keyClick(control<TopicTree>(Form2, "TreeView1"), Qt::Key_Down);
        QCOMPARE(viewer->navigations(), 3);
        QCOMPARE(control<TopicTree>(Form2, "TreeView1")->selectedItems().value(0), itemAt(0, 2));
        itemAt(1)->setExpanded(false);
        itemAt(2)->setExpanded(false);
        QTest::mouseClick(control<TopicTree>(Form2, "TreeView1")->viewport(), Qt::LeftButton, {},
            QPoint(150, control<TopicTree>(Form2, "TreeView1")->viewport()->height() - 3));
        QCOMPARE(viewer->navigations(), 4);
        QCOMPARE(viewer->lastAddress(), m_folder->path() + "html/3.htm");
        // The viewer keeps its designed place whatever the window's size.
        QCOMPARE(viewer->geometry(), QRect(304, 0, 1041, 665));
        // A window much smaller than the viewer's rectangle still leaves that rectangle unchanged.
        Form2->resize(700, 500);
        QCOMPARE(viewer->geometry(), QRect(304, 0, 1041, 665));
        QCOMPARE(Form2->windowTitle(), QStringLiteral("Зорелан"));
    }

    // A group that closes over its selected topic takes the selection, as the platform's tree does:
    // a click beside the nodes then opens nothing hidden.
    void collapsingTakesTheSelectionToTheGroup()
    {
        Form2->Show();
        TopicTree* tree = control<TopicTree>(Form2, "TreeView1");
        CppWebBrowser* viewer = control<CppWebBrowser>(Form2, "CppWebBrowser1");
        itemAt(0)->setExpanded(true);
        clickItem(itemAt(0, 4)); // page 5
        QCOMPARE(viewer->navigations(), 1);
        // Collapsing the first group moves both the selection and the current item from topic 1.5
        // to the group.
        itemAt(0)->setExpanded(false);
        QCOMPARE(tree->selectedItems(), QList<QTreeWidgetItem*> { itemAt(0) });
        QCOMPARE(tree->currentItem(), itemAt(0));
        // A click below the nodes now finds a group selected, so the navigation count stays at 1.
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, QPoint(150, tree->viewport()->height() - 3));
        QCOMPARE(viewer->navigations(), 1);
        QCOMPARE(viewer->lastAddress(), m_folder->path() + "html/5.htm");
        // Closing another group leaves the selection where it is.
        itemAt(1)->setExpanded(true);
        clickItem(itemAt(1, 0)); // page 14
        itemAt(2)->setExpanded(true);
        // Opening and closing the third group, which holds no selection, leaves topic 2.1
        // selected.
        itemAt(2)->setExpanded(false);
        QCOMPARE(tree->selectedItems(), QList<QTreeWidgetItem*> { itemAt(1, 0) });
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, QPoint(150, tree->viewport()->height() - 3));
        // Three navigations: page 5, the click on page 14, and the click below the nodes, which
        // opens page 14 again.
        QCOMPARE(viewer->navigations(), 3);
        QCOMPARE(viewer->lastAddress(), m_folder->path() + "html/14.htm");
    }

    void realPageLoadsFromAFolderWithBlankAndCyrillic()
    {
        // The fixture's path must hold both a blank and a Cyrillic word, so the page's address is
        // built from an escaped local path.
        QVERIFY(m_folder->path().contains(" ") && m_folder->path().contains("Мой"));
        Form2->Show();
        control<TopicTree>(Form2, "TreeView1")->expandAll();
        clickItem(itemAt(0, 0));
        QVERIFY(waitForLoad(control<CppWebBrowser>(Form2, "CppWebBrowser1")));
        // The title is read from the loaded page, not from the tree.
        QCOMPARE(control<CppWebBrowser>(Form2, "CppWebBrowser1")->title(),
            QStringLiteral("Тема 1 Общие вопросы Зорелан."));
        QCOMPARE(control<CppWebBrowser>(Form2, "CppWebBrowser1")->url().toLocalFile(),
            m_folder->path() + "html/1.htm");
    }

    void manualReloadsOnlyWhenShownFromHidden()
    {
        CppWebBrowser* viewer = control<CppWebBrowser>(Form10, "CppWebBrowser1");
        QCOMPARE(Form10->windowTitle(), QStringLiteral("Руководство пользователя"));
        QCOMPARE(viewer->navigations(), 0);
        control<QAction>(Form2, "N8")->trigger();
        QVERIFY(Form10->isVisible());
        QCOMPARE(viewer->navigations(), 1);
        QCOMPARE(viewer->lastAddress(), "file://localhost" + m_folder->path() + "html/index.htm");
        QVERIFY(waitForLoad(viewer));
        QVERIFY(!viewer->title().isEmpty());
        QCOMPARE(viewer->url().toLocalFile(), m_folder->path() + "html/index.htm");
        // Chosen again while visible: only brought to the front.
        control<QAction>(Form2, "N8")->trigger();
        QCOMPARE(viewer->navigations(), 1);
        // Only a window hidden before the action reloads the manual, so after Close() the next
        // trigger makes a second navigation.
        Form10->Close();
        control<QAction>(Form2, "N8")->trigger();
        QCOMPARE(viewer->navigations(), 2);
    }

    // Back and forward go over every page of the run, those reached by a link too, by keys and by the
    // mouse's side buttons; the tree's selection follows the page shown.
    void backAndForward()
    {
        Form2->Show();
        // The Alt+arrow keys below are sent to the tree, so the window has to be active before the
        // walk starts.
        QVERIFY(QTest::qWaitForWindowActive(Form2));
        TopicTree* tree = control<TopicTree>(Form2, "TreeView1");
        QAction* back = control<QAction>(Form2, "BackItem");
        QAction* forward = control<QAction>(Form2, "ForwardItem");
        QVERIFY(!back->isEnabled() && !forward->isEnabled());
        tree->expandAll();
        clickItem(itemAt(0, 0));
        QVERIFY(waitForLoad(viewer()));
        clickItem(itemAt(0, 1));
        QVERIFY(waitForLoad(viewer()));
        QVERIFY(back->isEnabled() && !forward->isEnabled());
        itemAt(1)->setExpanded(false);
        followLink(QStringLiteral("14.htm"));
        QVERIFY(waitForLoad(viewer()));
        QCOMPARE(shownPage(), m_folder->path() + "html/14.htm");
        // The link's topic is selected and shown in its group.
        QCOMPARE(tree->currentItem(), itemAt(1, 0));
        QVERIFY(itemAt(1)->isExpanded());
        // The history holds pages 1, 2 and 14.
        QCOMPARE(Form2->history().size(), 3);

        // Starting at page 14 of the history 1, 2, 14, the steps go to 2, then 1, stay at 1, then
        // go to 2, then 14, and stay at 14, with topic naming the tree item expected after each.
        const struct
        {
            const char* how;
            bool back;
            bool mouse;
            int topic; // in the first group; -1 for page 14
        } steps[] = {
            { "Alt+Left", true, false, 1 },
            { "back button", true, true, 0 },
            { "back at the first page", true, true, 0 },
            { "Alt+Right", false, false, 1 },
            { "forward button", false, true, -1 },
            { "forward at the last page", false, false, -1 },
        };
        tree->setFocus();
        for (const auto& step : steps) {
            const QString before = shownPage();
            if (step.mouse)
                QTest::mouseClick(pageWidget(), step.back ? Qt::BackButton : Qt::ForwardButton);
            else
                QTest::keyClick(tree, step.back ? Qt::Key_Left : Qt::Key_Right, Qt::AltModifier);
            const QString expected = m_folder->path()
                + (step.topic < 0 ? "html/14.htm" : PageRule::relativePath(step.topic + 1));
            // A load is awaited only when the page should change; at either end of the history no
            // loadFinished comes, and the wait would fail after 60 s.
            if (expected != before)
                QVERIFY2(waitForLoad(viewer()), step.how);
            QVERIFY2(shownPage() == expected, step.how);
            QVERIFY2(
                tree->currentItem() == (step.topic < 0 ? itemAt(1, 0) : itemAt(0, step.topic)), step.how);
        }
        QVERIFY(back->isEnabled() && !forward->isEnabled());
        // A new page after going back drops the pages ahead.
        back->trigger();
        QVERIFY(waitForLoad(viewer()));
        QVERIFY(forward->isEnabled());
        clickItem(itemAt(0, 4));
        QVERIFY(waitForLoad(viewer()));
        QCOMPARE(shownPage(), m_folder->path() + "html/5.htm");
        QVERIFY(!forward->isEnabled());
        QCOMPARE(Form2->history().size(), 3);
        QVERIFY(m_log->errors.isEmpty());
    }

    void enterOpensTheSelectedTopic()
    {
        Form2->Show();
        TopicTree* tree = control<TopicTree>(Form2, "TreeView1");
        tree->expandAll();
        clickItem(itemAt(0, 0));
        QCOMPARE(viewer()->navigations(), 1);
        // Down only moves the selection; Return and keypad Enter open the topic then selected,
        // pages 2 and 3.
        tree->setFocus();
        QTest::keyClick(tree, Qt::Key_Down);
        QCOMPARE(viewer()->navigations(), 1);
        QTest::keyClick(tree, Qt::Key_Return);
        QCOMPARE(viewer()->navigations(), 2);
        QCOMPARE(viewer()->lastAddress(), m_folder->path() + "html/2.htm");
        QTest::keyClick(tree, Qt::Key_Down);
        QTest::keyClick(tree, Qt::Key_Enter, Qt::KeypadModifier);
        QCOMPARE(viewer()->lastAddress(), m_folder->path() + "html/3.htm");
    }

    // Zoom by keys and Ctrl+wheel; the zoom and the last page come back in the next run, from the user's
    // settings folder.
    void zoomAndLastPageKeptForTheUser()
    {
        Form2->Show();
        QVERIFY(QTest::qWaitForWindowActive(Form2));
        control<TopicTree>(Form2, "TreeView1")->expandAll();
        clickItem(itemAt(1, 3)); // page 18
        QVERIFY(waitForLoad(viewer()));
        QCOMPARE(viewer()->zoomFactor(), 1.0);
        // The zoom moves along fixed steps rather than by a constant factor: 1.0, 1.1 and 1.25
        // here. Ctrl+= acts as Ctrl++, and one wheel notch of 120 moves the zoom by one step.
        const struct
        {
            const char* how;
            int key; // 0: Ctrl+wheel
            int wheel;
            qreal zoom;
        } steps[] = {
            { "Ctrl+plus", Qt::Key_Plus, 0, 1.1 },
            { "Ctrl+equal (plus without Shift)", Qt::Key_Equal, 0, 1.25 },
            { "Ctrl+minus", Qt::Key_Minus, 0, 1.1 },
            { "Ctrl+0", Qt::Key_0, 0, 1.0 },
            { "Ctrl+wheel up", 0, 120, 1.1 },
            { "Ctrl+wheel up again", 0, 120, 1.25 },
            { "Ctrl+wheel down", 0, -120, 1.1 },
        };
        for (const auto& step : steps) {
            if (step.key) {
                QTest::keyClick(
                    control<TopicTree>(Form2, "TreeView1"), Qt::Key(step.key), Qt::ControlModifier);
            } else {
                QWidget* target = pageWidget();
                // The Ctrl+wheel is sent to the centre of the widget that receives the page's
                // input.
                const QPointF at(target->width() / 2.0, target->height() / 2.0);
                QWheelEvent wheel(at, target->mapToGlobal(at), {}, QPoint(0, step.wheel), Qt::NoButton,
                    Qt::ControlModifier, Qt::NoScrollPhase, false);
                QApplication::sendEvent(target, &wheel);
            }
            // Both the window's zoom and the viewer's factor are checked, so the two cannot drift
            // apart.
            QVERIFY2(qFuzzyCompare(Form2->zoom(), step.zoom), step.how);
            QVERIFY2(qFuzzyCompare(viewer()->zoomFactor(), step.zoom), step.how);
        }
        // A plain wheel scrolls and leaves the zoom.
        QWheelEvent plain(QPointF(10, 10), pageWidget()->mapToGlobal(QPointF(10, 10)), {}, QPoint(0, 120),
            Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(pageWidget(), &plain);
        // An unmodified wheel leaves the zoom at 1.1.
        QVERIFY(qFuzzyCompare(Form2->zoom(), 1.1));
        // The zoom holds on the next page.
        clickItem(itemAt(0, 2)); // page 3
        QVERIFY(waitForLoad(viewer()));
        QVERIFY(qFuzzyCompare(viewer()->zoomFactor(), 1.1));

        // Kept in the user's settings folder, never in the program folder.
        QVERIFY(ReaderState::fileName().startsWith(m_config.path()));
        QVERIFY(QFile::exists(ReaderState::fileName()));
        QVERIFY(!ReaderState::fileName().startsWith(m_folder->path()));

        restart();
        // After the restart, the zoom is applied as soon as the windows exist, but the last page
        // opens only when the window is shown, together with its topic selected in the tree.
        QCOMPARE(viewer()->navigations(), 0);
        QVERIFY(qFuzzyCompare(viewer()->zoomFactor(), 1.1));
        Form2->Show();
        QCOMPARE(viewer()->navigations(), 1);
        QCOMPARE(viewer()->lastAddress(), m_folder->path() + "html/3.htm");
        QCOMPARE(control<TopicTree>(Form2, "TreeView1")->currentItem(), itemAt(0, 2));
        QVERIFY(waitForLoad(viewer()));
        QVERIFY(qFuzzyCompare(viewer()->zoomFactor(), 1.1));
        // Shown again in the same run, the window keeps the page it shows.
        Form2->Close();
        Form2->Show();
        QCOMPARE(viewer()->navigations(), 1);

        // A settings file that cannot be read is ignored: the textbook opens as on the first run.
        QFile file(ReaderState::fileName());
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // The length is given explicitly because the bytes begin with a zero, which would
        // otherwise end the literal at once.
        file.write(QByteArray("\x00\xff[[[Reader\nzoom==", 20));
        file.close();
        restart();
        Form2->Show();
        // Content that cannot be read gives no page, the default zoom and no error box.
        QCOMPARE(viewer()->navigations(), 0);
        QCOMPARE(viewer()->zoomFactor(), 1.0);
        QVERIFY(m_log->errors.isEmpty());
    }

    // The page shown, saved as PDF and printed to a PDF printer.
    void pdfAndPrint()
    {
        Form2->Show();
        control<TopicTree>(Form2, "TreeView1")->expandAll();
        clickItem(itemAt(2, 0)); // laboratory work 1
        QVERIFY(waitForLoad(viewer()));
        QTemporaryDir out;
        QVERIFY(out.isValid());

        // The signal carries the file path and a success flag; both are checked.
        QSignalSpy saved(viewer()->page(), &QWebEnginePage::pdfPrintingFinished);
        const QString pdf = out.filePath("Лабораторная 1.pdf");
        Form2->savePdf(pdf);
        QVERIFY(saved.wait(60000));
        QCOMPARE(saved.last().at(0).toString(), pdf);
        QVERIFY(saved.last().at(1).toBool());
        QVERIFY(startsWithPdf(pdf));

        QSignalSpy printed(Form2, &TForm2::printed);
        auto printer = std::make_unique<QPrinter>();
        printer->setOutputFormat(QPrinter::PdfFormat);
        const QString printedFile = out.filePath("printed.pdf");
        printer->setOutputFileName(printedFile);
        Form2->printPage(std::move(printer));
        QVERIFY(printed.wait(60000));
        QVERIFY(printed.last().at(0).toBool());
        QVERIFY(startsWithPdf(printedFile));
        // Besides the header, the printed file must exceed 1000 bytes.
        QVERIFY(QFileInfo(printedFile).size() > 1000);

        // A file that cannot be written says so.
        Form2->savePdf(out.filePath("no such folder/page.pdf"));
        QVERIFY(saved.wait(60000));
        QVERIFY(!saved.last().at(1).toBool());
        QCOMPARE(m_log->messages.size(), 1);
        QVERIFY(m_log->messages.first().contains("no such folder/page.pdf"));
    }

    // Ctrl+F opens the search over the page; typing searches, Enter or a click opens a page found and
    // marks the words on it.
    void search()
    {
        Form2->Show();
        QVERIFY(QTest::qWaitForWindowActive(Form2));
        QWidget* client = control<QWidget>(Form2, "Client");
        // The geometries of these controls are recorded before the panel opens and checked again
        // after it closes, to prove the panel lies inside Client without moving them.
        const QList<QWidget*> designed { control<TopicTree>(Form2, "TreeView1"), viewer(), client,
            control<QMenuBar>(Form2, "MainMenu1") };
        QList<QRect> places;
        for (QWidget* w : designed)
            places << w->geometry();
        SearchPanel* panel = control<SearchPanel>(Form2, "SearchPanel");
        QLineEdit* edit = control<QLineEdit>(Form2, "SearchEdit");
        QListWidget* results = control<QListWidget>(Form2, "SearchResults");
        QVERIFY(!panel->isVisible());
        QTest::keyClick(control<TopicTree>(Form2, "TreeView1"), Qt::Key_F, Qt::ControlModifier);
        QVERIFY(panel->isVisible());
        // Focus reaches the edit through the event loop, so it is polled for.
        QTRY_VERIFY(edit->hasFocus());
        for (int i = 0; i < designed.size(); ++i)
            QCOMPARE(designed[i]->geometry(), places[i]);
        QVERIFY(client->rect().contains(panel->geometry()));

        // Each result is identified by its accessible text, which holds the topic's title.
        const auto titles = [results] {
            QStringList t;
            for (int i = 0; i < results->count(); ++i)
                t << results->item(i)->data(Qt::AccessibleTextRole).toString();
            return t;
        };
        // As the reader types, after a pause: another form of the word, another case.
        typeText(edit, QStringLiteral("АЛГОРИТМЫ"));
        // Right after typing there are no results yet, because the search runs only after a pause;
        // QTRY then polls until it has run.
        QCOMPARE(results->count(), 0);
        QTRY_VERIFY(results->count() > 0);
        // Topic 1.7 is the algorithms topic; its tree title is simplified because tree texts
        // contain doubled blanks.
        const QString algorithms = itemAt(0, 6)->text(0).simplified();
        QVERIFY2(titles().contains(algorithms), qPrintable(titles().join(" | ")));
        for (int i = 0; i < results->count(); ++i) {
            auto* label = qobject_cast<QLabel*>(results->itemWidget(results->item(i)));
            QVERIFY(label);
            // Each result's label shows the matched word in bold, with either case of the first
            // letter and any ending, so "АЛГОРИТМЫ" finds other forms of the word.
            QVERIFY2(label->text().contains(QRegularExpression("<b>[Аа]лгоритм[а-я]*</b>")),
                qPrintable(label->text()));
            QVERIFY(results->item(i)->data(SearchPanel::kPageRole).toInt() > 0);
        }

        // Nothing found says so.
        edit->clear();
        typeText(edit, QStringLiteral("квазипространство"));
        QTRY_COMPARE(titles(), QStringList { "Ничего не найдено" });
        // The "nothing found" row is disabled, and Return on it opens no page.
        QVERIFY(!(results->item(0)->flags() & Qt::ItemIsEnabled));
        QTest::keyClick(edit, Qt::Key_Return);
        QCOMPARE(viewer()->navigations(), 0);

        // Enter opens the first page found, with its topic selected and the word marked.
        QSignalSpy marked(Form2, &TForm2::foundMarked);
        edit->clear();
        typeText(edit, QStringLiteral("алгоритмов"));
        // Return comes without waiting for the pause and item(0) is read right after, so Return
        // must run the search at once and open its first result.
        QTest::keyClick(edit, Qt::Key_Return);
        const int first = results->item(0)->data(SearchPanel::kPageRole).toInt();
        QCOMPARE(viewer()->lastAddress(), m_folder->path() + PageRule::relativePath(first));
        QCOMPARE(
            control<TopicTree>(Form2, "TreeView1")->currentItem()->data(0, TForm2::kPageRole).toInt(), first);
        // foundMarked reports how many marks were made on the page; the failure message shows the
        // match text of the result.
        QVERIFY(marked.wait(60000));
        QVERIFY2(marked.last().at(0).toInt() > 0,
            qPrintable(results->item(0)->data(SearchPanel::kMatchRole).toString()));

        // A click on another page found opens it.
        QVERIFY(results->count() > 1);
        QListWidgetItem* second = results->item(1);
        const int secondPage = second->data(SearchPanel::kPageRole).toInt();
        results->scrollToItem(second);
        // The click goes to the centre of the second row after it is scrolled into view.
        QTest::mouseClick(results->viewport(), Qt::LeftButton, {}, results->visualItemRect(second).center());
        QCOMPARE(viewer()->lastAddress(), m_folder->path() + PageRule::relativePath(secondPage));
        QVERIFY(marked.wait(60000));
        QVERIFY(marked.last().at(0).toInt() > 0);
        QCOMPARE(shownPage(), m_folder->path() + PageRule::relativePath(secondPage));

        // Escape closes the panel; the designed controls are where they were.
        edit->setFocus();
        QTest::keyClick(edit, Qt::Key_Escape);
        QVERIFY(!panel->isVisible());
        for (int i = 0; i < designed.size(); ++i)
            QCOMPARE(designed[i]->geometry(), places[i]);
        QVERIFY(m_log->errors.isEmpty());
    }

    // Last: it ends the program's main window.
    void menu()
    {
        // There are four top-level menus: the three designed ones and the page menu.
        const QList<QAction*> bar = control<QMenuBar>(Form2, "MainMenu1")->actions();
        QCOMPARE(bar.size(), 4);
        QCOMPARE(bar[0]->text(), QStringLiteral("Файл"));
        QCOMPARE(bar[1]->text(), QStringLiteral("Тестирование"));
        QCOMPARE(bar[2]->text(), QStringLiteral("Справка"));
        auto texts = [](QMenu* m) {
            QStringList t;
            for (QAction* a : m->actions())
                t << a->text();
            return t;
        };
        // The trailing blank in "Выход " is part of the expected text.
        QCOMPARE(texts(control<QMenu>(Form2, "N1")),
            QStringList({ "На главную", "Результаты тестирования", "Выход " }));
        QCOMPARE(texts(control<QMenu>(Form2, "N4")), QStringList({ "Пройти тест" }));
        QCOMPARE(
            texts(control<QMenu>(Form2, "N6")), QStringList({ "О программе", "Руководство пользователя" }));
        // The page's own menu comes after the designed ones.
        QCOMPARE(bar[3]->text(), QStringLiteral("Страница"));
        // The empty strings are separators.
        QCOMPARE(texts(control<QMenu>(Form2, "PageMenu")),
            QStringList({ "Назад", "Вперёд", "", "Крупнее", "Мельче", "Обычный размер", "", "Печать…",
                "Сохранить в PDF…", "", "Поиск по учебнику" }));
        const struct
        {
            const char* name;
            QKeySequence key;
        } keys[] = { { "BackItem", QKeySequence("Alt+Left") }, { "ForwardItem", QKeySequence("Alt+Right") },
            { "ZoomInItem", QKeySequence("Ctrl++") }, { "ZoomOutItem", QKeySequence("Ctrl+-") },
            { "ZoomResetItem", QKeySequence("Ctrl+0") }, { "PrintItem", QKeySequence("Ctrl+P") },
            { "SearchItem", QKeySequence("Ctrl+F") } };
        for (const auto& key : keys)
            QCOMPARE(control<QAction>(Form2, key.name)->shortcut(), key.key);
        // None of the designed menu items has a shortcut.
        for (QAction* a :
            { control<QAction>(Form2, "N2"), control<QAction>(Form2, "N9"), control<QAction>(Form2, "N3"),
                control<QAction>(Form2, "N5"), control<QAction>(Form2, "N7"), control<QAction>(Form2, "N8") })
            QVERIFY(a->shortcut().isEmpty());

        Form2->Show();
        control<QAction>(Form2, "N5")->trigger();
        QVERIFY(Form5->isVisible());
        control<QAction>(Form2, "N9")->trigger();
        QVERIFY(Form7->isVisible());
        control<QAction>(Form2, "N7")->trigger();
        QVERIFY(Form3->isVisible());
        // "На главную": the splash in front, the textbook hidden with its state kept.
        control<QAction>(Form2, "N2")->trigger();
        QVERIFY(Form9->isVisible());
        QVERIFY(!Form2->isVisible());
        control<QPushButton>(Form9, "Button1")->click();
        QVERIFY(Form2->isVisible());
        // Exit must end the main window exactly once.
        QSignalSpy ended(Form9, &Window::mainWindowClosed);
        control<QAction>(Form2, "N3")->trigger();
        QCOMPARE(ended.count(), 1);
        QVERIFY(m_log->errors.isEmpty());
    }
};

UCHEBNIK_TEST_MAIN(TestReader)
#include "tst_reader.moc"

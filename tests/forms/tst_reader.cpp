// The textbook window: the topic tree, the page rule, opening pages, the menu; the manual window.
#include "core/reader/topics.h"
#include "forms/accounts/Unit5.h"
#include "forms/accounts/Unit7.h"
#include "forms/app/startup.h"
#include "forms/kit/registry.h"
#include "forms/reader/Unit10.h"
#include "forms/reader/Unit2.h"
#include "forms/reader/cppwebbrowser.h"
#include "forms/shell/Unit3.h"
#include "forms/shell/Unit9.h"
#include "support/programfolderfixture.h"
#include "support/testmain.h"

#include <QMenuBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QWebEnginePage>

class TestReader : public QObject
{
    Q_OBJECT

    ProgramFolderFixture* m_folder = nullptr;
    MessageLog* m_log = nullptr;

    static QTreeWidgetItem* itemAt(int group, int topic = -1)
    {
        QTreeWidgetItem* g = control<TopicTree>(Form2, "TreeView1")->topLevelItem(group);
        return topic < 0 ? g : g->child(topic);
    }
    // A left click on an item's row, as a user makes it.
    static void clickItem(QTreeWidgetItem* item)
    {
        QTreeWidget* tree = control<TopicTree>(Form2, "TreeView1");
        tree->scrollToItem(item);
        const QRect rect = tree->visualItemRect(item);
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, rect.center() + QPoint(20, 0));
    }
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

private Q_SLOTS:
    void init()
    {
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
        const QStringList place = QString::fromLatin1(QTest::currentDataTag()).split('.');
        const int g = place[0].toInt() - 1;
        const int t = place.size() > 1 ? place[1].toInt() - 1 : -1;
        QCOMPARE(control<TopicTree>(Form2, "TreeView1")->topLevelItemCount(), 3);
        QTreeWidgetItem* item = itemAt(g, t);
        QVERIFY(item);
        QCOMPARE(item->text(0), title);
        QCOMPARE(item->data(0, TForm2::kPageRole).toInt(), page);
        QCOMPARE(item->childCount() > 0, group);
        if (group)
            QVERIFY(!item->isExpanded());
        if (t < 0)
            QCOMPARE(item->childCount(), (QList<int> { 13, 15, 7 }).at(g));
    }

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
        itemAt(0)->setExpanded(false);
        QCOMPARE(tree->selectedItems(), QList<QTreeWidgetItem*> { itemAt(0) });
        QCOMPARE(tree->currentItem(), itemAt(0));
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, QPoint(150, tree->viewport()->height() - 3));
        QCOMPARE(viewer->navigations(), 1);
        QCOMPARE(viewer->lastAddress(), m_folder->path() + "html/5.htm");
        // Closing another group leaves the selection where it is.
        itemAt(1)->setExpanded(true);
        clickItem(itemAt(1, 0)); // page 14
        itemAt(2)->setExpanded(true);
        itemAt(2)->setExpanded(false);
        QCOMPARE(tree->selectedItems(), QList<QTreeWidgetItem*> { itemAt(1, 0) });
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, QPoint(150, tree->viewport()->height() - 3));
        QCOMPARE(viewer->navigations(), 3);
        QCOMPARE(viewer->lastAddress(), m_folder->path() + "html/14.htm");
    }

    void realPageLoadsFromAFolderWithBlankAndCyrillic()
    {
        QVERIFY(m_folder->path().contains(" ") && m_folder->path().contains("Мой"));
        Form2->Show();
        control<TopicTree>(Form2, "TreeView1")->expandAll();
        clickItem(itemAt(0, 0));
        QVERIFY(waitForLoad(control<CppWebBrowser>(Form2, "CppWebBrowser1")));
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
        Form10->Close();
        control<QAction>(Form2, "N8")->trigger();
        QCOMPARE(viewer->navigations(), 2);
    }

    void menu()
    {
        const QList<QAction*> bar = control<QMenuBar>(Form2, "MainMenu1")->actions();
        QCOMPARE(bar.size(), 3);
        QCOMPARE(bar[0]->text(), QStringLiteral("Файл"));
        QCOMPARE(bar[1]->text(), QStringLiteral("Тестирование"));
        QCOMPARE(bar[2]->text(), QStringLiteral("Справка"));
        auto texts = [](QMenu* m) {
            QStringList t;
            for (QAction* a : m->actions())
                t << a->text();
            return t;
        };
        QCOMPARE(texts(control<QMenu>(Form2, "N1")),
            QStringList({ "На главную", "Результаты тестирования", "Выход " }));
        QCOMPARE(texts(control<QMenu>(Form2, "N4")), QStringList({ "Пройти тест" }));
        QCOMPARE(
            texts(control<QMenu>(Form2, "N6")), QStringList({ "О программе", "Руководство пользователя" }));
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
        QSignalSpy ended(Form9, &Window::mainWindowClosed);
        control<QAction>(Form2, "N3")->trigger();
        QCOMPARE(ended.count(), 1);
        QVERIFY(m_log->errors.isEmpty());
    }
};

UCHEBNIK_TEST_MAIN(TestReader)
#include "tst_reader.moc"

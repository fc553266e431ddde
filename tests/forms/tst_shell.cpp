// Start-up order, the meaning of Show and Close, failures in handlers, the splash and about windows,
// and the windows that fill the work area.
#include "core/data/dataerror.h"
#include "forms/accounts/Unit5.h"
#include "forms/accounts/Unit6.h"
#include "forms/accounts/Unit7.h"
#include "forms/app/startup.h"
#include "forms/kit/messages.h"
#include "forms/kit/registry.h"
#include "forms/kit/window.h"
#include "forms/reader/Unit10.h"
#include "forms/reader/Unit2.h"
#include "forms/results/Unit8.h"
#include "forms/shell/Unit3.h"
#include "forms/shell/Unit9.h"
#include "forms/testing/Unit4.h"
#include "support/programfolderfixture.h"
#include "support/testmain.h"

#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>

namespace {
QString toString(const QRect& r)
{
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// A window that counts its show handler and can fail in it or in a click.
class ProbeWindow : public Window
{
public:
    ProbeWindow()
    {
        edit = new QLineEdit(this);
        button = new QPushButton(QStringLiteral("fail"), this);
        button->move(0, 40);
        onClick(button, &ProbeWindow::ButtonClick);
    }
    void ButtonClick()
    {
        ++clicks;
        throw DataError(QStringLiteral("Не найден файл базы данных «User.mdb»"));
        ++clicks; // never reached: the rest of a failed handler is skipped
    }
    void FormShow() override
    {
        ++shows;
        if (failInShow)
            throw std::runtime_error("show failed");
    }
    QLineEdit* edit;
    QPushButton* button;
    int shows = 0;
    int clicks = 0;
    bool failInShow = false;
};
}

class TestShell : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void startUpOrderAndRegistry()
    {
        ProgramFolderFixture folder;
        folder.makeReadyFolder();
        MessageLog log;
        QStringList order;
        bool splashShownFirst = true;
        Startup::setCreationObserver([&](QWidget* w) {
            order << w->objectName();
            if (w->objectName() != QLatin1String("Form9"))
                splashShownFirst = splashShownFirst && Form9 && Form9->isVisible();
        });
        Startup::createWindows();
        Startup::setCreationObserver({});
        QCOMPARE(order,
            QStringList(
                { "Form9", "Form2", "Form3", "Form4", "Form5", "Form6", "Form7", "Form8", "Form10" }));
        QVERIFY(splashShownFirst);
        const QList<QWidget*> all { Form9, Form2, Form3, Form4, Form5, Form6, Form7, Form8, Form10 };
        for (QWidget* w : all)
            QVERIFY(w != nullptr);
        // Only the splash is visible; nothing failed.
        QVERIFY(Form9->isVisible());
        QVERIFY(!Form2->isVisible());
        QVERIFY(!Form3->isVisible());
        QVERIFY2(log.errors.isEmpty(), qPrintable(log.errors.join('|')));
        QVERIFY(Form9->isMainWindow());
        Startup::destroyWindows();
    }

    // Assistive tools and the tests find every control of every window: by its designed object name, and
    // by a name read out to the user. Controls the toolkit makes inside them (scroll bars, headers, the
    // viewer's own surface) carry no designed name and are not ours to name.
    void everyControlHasAccessibleName()
    {
        ProgramFolderFixture folder;
        folder.makeReadyFolder();
        MessageLog log;
        Startup::createWindows();
        QStringList unnamed;
        int named = 0;
        const QList<QWidget*> windows { Form9, Form2, Form3, Form4, Form5, Form6, Form7, Form8, Form10 };
        for (QWidget* window : windows) {
            QCOMPARE(window->objectName().isEmpty(), false);
            const QList<QWidget*> children = window->findChildren<QWidget*>();
            for (QWidget* w : children) {
                const QString name = w->objectName();
                if (name.isEmpty() || name.startsWith(QLatin1String("qt_")))
                    continue;
                ++named;
                if (w->accessibleName().trimmed().isEmpty())
                    unnamed << window->objectName() + QLatin1Char('.') + name;
            }
        }
        QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(QStringLiteral(", "))));
        // The designed controls are among them, the row of numbered buttons too.
        QVERIFY(named > 100);
        QCOMPARE(control<QPushButton>(Form4, "vop7")->accessibleName(), QStringLiteral("Вопрос 7"));
        QCOMPARE(control<QLineEdit>(Form6, "Edit4")->accessibleName(), QStringLiteral("Логин"));
        Startup::destroyWindows();
    }

    void failureInCreationHandlerGoesOn()
    {
        // No User.mdb: the results window cannot list accounts at creation; start-up goes on.
        ProgramFolderFixture folder;
        folder.makeBank(ProgramFolderFixture::numberedBank(45));
        MessageLog log;
        Startup::createWindows();
        QCOMPARE(log.errors.size(), 1);
        QVERIFY2(log.errors.first().contains("User.mdb"), qPrintable(log.errors.first()));
        QVERIFY(Form10 != nullptr);
        QVERIFY(Form9->isVisible());
        Startup::destroyWindows();
    }

    void showAndClose()
    {
        ProbeWindow w;
        QVERIFY(!w.isVisible());
        w.Show();
        QVERIFY(w.isVisible());
        QCOMPARE(w.shows, 1);
        // Showing a visible window only brings it to the front.
        w.Show();
        QCOMPARE(w.shows, 1);
        QTest::keyClicks(w.edit, QStringLiteral("typed text"));
        w.Close();
        QVERIFY(!w.isVisible());
        QCOMPARE(w.edit->text(), QStringLiteral("typed text"));
        w.Show();
        QCOMPARE(w.shows, 2);
        QCOMPARE(w.edit->text(), QStringLiteral("typed text"));
        // The title bar's close button does the same as Close.
        QSignalSpy ended(&w, &Window::mainWindowClosed);
        QVERIFY(w.close());
        QVERIFY(!w.isVisible());
        QCOMPARE(ended.count(), 0);
    }

    void failuresReachTheErrorBox()
    {
        MessageLog log;
        ProbeWindow w;
        w.Show();
        w.button->click();
        QCOMPARE(w.clicks, 1);
        QCOMPARE(log.errors, QStringList { QStringLiteral("Не найден файл базы данных «User.mdb»") });
        // The program goes on: the next click runs again.
        w.button->click();
        QCOMPARE(w.clicks, 2);
        // A failing show handler: error box, and the window is shown all the same.
        w.Close();
        w.failInShow = true;
        log.clear();
        w.Show();
        QVERIFY(w.isVisible());
        QCOMPARE(log.errors, QStringList { QStringLiteral("show failed") });
    }

    void splashWindow()
    {
        ProgramFolderFixture folder;
        folder.makeReadyFolder();
        MessageLog log;
        Startup::createWindows();
        QVERIFY(Form9->windowFlags() & Qt::FramelessWindowHint);
        const QPixmap title = control<QLabel>(Form9, "Image1")->pixmap();
        QCOMPARE(title.size(), QSize(1024, 727));
        QCOMPARE(title.toImage(), QImage(":/pictures/title.jpg"));
        QCOMPARE(control<QPushButton>(Form9, "Button1")->text(), QStringLiteral("Запустить"));
        QCOMPARE(control<QPushButton>(Form9, "Button1")->geometry(), QRect(48, 680, 75, 25));
        QCOMPARE(control<QPushButton>(Form9, "Button2")->text(), QStringLiteral("Выйти"));
        QCOMPARE(control<QPushButton>(Form9, "Button2")->geometry(), QRect(896, 680, 75, 25));

        // "Запустить" shows the textbook; the splash stays visible behind it.
        QTest::mouseClick(control<QPushButton>(Form9, "Button1"), Qt::LeftButton);
        QVERIFY(Form2->isVisible());
        QVERIFY(Form9->isVisible());
        // "Выйти" closes the main window, which ends the program.
        QSignalSpy ended(Form9, &Window::mainWindowClosed);
        QTest::mouseClick(control<QPushButton>(Form9, "Button2"), Qt::LeftButton);
        QCOMPARE(ended.count(), 1);
        Startup::destroyWindows();
    }

    void aboutWindow()
    {
        TForm3 about;
        QCOMPARE(about.windowTitle(), QStringLiteral("Справочная информация"));
        QCOMPARE(about.Image1->geometry(), QRect(0, -5, 1025, 730));
        QCOMPARE(about.Image1->pixmap().size(), QSize(1024, 727));
        QCOMPARE(about.Image1->pixmap().toImage(), QImage(":/pictures/reference.jpg"));
        QCOMPARE(about.size(), QSize(1022, 645));
        about.Show();
        // Where the user moves it, it opens again.
        about.move(10, 20);
        const QPoint moved = about.pos();
        about.Close();
        about.Show();
        QCOMPARE(about.pos(), moved);
    }

    void aboutWindowKeepsItsSizeButMaximises()
    {
        TForm3 about;
        const Qt::WindowFlags flags = about.windowFlags();
        for (Qt::WindowType button : { Qt::WindowTitleHint, Qt::WindowMinimizeButtonHint,
                 Qt::WindowMaximizeButtonHint, Qt::WindowCloseButtonHint })
            QVERIFY2(flags.testFlag(button), qPrintable(QString::number(button, 16)));
        QVERIFY(!flags.testFlag(Qt::FramelessWindowHint));
        // Window managers offer no maximise button to a window whose least and largest sizes are equal.
        QVERIFY(about.minimumSize() != about.maximumSize());

        about.Show();
        QVERIFY(QTest::qWaitForWindowExposed(&about));
        // A drag of the frame is undone.
        for (const QSize dragged : { QSize(700, 400), QSize(1200, 700), QSize(1022, 300) }) {
            about.resize(dragged);
            QTRY_COMPARE(about.size(), QSize(1022, 645));
        }

        about.showMaximized();
        QTRY_VERIFY(about.isMaximized());
        const QRect area = about.screen()->availableGeometry();
        QTRY_VERIFY2(area.contains(about.frameGeometry()) && about.size() != QSize(1022, 645),
            qPrintable(QStringLiteral("%1 in %2").arg(toString(about.frameGeometry()), toString(area))));
        const QSize maximised = about.size();
        QCoreApplication::sendPostedEvents();
        QCOMPARE(about.size(), maximised);

        about.showNormal();
        QTRY_VERIFY(!about.isMaximized());
        QTRY_COMPARE(about.size(), QSize(1022, 645));
    }

    void windowsThatFillTheWorkArea()
    {
        ProgramFolderFixture folder;
        folder.makeReadyFolder();
        MessageLog log;
        Startup::createWindows();
        const QRect area = QGuiApplication::primaryScreen()->availableGeometry();

        // The splash has no frame: it simply covers the work area.
        QCOMPARE(Form9->geometry(), area);
        QVERIFY(!Form9->isMaximized());

        // The textbook is maximised, so a window manager keeps its title bar on the screen; restored,
        // its frame, title bar included, still fills the work area and no more.
        Form2->Show();
        QVERIFY(QTest::qWaitForWindowExposed(Form2));
        QTRY_VERIFY(Form2->isMaximized());
        QTRY_VERIFY2(area.contains(Form2->frameGeometry()), qPrintable(toString(Form2->frameGeometry())));
        Form2->showNormal();
        QTRY_VERIFY(!Form2->isMaximized());
        QTRY_COMPARE(Form2->frameGeometry(), area);
        QVERIFY(Form2->geometry() != Form2->frameGeometry());

        // Hidden and shown again, maximised or not, it opens as the first time.
        for (bool maximised : { false, true }) {
            if (maximised) {
                Form2->showMaximized();
                QTRY_VERIFY(Form2->isMaximized());
            }
            Form2->Close();
            Form2->Show();
            QVERIFY(QTest::qWaitForWindowExposed(Form2));
            QTRY_VERIFY(Form2->isMaximized());
            QTRY_VERIFY(area.contains(Form2->frameGeometry()));
            Form2->showNormal();
            QTRY_VERIFY(!Form2->isMaximized());
            QTRY_COMPARE(Form2->frameGeometry(), area);
        }
        QVERIFY2(log.errors.isEmpty(), qPrintable(log.errors.join('|')));
        Startup::destroyWindows();
    }
};

UCHEBNIK_TEST_MAIN(TestShell)
#include "tst_shell.moc"

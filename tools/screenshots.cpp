// Shoots every window of the real program for the user manual. Run under an X server
// (tools/make-screenshots.sh starts Xvfb): uchebnik-screenshots <program folder> <output folder>
// It works on a copy of the program folder, with a few sample accounts added.
#include "core/accounts/accountstore.h"
#include "core/data/connectionstring.h"
#include "core/data/programfolder.h"
#include "core/data/querycomponent.h"
#include "forms/accounts/Unit5.h"
#include "forms/accounts/Unit6.h"
#include "forms/accounts/Unit7.h"
#include "forms/app/application.h"
#include "forms/app/startup.h"
#include "forms/kit/messages.h"
#include "forms/kit/registry.h"
#include "forms/reader/Unit10.h"
#include "forms/reader/Unit2.h"
#include "forms/reader/cppwebbrowser.h"
#include "forms/results/Unit8.h"
#include "forms/shell/Unit3.h"
#include "forms/shell/Unit9.h"
#include "forms/testing/Unit4.h"

#include <QDate>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>

namespace {
QString outDir;

void pause(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

void waitForLoad(CppWebBrowser* viewer)
{
    QEventLoop loop;
    QObject::connect(viewer, &QWebEngineView::loadFinished, &loop, &QEventLoop::quit);
    QTimer::singleShot(20000, &loop, &QEventLoop::quit);
    loop.exec();
    pause(700);
}

void shoot(QWidget* window, const char* name, const QSize& size = {})
{
    pause(400);
    window->raise();
    pause(200);
    const QPixmap shot = window->screen()->grabWindow(
        window->winId(), 0, 0, size.isValid() ? size.width() : -1, size.isValid() ? size.height() : -1);
    const QString file = outDir + QLatin1Char('/') + QLatin1String(name);
    if (!shot.save(file, "PNG")) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(file));
        std::exit(1);
    }
    std::printf("%s %dx%d\n", name, shot.width(), shot.height());
}

void copyFolder(const QString& from, const QString& to)
{
    QDirIterator it(from, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        const QString target = to + QLatin1Char('/') + QDir(from).relativeFilePath(file);
        QDir().mkpath(QFileInfo(target).path());
        QFile::copy(file, target);
    }
}

void addSampleAccounts()
{
    QueryComponent query;
    query.setConnectionString(ConnectionString::forUsers());
    const QString today = QLocale::system().toString(QDate::currentDate(), QLocale::ShortFormat);
    struct Sample
    {
        const char *fam, *spec, *kurs, *log;
        int bal;
    };
    const Sample samples[] = { { "Смирнова", "Информатика", "3", "smirnova", 34 },
        { "Кузнецов", "Информатика", "3", "kuznecov", 27 },
        { "Попова", "Математика и информатика", "4", "popova", 38 },
        { "Васильев", "Информатика", "2", "vasilev", -1 } };
    for (const Sample& s : samples) {
        AccountStore(query).registerAccount(QString::fromUtf8(s.fam), QString::fromUtf8(s.spec),
            QString::fromUtf8(s.kurs), QString::fromUtf8(s.log), QStringLiteral("пароль"));
        if (s.bal >= 0)
            AccountStore(query).storeResult(QString::fromUtf8(s.log), s.bal, today);
    }
}

void hideAllBut(QWidget* keep)
{
    for (QWidget* w : QList<QWidget*> { Form9, Form2, Form3, Form4, Form5, Form6, Form7, Form8, Form10 }) {
        if (w != keep && w->isVisible())
            w->hide();
    }
}
}

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: uchebnik-screenshots <program folder> <output folder>\n");
        return 2;
    }
    Startup::prepareProcess();
    Application app(argc, argv);
    app.setQuitOnLastWindowClosed(false);
    outDir = QString::fromLocal8Bit(argv[2]);
    QDir().mkpath(outDir);
    QTemporaryDir temp;
    const QString folder = temp.path() + QStringLiteral("/Электронный учебник");
    copyFolder(QString::fromLocal8Bit(argv[1]), folder);
    ProgramFolder::setPath(folder);
    Messages::setRecorder(
        [](Messages::Kind, const QString& text) { std::printf("message: %s\n", qPrintable(text)); });
    addSampleAccounts();

    Startup::createWindows();
    Form9->Show();
    // The title picture with its two buttons; the rest of a wide screen is plain background.
    shoot(Form9, "splash.png", QSize(1024, 727));

    Form2->Show();
    hideAllBut(Form2);
    QTreeWidgetItem* lectures = Form2->TreeView1->topLevelItem(0);
    lectures->setExpanded(true);
    Form2->TreeView1->setCurrentItem(lectures->child(6));
    Form2->TreeView1Click();
    waitForLoad(Form2->CppWebBrowser1);
    shoot(Form2, "textbook.png");

    Form3->Show();
    hideAllBut(Form3);
    shoot(Form3, "about.png");

    Form10->Show();
    hideAllBut(Form10);
    waitForLoad(Form10->CppWebBrowser1);
    shoot(Form10, "manual.png");

    Form6->Show();
    hideAllBut(Form6);
    Form6->Edit1->setText(QStringLiteral("Новикова"));
    Form6->Edit2->setText(QStringLiteral("Информатика"));
    Form6->Edit3->setText(QStringLiteral("2"));
    Form6->Edit4->setText(QStringLiteral("novikova"));
    Form6->Edit5->setText(QStringLiteral("пароль"));
    shoot(Form6, "register.png");
    Form6->Button3->click();

    Form5->Show();
    hideAllBut(Form5);
    Form5->Edit1->setText(QStringLiteral("demo"));
    Form5->Edit2->setText(QStringLiteral("demo"));
    shoot(Form5, "signin.png");

    Form5->Button1->click();
    hideAllBut(Form4);
    const auto& navigator = Form4->navigator();
    // Answer the first questions the way a student might: a letter, or a typed answer.
    for (int i = 0; i < 12 && i < navigator.size(); ++i) {
        navigator[i]->click();
        if (Form4->Edit1->isVisible()) {
            Form4->Edit1->setText(QStringLiteral("5"));
            Form4->Button8->click();
        } else {
            (i % 2 ? Form4->Button2 : Form4->Button3)->click();
        }
    }
    navigator[3]->click();
    shoot(Form4, "tester-question.png");
    Form4->Button6->click();
    navigator[1]->click();
    shoot(Form4, "tester-review.png");
    Form4->Button9->click();

    Form7->Show();
    hideAllBut(Form7);
    Form7->Edit1->setText(QStringLiteral("tulpe"));
    Form7->Edit2->setText(QStringLiteral("tulpe"));
    {
        // The whole window: the part of the screen its frame covers, so that under a window manager the
        // title bar «Вход для преподавателя» and the border are in the picture too. Without one the frame
        // is the client area.
        pause(400);
        Form7->raise();
        pause(200);
        const QRect frame = Form7->frameGeometry();
        const QPixmap shot
            = Form7->screen()->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height());
        const QString file = outDir + QStringLiteral("/teacher.png");
        if (!shot.save(file, "PNG")) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(file));
            return 1;
        }
        std::printf("teacher.png %dx%d\n", shot.width(), shot.height());
    }
    Form7->Button1->click();
    hideAllBut(Form8);
    shoot(Form8, "results.png");

    Startup::destroyWindows();
    return 0;
}

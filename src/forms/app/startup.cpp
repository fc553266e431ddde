/*
 * Runs the program from start to finish: process settings before the application object exists,
 * the windows created into the registry in a fixed order, the event loop, then the windows deleted
 * in reverse. Each window's creation handler runs under Failure::guard, so one failing window does
 * not stop the others being created.
 */
#include "forms/app/startup.h"

#include "core/data/programlocale.h"
#include "forms/app/application.h"
#include "forms/kit/messages.h"
#include "forms/kit/pictures.h"
#include "forms/kit/registry.h"

#include "forms/accounts/Unit5.h"
#include "forms/accounts/Unit6.h"
#include "forms/accounts/Unit7.h"
#include "forms/reader/Unit10.h"
#include "forms/reader/Unit2.h"
#include "forms/results/Unit8.h"
#include "forms/shell/Unit3.h"
#include "forms/shell/Unit9.h"
#include "forms/testing/Unit4.h"

#include <QLocale>

#include <unistd.h>

namespace {
std::function<void(QWidget*)>& observer()
{
    static std::function<void(QWidget*)> o;
    return o;
}

template <class T>
void create(T*& reference)
{
    reference = new T();
    // The observer sees the window before FormCreate runs, so creation order is visible even when
    // a handler throws.
    if (observer())
        observer()(reference);
    Failure::guard([reference] { reference->FormCreate(); });
}
}

void Startup::prepareProcess()
{
    // Chromium refuses to run as root with its sandbox on; only then is it turned off.
    if (geteuid() == 0)
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    Pictures::init();
    QLocale::setDefault(ProgramLocale::current());
}

void Startup::setCreationObserver(std::function<void(QWidget*)> o)
{
    observer() = std::move(o);
}

void Startup::createWindows()
{
    create(Form9);
    Form9->setMainWindow(true);
    Form9->show();
    // Lets the splash paint before the other eight windows are built.
    QCoreApplication::processEvents();
    create(Form2);
    create(Form3);
    create(Form4);
    create(Form5);
    create(Form6);
    create(Form7);
    create(Form8);
    create(Form10);
}

void Startup::destroyWindows()
{
    delete Form10;
    delete Form8;
    delete Form7;
    delete Form6;
    delete Form5;
    delete Form4;
    delete Form3;
    delete Form2;
    // Form9, created first, is deleted last, and the references are nulled only after every
    // delete.
    delete Form9;
    Form10 = nullptr;
    Form8 = nullptr;
    Form7 = nullptr;
    Form6 = nullptr;
    Form5 = nullptr;
    Form4 = nullptr;
    Form3 = nullptr;
    Form2 = nullptr;
    Form9 = nullptr;
}

int Startup::run(int argc, char** argv)
{
    prepareProcess();
    // The command line is not ours to read; the toolkit gets only the program's name.
    int toolkitArgc = argc > 0 ? 1 : 0;
    Application app(toolkitArgc, argv);
    QCoreApplication::setApplicationName(QString::fromUtf8(Messages::kTitle));
    // Hiding the last visible window must not end the run; only the main window's close handler
    // exits the loop.
    app.setQuitOnLastWindowClosed(false);
    try {
        createWindows();
        Form9->Show();
        app.exec();
    } catch (...) {
        Failure::reportCurrent();
    }
    destroyWindows();
    return 0;
}

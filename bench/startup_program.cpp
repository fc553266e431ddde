// The program's start-up, ended as soon as its event loop first runs: all nine windows created,
// the splash on screen. Usage: bench_startup_program <program folder>
#include "core/data/programfolder.h"
#include "forms/app/application.h"
#include "forms/app/startup.h"
#include "forms/kit/registry.h"
#include "forms/shell/Unit9.h"

#include <QTimer>

int main(int argc, char** argv)
{
    Startup::prepareProcess();
    Application app(argc, argv);
    app.setQuitOnLastWindowClosed(false);
    if (argc > 1)
        ProgramFolder::setPath(QString::fromLocal8Bit(argv[1]));
    Startup::createWindows();
    Form9->Show();
    QTimer::singleShot(0, &app, &QCoreApplication::quit);
    app.exec();
    Startup::destroyWindows();
    return 0;
}

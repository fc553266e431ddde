/*
 * Every event is delivered inside a catch-all, so an exception from a handler is reported and the
 * event counts as unhandled.
 */
#include "forms/app/application.h"

#include "forms/kit/messages.h"

Application::Application(int& argc, char** argv)
    : QApplication(argc, argv)
{
}

bool Application::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        Failure::reportCurrent();
        return false;
    }
}

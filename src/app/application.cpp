/*
 * Catches any exception leaving an event handler, shows it in the error box and reports the event
 * as unhandled.
 */
#include "application.h"

#include "messages.h"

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

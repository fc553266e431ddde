#pragma once

#include <functional>

class QWidget;

// The order in which the program comes up and goes down.
namespace Startup {
// Before the application object exists: settings the web engine reads when it starts, the pictures,
// and the locale (the Russian one where the system has only the plain C locale).
void prepareProcess();
// Creates the nine windows in their fixed order into the registry; the splash is shown first.
// A failure in a window's creation handler is shown and start-up goes on with the next window.
void createWindows();
void destroyWindows();
// Tests watch the order: called with each window the moment it exists, before its creation handler.
void setCreationObserver(std::function<void(QWidget*)> observer);
// The whole program; the command line is ignored and the result is always 0.
int run(int argc, char** argv);
}

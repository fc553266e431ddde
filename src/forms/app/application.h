#pragma once

#include <QApplication>

// Catches a failure that escapes an event handler, shows it, and lets the event loop go on.
class Application : public QApplication
{
public:
    Application(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};

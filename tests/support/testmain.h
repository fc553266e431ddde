#pragma once

#include "forms/app/startup.h"
#include "support/forms.h"

#include <QApplication>
#include <QStandardPaths>
#include <QTest>

// A test's main: the same process settings as the program, a widget application, no user files touched.
#define UCHEBNIK_TEST_MAIN(TestClass)                                                                        \
    int main(int argc, char** argv)                                                                          \
    {                                                                                                        \
        Startup::prepareProcess();                                                                           \
        QStandardPaths::setTestModeEnabled(true);                                                            \
        QApplication app(argc, argv);                                                                        \
        app.setQuitOnLastWindowClosed(false);                                                                \
        TestClass test;                                                                                      \
        return QTest::qExec(&test, argc, argv);                                                              \
    }

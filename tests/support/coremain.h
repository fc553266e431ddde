#pragma once

#include <QCoreApplication>
#include <QStandardPaths>
#include <QTest>

// A core test's main: no widgets, no user files touched.
#define UCHEBNIK_CORE_TEST_MAIN(TestClass)                                                                   \
    int main(int argc, char** argv)                                                                          \
    {                                                                                                        \
        QStandardPaths::setTestModeEnabled(true);                                                            \
        QCoreApplication app(argc, argv);                                                                    \
        TestClass test;                                                                                      \
        return QTest::qExec(&test, argc, argv);                                                              \
    }

#pragma once

// What the tests of the windows share: the recorder of message boxes, typing, and finding controls.
#include "support/programfolderfixture.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QTest>

class QLineEdit;

// Types any text key by key, Cyrillic included (QTest::keyClicks takes only Latin-1).
void typeInto(QLineEdit* edit, const QString& text);

// Records the message and error boxes instead of showing them, and answers the questions with reply.
struct MessageLog
{
    MessageLog();
    ~MessageLog();
    QStringList messages;
    QStringList errors;
    QStringList questions;
    bool reply = false; // "Да" when true
    void clear()
    {
        messages.clear();
        errors.clear();
        questions.clear();
    }
};

namespace Controls {
[[noreturn]] void missing(const QObject* window, const QString& name, const char* type);
}

// The control of the window by its object name, the name by which users of assistive tools and the
// tests find it. A missing control ends the test run with a failure that names it.
template <class T>
T* control(const QObject* window, const QString& name)
{
    if (window) {
        if (T* found = window->findChild<T*>(name))
            return found;
    }
    Controls::missing(window, name, T::staticMetaObject.className());
}
template <class T>
T* control(const QObject* window, const char* name)
{
    return control<T>(window, QString::fromUtf8(name));
}

class TForm4;
// Answers the first count slots of the tester on a bank of numbered questions (question i is right with
// "ABCDE"[i % 5]): the first `right` of them right, the rest with the next letter.
void answerNumberedQuestions(TForm4* tester, int count, int right);

#pragma once

#include <QObject>
#include <QString>

#include <functional>

// Every message and every unhandled failure reaches the user through these two boxes.
namespace Messages {
inline constexpr auto kTitle = "Электронный учебник";

enum class Kind { Message, Error, Question };

// A modal box: the text, one OK button, no icon, the application title.
void show(const QString& text);
// A modal error box with the failure's text.
void error(const QString& text);
// A modal box with the text and the buttons "Да" and "Нет", no icon, the application title; true for
// "Да". Closing the box without a button is "Нет".
bool ask(const QString& text);

// Tests record the boxes instead of showing them; an empty recorder restores the boxes. A question is
// recorded too and answered by the answerer, or with "Нет" when there is none.
using Recorder = std::function<void(Kind, const QString&)>;
using Answerer = std::function<bool(const QString&)>;
void setRecorder(Recorder recorder, Answerer answerer = {});
}

namespace Failure {
// Runs a handler; a failure it does not catch is shown in the error box and the program goes on.
void guard(const std::function<void()>& handler);
// Shows the error box for the exception being handled.
void reportCurrent();

// Connects a control's signal to a window's handler through guard. A handler without parameters
// ignores the signal's values; one with parameters takes them.
template <class Sender, class Signal, class Receiver, class... Args>
QMetaObject::Connection connect(
    Sender* sender, Signal signal, Receiver* receiver, void (Receiver::*handler)(Args...))
{
    return QObject::connect(sender, signal, receiver, [receiver, handler](auto... values) {
        guard([&] {
            if constexpr (sizeof...(Args) == 0) {
                ((void)values, ...);
                (receiver->*handler)();
            } else {
                (receiver->*handler)(values...);
            }
        });
    });
}
}

#pragma once

#include <QString>

#include <functional>

// Every message and every unhandled failure reaches the user through these two boxes.
namespace Messages {
inline constexpr auto kTitle = "Электронный учебник";

enum class Kind { Message, Error };

// A modal box: the text, one OK button, no icon, the application title.
void show(const QString& text);
// A modal error box with the failure's text.
void error(const QString& text);

// Tests record the boxes instead of showing them; an empty recorder restores the boxes.
using Recorder = std::function<void(Kind, const QString&)>;
void setRecorder(Recorder recorder);
}

namespace Failure {
// Runs a handler; a failure it does not catch is shown in the error box and the program goes on.
void guard(const std::function<void()>& handler);
// Shows the error box for the exception being handled.
void reportCurrent();
}

#pragma once

#include "core/testing/bank.h"

#include <QString>
#include <QVector>

// The teacher-editable text form of the question bank (see content/questions/README.md).
namespace BankSource {
// Throws DataError naming the file and line of the first fault.
QVector<Question> parse(const QString& text, const QString& fileName);
// One question as a block of this form, without the blank line that separates blocks. The form holds
// a one-line text and explanation and no blank or '#' option lines: such a question is written as near
// as it goes.
QString write(const Question& question);
}

#pragma once

#include "core/testing/bank.h"

#include <QString>
#include <QVector>

// The teacher-editable text form of the question bank (see content/questions/README.md).
namespace BankSource {
// Throws DataError naming the file and line of the first fault.
QVector<Question> parse(const QString& text, const QString& fileName);
}

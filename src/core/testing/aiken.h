#pragma once

#include "core/testing/bankimport.h"

// Aiken: a question on its own lines, options "A." or "A)", and "ANSWER: X". Every question is a
// choice question; one that the tester cannot ask is skipped with a line in the report.
namespace Aiken {
BankImport::Result read(const QString& text, const QString& fileName);
}

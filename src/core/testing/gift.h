#pragma once

#include "core/testing/bankimport.h"

// GIFT, the plain-text question format most test systems read and write. Reading carries over what
// the tester can ask (one right option of up to five, true/false, one typed answer, an exact number)
// and reports the rest.
namespace Gift {
BankImport::Result read(const QString& text, const QString& fileName);
// The question in GIFT; empty when its options are not "A) …" lines, which GIFT cannot hold.
QString write(const Question& question);
}

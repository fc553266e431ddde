#pragma once

#include "core/testing/bank.h"

#include <QString>
#include <QStringList>
#include <QVector>

// Writes a bank back out as GIFT or as the program's own source form. Each question is read back as it
// was written: one that would not come back the same is named in the notes.
namespace BankExport {

enum class Format { Own, Gift };

struct Result
{
    QString text;
    QStringList notes;
    int written = 0;
};

Result write(const QVector<Question>& questions, Format format);
}

#pragma once

#include "core/testing/bank.h"

#include <QString>
#include <QStringList>
#include <QVector>

#include <optional>

// Reads a bank from files of the program's own format, GIFT or Aiken. The tester asks only two kinds
// of question, so whatever does not fit them is left out and named in a report, never lost silently.
namespace BankImport {

enum class Format { Own, Gift, Aiken };

// One line of the report: a question left out, or a part of a carried question that was dropped.
struct Note
{
    enum class Kind { Skipped, Dropped };
    Kind kind = Kind::Skipped;
    QString file;
    int line = 0;
    QString start; // the beginning of the question, to find it in the file
    QString why;

    QString text() const;
};

struct Result
{
    QVector<Question> questions;
    QVector<Note> notes;

    int skipped() const;
};

// The start of a question as a report names it: one line, a few words.
QString startOf(const QString& text);
// The tester takes a question as a choice question only when its answer is one of these letters.
bool isChoiceAnswer(const QString& answer);
// Options as the tester shows them: "A) …" lines, in the order given.
QString optionLines(const QStringList& options);
// The option texts of "A) …" lines lettered in order; nothing when the options are written otherwise.
std::optional<QStringList> splitOptions(const QString& options);
// Drops a byte-order mark and turns Windows and old Mac line ends into '\n'.
QString normalized(const QString& text);

// By the suffix (.gift, .aiken), otherwise by the content. Throws DataError when neither tells.
Format detect(const QString& fileName, const QString& text);
// Throws DataError when the reader cannot go on: the program's own format stops at its first fault.
Result read(const QString& text, const QString& fileName);
// Throws DataError when the file cannot be read or is not UTF-8.
Result readFile(const QString& path);
}

/*
 * Entry points for importing a bank from text. readFile decodes strict UTF-8. read picks a format
 * with detect and hands the text to the Gift, Aiken or BankSource reader; the own-format result
 * carries no notes, because that reader throws on its first fault instead. The file also holds
 * helpers shared by the readers and writers: the text of a report line, the short question start,
 * the choice-letter test, and the conversion between option lists and "A) …" lines.
 */
#include "core/testing/bankimport.h"

#include "core/data/dataerror.h"
#include "core/testing/aiken.h"
#include "core/testing/banksource.h"
#include "core/testing/gift.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringDecoder>

#include <algorithm>

namespace {
const QString kLetters = QStringLiteral("ABCDE");
const QString kQuestion = QStringLiteral("Вопрос: ");
const QString kAnswer = QStringLiteral("Ответ: ");
}

QString BankImport::Note::text() const
{
    const QString what = kind == Kind::Skipped ? QStringLiteral("пропущен") : QStringLiteral("отброшено");
    // The message reads as file, line, start of the question, "пропущен" or "отброшено", and the
    // reason.
    return QStringLiteral("%1, строка %2: «%3» — %4: %5").arg(file, QString::number(line), start, what, why);
}

int BankImport::Result::skipped() const
{
    // Only skipped questions are counted; Dropped notes belong to questions that were kept.
    return int(std::count_if(
        notes.cbegin(), notes.cend(), [](const Note& note) { return note.kind == Note::Kind::Skipped; }));
}

QString BankImport::startOf(const QString& text)
{
    constexpr int kLength = 40;
    const QString line = text.simplified();
    // simplified() makes the text one line. A 50-character line becomes its first 40 characters,
    // with any space at the cut trimmed, followed by an ellipsis; a line of 40 characters or fewer
    // is returned as it is.
    return line.size() <= kLength ? line : line.left(kLength).trimmed() + QChar(0x2026);
}

bool BankImport::isChoiceAnswer(const QString& answer)
{
    // Exactly one uppercase letter from A to E: "B" is true, while "b", "F" and "AB" are false.
    return answer.size() == 1 && kLetters.contains(answer.at(0));
}

QString BankImport::optionLines(const QStringList& options)
{
    QStringList lines;
    // Expects at most five options, since the letter comes from kLetters by index.
    for (int i = 0; i < options.size(); ++i)
        lines.append(kLetters.at(i) + QStringLiteral(") ") + options.at(i));
    return lines.join(QLatin1Char('\n'));
}

std::optional<QStringList> BankImport::splitOptions(const QString& options)
{
    const QStringList lines = options.split(QLatin1Char('\n'));
    // Empty options and more than five lines both give nothing. Each line must carry its own
    // letter in order, so "A) x\nC) y" fails on the second line.
    if (options.isEmpty() || lines.size() > kLetters.size())
        return std::nullopt;
    QStringList texts;
    for (int i = 0; i < lines.size(); ++i) {
        const QString prefix = kLetters.at(i) + QStringLiteral(") ");
        if (!lines.at(i).startsWith(prefix))
            return std::nullopt;
        texts.append(lines.at(i).mid(prefix.size()));
    }
    return texts;
}

QString BankImport::normalized(const QString& text)
{
    QString result = text;
    if (result.startsWith(QChar(0xFEFF)))
        result.remove(0, 1);
    // CRLF is replaced first; otherwise its '\r' would become an extra '\n' and double every line
    // end.
    result.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    result.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return result;
}

BankImport::Format BankImport::detect(const QString& fileName, const QString& text)
{
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    // The suffix decides before the content does, and it is compared in lowercase, so ".GIFT"
    // counts too.
    if (suffix == QLatin1String("gift"))
        return Format::Gift;
    if (suffix == QLatin1String("aiken"))
        return Format::Aiken;

    const QStringList lines = normalized(text).split(QLatin1Char('\n'));
    // The program's own files open with a question, perhaps after comments.
    for (const QString& line : lines) {
        // Only lines with '#' in the first column count as comments. The first line that is
        // neither blank nor a comment decides: "Вопрос: " means the own format, and anything else
        // moves on to the scan below.
        if (line.trimmed().isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        if (line.startsWith(kQuestion))
            return Format::Own;
        break;
    }
    static const QRegularExpression aikenAnswer(QStringLiteral("^ANSWER:\\s*[A-Za-z]\\s*$"));
    bool braces = false;
    bool ownLines = false;
    for (const QString& line : lines) {
        // An Aiken answer line anywhere in the file wins at once, even if braces were seen on
        // earlier lines.
        if (aikenAnswer.match(line).hasMatch())
            return Format::Aiken;
        braces = braces || line.contains(QLatin1Char('{'));
        ownLines = ownLines || line.startsWith(kQuestion) || line.startsWith(kAnswer);
    }
    if (braces)
        return Format::Gift;
    // A file of the program's own format with a fault in its first question: its reader names the fault.
    if (ownLines)
        return Format::Own;
    throw DataError(
        QStringLiteral("%1: не удалось определить формат: в файле нет ни строк «Вопрос: », ни строк "
                       "«ANSWER:» формата Aiken, ни фигурных скобок формата GIFT")
            .arg(fileName));
}

BankImport::Result BankImport::read(const QString& text, const QString& fileName)
{
    switch (detect(fileName, text)) {
    case Format::Gift:
        return Gift::read(text, fileName);
    case Format::Aiken:
        return Aiken::read(text, fileName);
    case Format::Own:
        break;
    }
    // Only the own format is normalized here; Gift::read normalizes the text itself.
    return { BankSource::parse(normalized(text), fileName), {} };
}

BankImport::Result BankImport::readFile(const QString& path)
{
    const QString name = QFileInfo(path).fileName();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw DataError(QStringLiteral("%1: не удалось прочитать файл: %2").arg(path, file.errorString()));
    // Invalid byte sequences set hasError, so the file is refused instead of being read with
    // replacement characters.
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString text = decoder(file.readAll());
    if (decoder.hasError())
        throw DataError(
            QStringLiteral("%1: текст не в кодировке UTF-8; сохраните файл в UTF-8 и повторите").arg(name));
    // Only the file name, not the full path, goes into the notes.
    return read(text, name);
}

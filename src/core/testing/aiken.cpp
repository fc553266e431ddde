/*
 * Reads questions in the Aiken text form: question lines, then lettered options, then an ANSWER
 * line. One pass over the lines builds a Pending question. An ANSWER line either emits it or skips
 * it with a note, and a new text line after options skips the question before. Each skipped
 * question is noted with its first line and the start of its text.
 */
#include "core/testing/aiken.h"

#include <QRegularExpression>
#include <QSet>

namespace {
using BankImport::Note;

struct Pending
{
    // One-based number of the question's first text line, used in notes.
    int line = 0;
    QStringList text;
    QStringList labels;
    QStringList options;
};
}

BankImport::Result Aiken::read(const QString& text, const QString& fileName)
{
    // A capital letter, a dot or bracket, whitespace, then non-blank text: "B) Paris" gives label
    // B and option Paris.
    static const QRegularExpression option(QStringLiteral("^([A-Z])[.)]\\s+(\\S.*)$"));
    static const QRegularExpression answerLine(
        QStringLiteral("^ANSWER:\\s*(.*)$"), QRegularExpression::CaseInsensitiveOption);

    BankImport::Result result;
    Pending question;
    // Clears the pending question after noting it, so the next line starts afresh.
    auto skip = [&](const QString& why) {
        result.notes.append({ Note::Kind::Skipped, fileName, question.line,
            BankImport::startOf(question.text.join(QLatin1Char(' '))), why });
        question = {};
    };

    const QStringList lines = BankImport::normalized(text).split(QLatin1Char('\n'));
    for (int i = 0; i < lines.size(); ++i) {
        const QString line = lines.at(i).trimmed();
        if (line.isEmpty())
            continue;
        if (const auto m = answerLine.match(line); m.hasMatch()) {
            if (question.text.isEmpty()) {
                question.line = i + 1;
                skip(QStringLiteral("строка «ANSWER:» без вопроса"));
                continue;
            }
            // The checks run in this order, so a question with six options and a repeated letter
            // is noted only for its count.
            const QString letter = m.captured(1).trimmed().toUpper();
            if (question.options.isEmpty())
                skip(QStringLiteral("нет вариантов ответа"));
            else if (question.options.size() > 5)
                skip(QStringLiteral("больше пяти вариантов: у тестера пять кнопок A–E"));
            else if (QSet<QString>(question.labels.cbegin(), question.labels.cend()).size()
                != question.labels.size())
                skip(QStringLiteral("буква варианта повторяется"));
            else if (!question.labels.contains(letter))
                skip(QStringLiteral("ответа «%1» нет среди букв вариантов").arg(letter));
            else {
                // Options are lettered A… in the order given, and the answer follows its option.
                const QString right = QStringLiteral("ABCDE").mid(question.labels.indexOf(letter), 1);
                // Labels C, D, E with ANSWER: D store B as the right answer, the second option.
                result.questions.append({ question.text.join(QLatin1Char('\n')),
                    BankImport::optionLines(question.options), right });
                question = {};
            }
            continue;
        }
        const auto m = option.match(line);
        // A lettered line before any question text counts as question text, not as an option.
        if (m.hasMatch() && !question.text.isEmpty()) {
            question.labels.append(m.captured(1));
            question.options.append(m.captured(2));
            continue;
        }
        // Text after the options: the question before had no ANSWER line, and this one begins.
        if (!question.options.isEmpty())
            skip(QStringLiteral("нет строки «ANSWER:»"));
        // Only the first text line sets the number, so a question spread over several lines is
        // noted where it begins.
        if (question.text.isEmpty())
            question.line = i + 1;
        question.text.append(line);
    }
    // A question still pending at the end of the text never met its ANSWER line.
    if (!question.text.isEmpty())
        skip(QStringLiteral("нет строки «ANSWER:»"));
    return result;
}

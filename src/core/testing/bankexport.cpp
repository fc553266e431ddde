/*
 * Turns a list of questions into one export text, either GIFT or the program's own form, under a
 * header comment that counts the written questions. Each question is written by Gift::write or
 * BankSource::write and then parsed back by the reader of the same format. A block that does not
 * come back as one equal question gets a note with the likeliest cause. A question that
 * Gift::write cannot express is kept as commented-out lines of the program's own form and is not
 * counted.
 */
#include "core/testing/bankexport.h"

#include "core/data/dataerror.h"
#include "core/testing/bankimport.h"
#include "core/testing/banksource.h"
#include "core/testing/gift.h"

namespace {
// Only text, options, answer and explanation are compared, so a question that loses its topic page
// or id on the way gets no note.
bool same(const Question& a, const Question& b)
{
    return a.text == b.text && a.options == b.options && a.answer == b.answer
        && a.explanation == b.explanation;
}

// What a reader makes of one written block; nothing when it would not take it as one question.
std::optional<Question> readBack(const QString& block, BankExport::Format format)
{
    if (format == BankExport::Format::Gift) {
        // A block whose question the reader skips yields zero questions and so counts as not read
        // back.
        const BankImport::Result result = Gift::read(block, {});
        return result.questions.size() == 1 ? std::optional(result.questions.first()) : std::nullopt;
    }
    try {
        // A parse fault throws DataError, and that is taken here as "not one question".
        const QVector<Question> rows = BankSource::parse(block, {});
        return rows.size() == 1 ? std::optional(rows.first()) : std::nullopt;
    } catch (const DataError&) {
        return std::nullopt;
    }
}
}

BankExport::Result BankExport::write(const QVector<Question>& questions, Format format)
{
    Result result;
    const QString comment = format == Format::Gift ? QStringLiteral("// ") : QStringLiteral("# ");
    QStringList blocks;
    for (int i = 0; i < questions.size(); ++i) {
        const Question& q = questions.at(i);
        const QString block = format == Format::Gift ? Gift::write(q) : BankSource::write(q);
        auto note = [&](const QString& why) {
            result.notes.append(QStringLiteral("вопрос %1 «%2» — %3")
                                    .arg(QString::number(i + 1), BankImport::startOf(q.text), why));
        };
        // BankSource::write always yields at least the question line, so an empty block can only
        // come from Gift::write.
        if (block.isEmpty()) {
            // Kept as a comment in the program's own form, so the teacher can rewrite it by hand.
            QStringList lines = BankSource::write(q).split(QLatin1Char('\n'));
            for (QString& line : lines)
                line.prepend(comment);
            blocks.append(lines.join(QLatin1Char('\n')));
            note(
                QStringLiteral("не выгружен: варианты не записаны строками A)…E) по порядку; вопрос оставлен "
                               "в файле комментарием"));
            continue;
        }
        blocks.append(block);
        // The count includes blocks that read back differently, since they are still in the
        // output; commented-out blocks are not counted.
        ++result.written;
        const std::optional<Question> back = readBack(block, format);
        if (back && same(*back, q))
            continue;
        // The cause is guessed in order. A typed GIFT question carries its options inside the
        // question text. The own form flattens a multi-line text. Anything else is put down to
        // whitespace or characters that are lost.
        if (format == Format::Gift && !BankImport::isChoiceAnswer(q.answer) && !q.options.isEmpty())
            note(QStringLiteral("строки под вопросом стали частью текста вопроса"));
        else if (format == Format::Own && q.text.contains(QLatin1Char('\n')))
            note(QStringLiteral("текст вопроса из нескольких строк записан одной строкой"));
        else
            note(QStringLiteral(
                "выгружен не в точности: пробелы по краям, пустые строки или знаки, которые формат "
                "не сохраняет"));
    }
    const QString header = comment
        + QStringLiteral("Выгружено командой uchebnik-bank export. Вопросов: %1.").arg(result.written);
    // Blocks are separated by a blank line, which both readers take as the end of a block.
    result.text = header + QStringLiteral("\n\n") + blocks.join(QStringLiteral("\n\n")) + QLatin1Char('\n');
    return result;
}

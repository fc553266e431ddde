/*
 * Parses and writes the teacher-editable text form. A block is a run of non-blank lines: "Вопрос:
 * " first, option lines in between, then "Ответ: ", with an optional "Пояснение:" line after it.
 * parse gathers lines into a block, and flush turns each block into a Question or throws DataError
 * at the first fault, naming the 1-based line. A "# Тема N" heading sets the page carried by the
 * questions that follow it. write produces one block and flattens newlines to spaces.
 */
#include "core/testing/banksource.h"

#include "core/data/dataerror.h"

#include <QRegularExpression>
#include <QStringList>

namespace {
const QString kQuestion = QStringLiteral("Вопрос: ");
const QString kAnswer = QStringLiteral("Ответ: ");
// The explanation of the review; found without the blank, so that an empty one is named as such.
const QString kExplanation = QStringLiteral("Пояснение:");
// "# Тема 14: …" names the page of the topic for the questions below it, up to the next such heading.
const QRegularExpression kTopicHeading(QStringLiteral("^#\\s*Тема\\s+(\\d+)\\b"));

// Only trailing whitespace is removed: "Ответ: B  " becomes "Ответ: B", while leading spaces stay
// part of the line.
QString rstrip(const QString& line)
{
    int end = int(line.size());
    while (end > 0 && line.at(end - 1).isSpace())
        --end;
    return line.left(end);
}
}

QVector<Question> BankSource::parse(const QString& text, const QString& fileName)
{
    QVector<Question> rows;
    QStringList block;
    // The 1-based line number of the block's first line, used in the fault messages.
    int blockStart = 0;
    int page = 0;
    auto fail = [&](int line, const QString& what) {
        throw DataError(QStringLiteral("%1, строка %2: %3").arg(fileName).arg(line).arg(what));
    };
    auto flush = [&]() {
        if (block.isEmpty())
            return;
        if (!block.first().startsWith(kQuestion))
            fail(blockStart, QStringLiteral("вопрос должен начинаться с «Вопрос: »"));
        Question row;
        // The explanation can only be the last line. Removing it lets the checks below find the
        // answer line at the end of the block.
        if (block.size() > 1 && block.last().startsWith(kExplanation)) {
            const int line = blockStart + int(block.size()) - 1;
            if (!block.at(block.size() - 2).startsWith(kAnswer))
                fail(line, QStringLiteral("строка «Пояснение: » должна идти сразу после строки «Ответ: »"));
            row.explanation = block.last().mid(kExplanation.size()).trimmed();
            if (row.explanation.isEmpty())
                fail(line, QStringLiteral("пустое пояснение"));
            block.removeLast();
        }
        // One written anywhere else would pass for an option line.
        for (int k = 1; k < block.size(); ++k) {
            if (block.at(k).startsWith(kExplanation))
                fail(blockStart + k,
                    QStringLiteral("строка «Пояснение: » должна идти сразу после строки «Ответ: »"));
        }
        // A block needs at least the question line and the answer line; zero option lines is
        // allowed.
        if (block.size() < 2 || !block.last().startsWith(kAnswer))
            fail(blockStart + int(block.size()) - 1,
                QStringLiteral("вопрос должен кончаться строкой «Ответ: »"));
        row.text = block.first().mid(kQuestion.size());
        row.options = block.mid(1, block.size() - 2).join(QLatin1Char('\n'));
        row.answer = block.last().mid(kAnswer.size());
        // The page is the heading in force while the block was gathered, because a heading flushes
        // the open block before it changes page.
        row.page = page;
        if (row.text.trimmed().isEmpty())
            fail(blockStart, QStringLiteral("пустой текст вопроса"));
        if (row.answer.isEmpty())
            fail(blockStart + int(block.size()) - 1, QStringLiteral("пустой правильный ответ"));
        rows.append(row);
        block.clear();
    };

    const QStringList lines = text.split(QLatin1Char('\n'));
    for (int i = 0; i < lines.size(); ++i) {
        const QString line = rstrip(lines.at(i));
        // A '#' line never becomes part of a block. Only a topic heading ends the open block;
        // other comment lines are skipped and the block continues.
        if (line.startsWith(QLatin1Char('#'))) {
            if (const auto m = kTopicHeading.match(line); m.hasMatch()) {
                flush();
                page = m.captured(1).toInt();
            }
            continue;
        }
        if (line.isEmpty()) {
            flush();
            continue;
        }
        if (block.isEmpty())
            blockStart = i + 1;
        block.append(line);
    }
    // Handles a last block that has no blank line after it.
    flush();
    return rows;
}

QString BankSource::write(const Question& question)
{
    const auto oneLine = [](QString text) { return text.replace(QLatin1Char('\n'), QLatin1Char(' ')); };
    QStringList lines { kQuestion + oneLine(question.text) };
    // Blank option lines are dropped because the reader would take them as the end of the block.
    for (const QString& line : question.options.split(QLatin1Char('\n'))) {
        if (!line.trimmed().isEmpty())
            lines.append(line);
    }
    lines.append(kAnswer + oneLine(question.answer));
    // A blank explanation is left out entirely, since parse refuses an empty "Пояснение:".
    if (!question.explanation.trimmed().isEmpty())
        lines.append(kExplanation + QLatin1Char(' ') + oneLine(question.explanation));
    return lines.join(QLatin1Char('\n'));
}

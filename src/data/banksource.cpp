/*
 * Turns the text of a question bank into rows. Blank lines split the text into blocks. In each
 * block, the first line must begin with «Вопрос: », the last line must begin with «Ответ: », and
 * the lines between become the answer choices. A malformed block throws a DataError naming the
 * file and a line, so one bad question stops the whole load.
 */
#include "banksource.h"

#include "dataerror.h"

#include <QStringList>

namespace {
const QString kQuestion = QStringLiteral("Вопрос: ");
const QString kAnswer = QStringLiteral("Ответ: ");

// Drops trailing whitespace only, which also removes the '\r' of Windows line ends. Leading spaces
// stay, so an indented '#' line is not a comment.
QString rstrip(const QString& line)
{
    int end = int(line.size());
    while (end > 0 && line.at(end - 1).isSpace())
        --end;
    return line.left(end);
}
}

QVector<BankRow> BankSource::parse(const QString& text, const QString& fileName)
{
    QVector<BankRow> rows;
    QStringList block;
    int blockStart = 0;
    auto fail = [&](int line, const QString& what) {
        throw DataError(QStringLiteral("%1, строка %2: %3").arg(fileName).arg(line).arg(what));
    };
    auto flush = [&]() {
        if (block.isEmpty())
            return;
        if (!block.first().startsWith(kQuestion))
            fail(blockStart, QStringLiteral("вопрос должен начинаться с «Вопрос: »"));
        if (block.size() < 2 || !block.last().startsWith(kAnswer))
            fail(blockStart + int(block.size()) - 1,
                QStringLiteral("вопрос должен кончаться строкой «Ответ: »"));
        BankRow row;
        row.vopros = block.first().mid(kQuestion.size());
        // Example: the lines «Вопрос: 2+2?», «а) 3», «б) 4», «Ответ: б» give vopros «2+2?», var
        // «а) 3\nб) 4» and otvet «б».
        row.var = block.mid(1, block.size() - 2).join(QLatin1Char('\n'));
        row.otvet = block.last().mid(kAnswer.size());
        if (row.vopros.trimmed().isEmpty())
            fail(blockStart, QStringLiteral("пустой текст вопроса"));
        if (row.otvet.isEmpty())
            fail(blockStart + int(block.size()) - 1, QStringLiteral("пустой правильный ответ"));
        rows.append(row);
        block.clear();
    };

    const QStringList lines = text.split(QLatin1Char('\n'));
    for (int i = 0; i < lines.size(); ++i) {
        const QString line = rstrip(lines.at(i));
        // A '#' line is skipped without ending the block, and i still counts it, so blockStart
        // stays a line number of the file.
        if (line.startsWith(QLatin1Char('#')))
            continue;
        if (line.isEmpty()) {
            flush();
            continue;
        }
        if (block.isEmpty())
            blockStart = i + 1;
        block.append(line);
    }
    // The last block needs no trailing blank line; this flush picks it up.
    flush();
    return rows;
}

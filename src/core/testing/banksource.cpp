#include "core/testing/banksource.h"

#include "core/data/dataerror.h"

#include <QRegularExpression>
#include <QStringList>

namespace {
const QString kQuestion = QStringLiteral("Вопрос: ");
const QString kAnswer = QStringLiteral("Ответ: ");
// "# Тема 14: …" names the page of the topic for the questions below it, up to the next such heading.
const QRegularExpression kTopicHeading(QStringLiteral("^#\\s*Тема\\s+(\\d+)\\b"));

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
        if (block.size() < 2 || !block.last().startsWith(kAnswer))
            fail(blockStart + int(block.size()) - 1,
                QStringLiteral("вопрос должен кончаться строкой «Ответ: »"));
        Question row;
        row.text = block.first().mid(kQuestion.size());
        row.options = block.mid(1, block.size() - 2).join(QLatin1Char('\n'));
        row.answer = block.last().mid(kAnswer.size());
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
    flush();
    return rows;
}

QString BankSource::write(const Question& question)
{
    const auto oneLine = [](QString text) { return text.replace(QLatin1Char('\n'), QLatin1Char(' ')); };
    QStringList lines { kQuestion + oneLine(question.text) };
    for (const QString& line : question.options.split(QLatin1Char('\n'))) {
        if (!line.trimmed().isEmpty())
            lines.append(line);
    }
    lines.append(kAnswer + oneLine(question.answer));
    return lines.join(QLatin1Char('\n'));
}

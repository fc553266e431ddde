/*
 * Implements the stateless rules of a test: recognising choice letters, drawing distinct bank
 * positions for up to kSlots slots from a seeded generator, and scoring and judging answers by
 * exact comparison. The same bank size and seed always give the same draw, so a draw can be
 * repeated.
 */
#include "testlogic.h"

#include <QDateTime>

#include <random>

namespace {
// A letter's index is its position in this array, so letterIndex("C") is 2.
const QString kLetters[] = { QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"),
    QStringLiteral("D"), QStringLiteral("E") };
}

bool TestLogic::isLetter(const QString& text)
{
    return letterIndex(text) >= 0;
}

int TestLogic::letterIndex(const QString& text)
{
    // Whole strings are compared, so "a", "AB" or a Cyrillic look-alike gives -1.
    for (int k = 0; k < 5; ++k) {
        if (text == kLetters[k])
            return k;
    }
    return -1;
}

int TestLogic::slotCount(int bankSize)
{
    // A bank of 0 or less gives no slots, a bank of 25 gives 25, and a bank of 100 gives kSlots.
    return bankSize <= 0 ? 0 : std::min(bankSize, kSlots);
}

QVector<int> TestLogic::draw(int bankSize, std::uint32_t seed)
{
    const int slotTotal = slotCount(bankSize);
    std::mt19937 generator(seed);
    QVector<int> drawn;
    drawn.reserve(slotTotal);
    if (bankSize <= 2 * kSlots) {
        // Small bank: pick among the positions left, so the draw ends even when every question is needed.
        QVector<int> left(bankSize);
        for (int q = 0; q < bankSize; ++q)
            left[q] = q;
        for (int i = 0; i < slotTotal; ++i) {
            // The range shrinks by one with each pick: a bank of 3 picks from 0..2, then 0..1,
            // then 0..0.
            std::uniform_int_distribution<int> pick(0, int(left.size()) - 1);
            const int k = pick(generator);
            drawn.append(left[k]);
            left.remove(k);
        }
        return drawn;
    }
    // Large bank: draw again on a repeat; at most 40 of the positions are ever taken.
    std::uniform_int_distribution<int> pick(0, bankSize - 1);
    while (drawn.size() < slotTotal) {
        const int q = pick(generator);
        if (!drawn.contains(q))
            drawn.append(q);
    }
    return drawn;
}

QString TestLogic::displayText(const BankRow& question)
{
    return question.vopros + QLatin1Char('\n') + question.var + QLatin1Char('\n');
}

bool TestLogic::isRight(const QString& rightAnswer, const QString& answer)
{
    // An empty answer never counts, even when the stored right answer is itself empty.
    return !answer.isEmpty() && answer == rightAnswer;
}

int TestLogic::score(
    const QVector<BankRow>& bank, const QVector<int>& slotQuestion, const QVector<QString>& slotAnswer)
{
    int right = 0;
    // Stops at the shorter vector and skips positions outside the bank, so mismatched inputs score
    // only the slots that both cover.
    for (int i = 0; i < slotQuestion.size() && i < slotAnswer.size(); ++i) {
        const int q = slotQuestion.at(i);
        if (q >= 0 && q < bank.size() && isRight(bank.at(q).otvet, slotAnswer.at(i)))
            ++right;
    }
    return right;
}

QString TestLogic::verdict(const QString& answer, const QString& rightAnswer)
{
    if (isRight(rightAnswer, answer))
        return answer + QStringLiteral(" -правильно");
    // Answer "B" against right answer "A" gives "B -неправильно (правильный ответ:A)".
    return answer + QStringLiteral(" -неправильно (правильный ответ:") + rightAnswer + QLatin1Char(')');
}

TestLogic::Clock TestLogic::systemClock()
{
    // Returns seconds since the epoch, so two readings within one second are equal.
    return [] { return QDateTime::currentSecsSinceEpoch(); };
}

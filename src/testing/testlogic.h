#pragma once

#include "../data/queries.h"

#include <QString>
#include <QVector>

#include <cstdint>
#include <functional>

// The pure logic of a test: the draw, question kinds, scoring and verdicts.
namespace TestLogic {

inline constexpr int kSlots = 40;

// "A".."E" exactly (Latin capitals) makes a choice question; anything else an open one.
bool isLetter(const QString& text);
int letterIndex(const QString& text); // 0..4, or -1

// Number of slots a bank of n questions fills: 40, or n when the bank is smaller.
int slotCount(int bankSize);

// Different bank positions for every slot, in random order, from a generator seeded with seed.
// Always ends: each slot picks among the positions not yet drawn.
QVector<int> draw(int bankSize, std::uint32_t seed);

// Shown in the question area: vopros and var, each followed by a line break.
QString displayText(const BankRow& question);

// An answer counts only when it is recorded (not empty) and equals the right answer exactly.
bool isRight(const QString& rightAnswer, const QString& answer);
int score(const QVector<BankRow>& bank, const QVector<int>& slotQuestion, const QVector<QString>& slotAnswer);

// The recorded answer of an open question followed by its verdict, as the review shows it.
QString verdict(const QString& answer, const QString& rightAnswer);

// Seed from the current time in whole seconds; replaceable for tests.
using Clock = std::function<qint64()>;
Clock systemClock();

} // namespace TestLogic

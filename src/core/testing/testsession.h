#pragma once

#include "core/testing/bank.h"
#include "core/testing/testrecord.h"

#include <QString>
#include <QVector>

#include <cstdint>
#include <functional>

// One test, without a window: the draw of questions into slots, the answer of each slot, the slot
// on view, finishing, the score and the verdict of each slot in the review.
//
// A set-up is begin (the bank's size), then draw (the seed) and load (the bank); or start, with the
// questions and answers a store handed out. Until every slot has its question, the session is not
// ready: nothing is shown, answered or scored. The right answers may come only with the finish.
class TestSession
{
public:
    static constexpr int kSlots = 40;

    // "A".."E" exactly (Latin capitals); -1 for anything else.
    static int letterIndex(const QString& text);
    static bool isLetter(const QString& text) { return letterIndex(text) >= 0; }
    // Number of slots a bank of n questions fills: a test's questions (40), or n when the bank is smaller.
    static int slotCount(int bankSize, int questions = kSlots);
    // Different bank positions for every slot, in random order, from a generator seeded with seed.
    // Always ends: each slot picks among the positions not yet drawn.
    static QVector<int> draw(int bankSize, std::uint32_t seed, int questions = kSlots);
    // Shown in the question area: the text and the options, each followed by a line break.
    static QString displayText(const Question& question);
    // An answer counts only when it is recorded (not empty) and equals the right answer exactly.
    static bool isRight(const QString& rightAnswer, const QString& answer);
    // The recorded answer of an open question followed by its verdict, as the review shows it.
    static QString verdict(const QString& answer, const QString& rightAnswer);

    // Seconds since the epoch, the seed of the draw; replaceable for tests.
    using Clock = std::function<qint64()>;
    static Clock systemClock();

    // Forgets the previous test: no answers, not finished, not ready. A bank smaller than a test gives
    // as many slots as it has questions; an empty one keeps the full row, which acts on nothing.
    // The slot on view stays as it was, so an answer before any question is shown goes to it.
    void begin(int bankSize, int questions = kSlots);
    void draw(std::uint32_t seed);
    // Ready when every drawn position is a loaded question.
    void load(QVector<Question> bank);
    // A test as a store handed it out, a new one or one taken up again: its questions in slot order and
    // the answers given so far. Ready when it has a question.
    void start(const RecordedTest& test);

    int slotTotal() const { return int(m_answers.size()); }
    bool isReady() const { return m_ready; }
    bool isFinished() const { return m_finished; }
    int currentSlot() const { return m_current; }

    // Puts slot on view; nothing when the session is not ready or there is no such slot.
    const Question* show(int slot);
    const Question& question(int slot) const;
    // A choice question is answered with a letter; any other right answer makes an open one. A question
    // handed out without its answer says which it is.
    bool isChoice(int slot) const { return question(slot).choice || isLetter(question(slot).answer); }
    QString answerOf(int slot) const { return m_answers.at(slot); }
    const QVector<QString>& answers() const { return m_answers; }

    // Records the answer of the slot on view, replacing an earlier one; false when nothing was recorded.
    bool answer(const QString& text);
    // Marks the test finished and returns its score; again after finishing, the same score.
    // Nothing happens before the session is ready (returns -1).
    int finish();
    // The same with the right answers and explanations of a store that tells them only now. Throws
    // DataError, and the test stays unfinished, when they are not those of its questions.
    int finish(const FinishedTest& finished);
    int score() const;
    bool isRightAt(int slot) const { return isRight(question(slot).answer, m_answers.at(slot)); }
    QString verdictAt(int slot) const { return verdict(m_answers.at(slot), question(slot).answer); }

private:
    int m_bankSize = 0;
    int m_questions = kSlots; // of a test, when the bank has as many
    QVector<Question> m_bank; // the whole bank; slot i shows m_bank[m_drawn[i]]
    QVector<int> m_drawn;
    QVector<QString> m_answers;
    int m_current = 0;
    bool m_ready = false;
    bool m_finished = false;
};

/*
 * Implements TestSession: static helpers for letter answers, for the seeded draw of distinct bank
 * positions and for checking answers, plus per-session state in which slot i shows
 * m_bank[m_drawn[i]]. A session is set up by begin, draw and load, or by start with a test a store
 * handed out. Only after that is m_ready set, and show, answer, finish and score act only while it
 * is. finish with a FinishedTest swaps in the store's questions, right answers included, before
 * scoring.
 */
#include "core/testing/testsession.h"

#include "core/data/dataerror.h"

#include <QDateTime>

#include <algorithm>
#include <random>

namespace {
const QString kLetters[] = { QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"),
    QStringLiteral("D"), QStringLiteral("E") };
}

int TestSession::letterIndex(const QString& text)
{
    // Only these exact single strings match, so "a", " A" or "F" give -1.
    for (int k = 0; k < 5; ++k) {
        if (text == kLetters[k])
            return k;
    }
    return -1;
}

int TestSession::slotCount(int bankSize, int questions)
{
    // For example, 25 rows and 40 questions give 25 slots, and a bank of 0 gives 0.
    return bankSize <= 0 ? 0 : std::min(bankSize, questions);
}

QVector<int> TestSession::draw(int bankSize, std::uint32_t seed, int questions)
{
    const int slotTotal = slotCount(bankSize, questions);
    std::mt19937 generator(seed);
    QVector<int> drawn;
    drawn.reserve(slotTotal);
    // The method follows how full the draw is: a bank of 60 for 40 questions (60 ≤ 80) removes
    // picked positions from a list, while a bank of 100 redraws on repeats.
    if (bankSize <= 2 * questions) {
        // Small bank: pick among the positions left, so the draw ends even when every question is needed.
        QVector<int> left(bankSize);
        for (int q = 0; q < bankSize; ++q)
            left[q] = q;
        for (int i = 0; i < slotTotal; ++i) {
            // The range shrinks with each removal, so every pick is a position not yet drawn.
            std::uniform_int_distribution<int> pick(0, int(left.size()) - 1);
            const int k = pick(generator);
            drawn.append(left[k]);
            left.remove(k);
        }
        return drawn;
    }
    // Large bank: draw again on a repeat; at most half of the positions are ever taken.
    std::uniform_int_distribution<int> pick(0, bankSize - 1);
    // Here slotTotal is at most questions, which is under half of bankSize, so each pick repeats
    // with a chance below one half and the loop ends.
    while (drawn.size() < slotTotal) {
        const int q = pick(generator);
        if (!drawn.contains(q))
            drawn.append(q);
    }
    return drawn;
}

QString TestSession::displayText(const Question& question)
{
    return question.text + QLatin1Char('\n') + question.options + QLatin1Char('\n');
}

bool TestSession::isRight(const QString& rightAnswer, const QString& answer)
{
    // An empty right answer, as on questions handed out without one, can never be matched.
    return !answer.isEmpty() && answer == rightAnswer;
}

QString TestSession::verdict(const QString& answer, const QString& rightAnswer)
{
    if (isRight(rightAnswer, answer))
        return answer + QStringLiteral(" -правильно");
    // For example, answer "B" with right answer "C" gives "B -неправильно (правильный ответ:C)".
    return answer + QStringLiteral(" -неправильно (правильный ответ:") + rightAnswer + QLatin1Char(')');
}

TestSession::Clock TestSession::systemClock()
{
    return [] { return QDateTime::currentSecsSinceEpoch(); };
}

void TestSession::begin(int bankSize, int questions)
{
    m_bankSize = bankSize;
    m_questions = questions;
    m_ready = false;
    m_finished = false;
    m_bank.clear();
    m_drawn.clear();
    m_answers = QVector<QString>(bankSize > 0 ? slotCount(bankSize, questions) : questions);
}

void TestSession::draw(std::uint32_t seed)
{
    m_drawn = draw(m_bankSize, seed, m_questions);
}

void TestSession::start(const RecordedTest& test)
{
    const int n = int(test.questions.size());
    // begin(n, n) makes exactly n slots, one per handed-out question in order, with m_drawn as the
    // identity.
    begin(n, n);
    m_bank = test.questions;
    m_drawn.resize(n);
    for (int i = 0; i < n; ++i) {
        m_drawn[i] = i;
        // Answers beyond the questions are dropped, and missing ones stay empty.
        if (i < test.answers.size())
            m_answers[i] = test.answers.at(i);
    }
    // A test without questions stays not ready.
    m_ready = n > 0;
}

void TestSession::load(QVector<Question> bank)
{
    m_bank = std::move(bank);
    // Rows deleted between the count and the load leave drawn questions that do not exist.
    m_ready = m_bankSize > 0 && m_drawn.size() == m_answers.size()
        && std::all_of(
            m_drawn.cbegin(), m_drawn.cend(), [this](int q) { return q >= 0 && q < m_bank.size(); });
}

const Question* TestSession::show(int slot)
{
    // A rejected slot leaves m_current unchanged.
    if (!m_ready || slot < 0 || slot >= m_drawn.size())
        return nullptr;
    m_current = slot;
    return &question(slot);
}

const Question& TestSession::question(int slot) const
{
    return m_bank.at(m_drawn.at(slot));
}

bool TestSession::answer(const QString& text)
{
    // begin does not reset m_current, so it is checked against this test's slots.
    if (!m_ready || m_current < 0 || m_current >= m_answers.size())
        return false;
    m_answers[m_current] = text;
    return true;
}

int TestSession::finish()
{
    if (!m_ready)
        return -1;
    // Calling finish again recomputes the same score from the same answers.
    m_finished = true;
    return score();
}

int TestSession::finish(const FinishedTest& finished)
{
    if (!m_ready)
        return -1;
    // Ids are compared slot by slot, and on a mismatch this throws before m_bank changes, so the
    // session stays ready and unfinished.
    const int n = slotTotal();
    bool same = finished.questions.size() == n;
    for (int i = 0; same && i < n; ++i)
        same = finished.questions.at(i).id == question(i).id;
    if (!same)
        throw DataError(QStringLiteral("Результат теста пришёл не для тех вопросов, которые были заданы. "
                                       "Нажмите «Завершить тестирование» ещё раз."));
    // From now on slot i is finished.questions[i], right answer and explanation included.
    QVector<Question> asked = finished.questions;
    // isChoice(i) still reads the old m_bank here, so a question handed out as a letter question
    // stays one whatever answer the store sends.
    for (int i = 0; i < n; ++i)
        asked[i].choice = isChoice(i) || asked.at(i).choice;
    m_bank = std::move(asked);
    // m_bank now holds only the n asked questions in slot order, so slot i maps to position i.
    for (int i = 0; i < n; ++i)
        m_drawn[i] = i;
    return finish();
}

int TestSession::score() const
{
    if (!m_ready)
        return 0;
    int right = 0;
    for (int i = 0; i < m_drawn.size(); ++i) {
        if (isRightAt(i))
            ++right;
    }
    return right;
}

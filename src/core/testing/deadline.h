#pragma once

#include <QString>

#include <functional>

// The time left of a test with a limit, on a monotonic clock: setting the computer's clock neither
// gives nor takes time. The clock is replaceable, so that tests move time on by hand.
class Deadline
{
public:
    // Milliseconds from any fixed point; only differences count.
    using Clock = std::function<qint64()>;
    static Clock steadyClock();

    explicit Deadline(Clock clock = steadyClock());
    void setClock(Clock clock);

    // Counts down from remainingMs, now; a negative value counts as zero.
    void start(qint64 remainingMs);
    // No limit.
    void clear();

    bool isSet() const { return m_set; }
    // What is left, never below zero; -1 without a limit.
    qint64 remainingMs() const;
    bool isOver() const { return m_set && remainingMs() == 0; }
    // In the last minute.
    bool isShort() const { return m_set && remainingMs() <= kLastMinuteMs; }

    // "mm:ss", a started second counting whole, so that 00:00 shows only when the time is up. Minutes
    // go beyond 59 for a long limit ("120:00").
    static QString format(qint64 ms);

    static constexpr qint64 kLastMinuteMs = 60 * 1000;

private:
    Clock m_clock;
    bool m_set = false;
    qint64 m_end = 0; // on m_clock
};

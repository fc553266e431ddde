/*
 * Deadline keeps an end time measured on its clock. start fixes the end, remainingMs subtracts the
 * clock's current value from it, and setClock moves the remaining time onto the new clock.
 */
#include "core/testing/deadline.h"

#include <algorithm>
#include <chrono>
#include <utility>

Deadline::Clock Deadline::steadyClock()
{
    return [] {
        return qint64(std::chrono::duration_cast<std::chrono::milliseconds>(
            std::chrono::steady_clock::now().time_since_epoch())
                          .count());
    };
}

Deadline::Deadline(Clock clock)
    : m_clock(std::move(clock))
{
}

void Deadline::setClock(Clock clock)
{
    // What is left carries over to the new clock.
    const qint64 left = remainingMs();
    m_clock = std::move(clock);
    if (m_set)
        start(left);
}

void Deadline::start(qint64 remainingMs)
{
    m_set = true;
    m_end = m_clock() + std::max<qint64>(0, remainingMs);
}

void Deadline::clear()
{
    m_set = false;
    m_end = 0;
}

qint64 Deadline::remainingMs() const
{
    if (!m_set)
        return -1;
    return std::max<qint64>(0, m_end - m_clock());
}

QString Deadline::format(qint64 ms)
{
    // The time is rounded up to whole seconds: 1 ms shows "00:01", 59001 ms shows "01:00", and
    // only 0 ms shows "00:00".
    const qint64 seconds = (std::max<qint64>(0, ms) + 999) / 1000;
    return QStringLiteral("%1:%2")
        .arg(seconds / 60, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

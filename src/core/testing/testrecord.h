#pragma once

#include "core/testing/bank.h"
#include "core/testing/testsettings.h"

#include <QString>
#include <QVector>

#include <cstdint>
#include <optional>

// A test as the store hands it out.
struct RecordedTest
{
    qint64 attempt = 0; // 0: drawn for nobody, kept by no store until it is finished (see finishWhole)
    QVector<Question> questions; // slot order; answer/explanation may be empty until finish (then `choice`
                                 // says letter buttons or field)
    QVector<QString> answers; // given so far, slot order ("" = none)
    int minutes = 0; // 0 = no limit
    qint64 remainingMs = -1; // time left when resumed; -1 = the whole limit (or no limit)
};

struct FinishedTest
{
    int score = 0;
    QVector<Question> questions; // with right answers and explanations, slot order
    qint64 attempt = 0; // the attempt it was stored as
};

// Where the tester's tests come from and go to. The tester and the sign-in act through this only, so
// that a store which keeps the right answers to itself until a test is finished fits in as well as the
// two local files. Every operation throws DataError when the store fails, and then has stored nothing.
class TestRecord
{
public:
    virtual ~TestRecord() = default;
    // Draws the questions of a new test and opens an attempt of the login. Without a login the test is
    // only drawn (attempt 0). No questions at all: the bank is empty.
    virtual RecordedTest start(const QString& login, const TestSettings& settings, std::uint32_t seed) = 0;
    // Keeps the answer of one slot and the time left (-1 without a limit), as soon as it is given.
    virtual void answer(qint64 attempt, int slot, const QString& given, qint64 remainingMs) = 0;
    // Scores the attempt with these answers and keeps the result, all at once. Finishing an attempt
    // that is already finished repeats only the result of the account, with the score it had.
    virtual FinishedTest finish(qint64 attempt, const QVector<QString>& answers, qint64 remainingMs) = 0;
    // The latest test of the login (any letter case) that was left before it was finished.
    virtual std::optional<RecordedTest> unfinished(const QString& login) = 0;
    virtual void abandon(qint64 attempt) = 0; // closed unfinished, no score
    virtual TestSettings settings() = 0; // local: read from uchebnik.ini (+ problems)
    // Whether start draws a test without a login (attempt 0); a store that draws only for a signed-in
    // student says no, and the tester waits for the sign-in.
    virtual bool drawsForNobody() const { return true; }

    // A test drawn for nobody (attempt 0) and finished once a login is known: the attempt and its
    // result are kept at once, as if it had been opened and finished in one go.
    virtual FinishedTest finishWhole(
        const QString& login, const RecordedTest& test, const QVector<QString>& answers)
        = 0;
};

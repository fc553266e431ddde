#pragma once

#include "core/testing/testrecord.h"
#include "core/testing/testsession.h"

class QueryComponent;

// The tests of the two local files: questions drawn from db1.mdb, attempts kept in User.mdb beside the
// accounts (attempts.h). Questions are handed out without their right answers and explanations, as a
// store that keeps them to itself does, so that the tester never leans on knowing them before a finish.
class LocalTestRecord : public TestRecord
{
public:
    // db1.mdb and User.mdb of the program folder, through these components of the window that owns them.
    LocalTestRecord(QueryComponent& bank, QueryComponent& users);

    // Seconds since the epoch, for the times an attempt keeps; tests fix it.
    void setClock(TestSession::Clock clock) { m_clock = std::move(clock); }

    RecordedTest start(const QString& login, const TestSettings& settings, std::uint32_t seed) override;
    void answer(qint64 attempt, int slot, const QString& given, qint64 remainingMs) override;
    FinishedTest finish(qint64 attempt, const QVector<QString>& answers, qint64 remainingMs) override;
    std::optional<RecordedTest> unfinished(const QString& login) override;
    void abandon(qint64 attempt) override;
    TestSettings settings() override;
    FinishedTest finishWhole(
        const QString& login, const RecordedTest& test, const QVector<QString>& answers) override;

private:
    QueryComponent& bank();
    QueryComponent& users();
    // Explanations and topic pages from the bank; a finish stored without a bank still reviews.
    FinishedTest finished(qint64 attempt, int score, QVector<Question> questions);

    QueryComponent& m_bank;
    QueryComponent& m_users;
    TestSession::Clock m_clock = TestSession::systemClock();
    // The last test drawn for nobody, whole, with the time it was drawn.
    QVector<Question> m_unopened;
    qint64 m_unopenedAt = 0;
};

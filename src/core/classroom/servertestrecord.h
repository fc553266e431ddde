#pragma once

#include "core/testing/testrecord.h"

class ServerConnection;

// Tests on the classroom server: it draws the questions, hands them out without their right answers,
// keeps each answer as it is given and scores the test itself; the right answers and explanations come
// back only with the finish. Each step names the attempt with the random token the server gave for it.
class ServerTestRecord : public TestRecord
{
public:
    explicit ServerTestRecord(ServerConnection& connection);

    // Only for a student signed in during this run: without the hash of a sign-in nothing is drawn.
    RecordedTest start(const QString& login, const TestSettings& settings, std::uint32_t seed) override;
    void answer(qint64 attempt, int slot, const QString& given, qint64 remainingMs) override;
    FinishedTest finish(qint64 attempt, const QVector<QString>& answers, qint64 remainingMs) override;
    std::optional<RecordedTest> unfinished(const QString& login) override;
    void abandon(qint64 attempt) override;
    // The server's own settings hold; nothing is read here.
    TestSettings settings() override;
    bool drawsForNobody() const override { return false; }
    // The server draws only for a signed-in student, so there is never a test drawn for nobody.
    FinishedTest finishWhole(
        const QString& login, const RecordedTest& test, const QVector<QString>& answers) override;

private:
    RecordedTest recorded(const QVector<QVector<QVariant>>& rows);
    QString token(qint64 attempt) const;

    ServerConnection& m_connection;
};

/*
 * Implements TestRecord over two QueryComponents: questions are drawn from the bank component, and
 * attempts go through AttemptStore on the users component, which is re-pointed before each use. A
 * test started with a login is opened in the store, answered slot by slot, and finished there. A
 * test started without a login stays only in memory (m_unopened, m_unopenedAt) until finishWhole
 * scores it and stores the attempt and its answers in one call. Questions leave start and
 * unfinished with answers and explanations cleared, and finished puts explanations and topic pages
 * back from the bank.
 */
#include "core/testing/localtestrecord.h"

#include "core/accounts/teachersettings.h"
#include "core/data/connectionstring.h"
#include "core/data/dataerror.h"
#include "core/data/programlocale.h"
#include "core/data/querycomponent.h"
#include "core/results/attempts.h"
#include "core/results/statistics.h"

namespace {
// What a student may see before finishing: neither the right answer nor its explanation.
QVector<Question> withheld(QVector<Question> questions)
{
    // choice is set before the answer is cleared, because the cleared question no longer shows
    // whether it was answered by letter; for example, answer "B" gives choice true.
    for (Question& q : questions) {
        q.choice = q.choice || TestSession::isLetter(q.answer);
        q.answer.clear();
        q.explanation.clear();
    }
    return questions;
}

RecordedTest handedOut(const KeptTest& kept)
{
    // A test taken up again keeps its answers so far and its time left, but its questions are
    // stripped like those of a new one.
    return { kept.id, withheld(kept.questions), kept.answers, kept.minutes, kept.remainingMs };
}
}

LocalTestRecord::LocalTestRecord(QueryComponent& bank, QueryComponent& users)
    : m_bank(bank)
    , m_users(users)
{
}

QueryComponent& LocalTestRecord::bank()
{
    // The folder may have changed since the last call (tests move it); the connection is kept anyway.
    m_bank.setConnectionString(ConnectionString::forBank());
    return m_bank;
}

QueryComponent& LocalTestRecord::users()
{
    m_users.setConnectionString(ConnectionString::forUsers());
    return m_users;
}

TestSettings LocalTestRecord::settings()
{
    return TestSettings::read(TeacherSettings::filePath());
}

RecordedTest LocalTestRecord::start(const QString& login, const TestSettings& settings, std::uint32_t seed)
{
    RecordedTest test;
    test.minutes = settings.minutes;
    // The whole bank, however large. The draw is over the rows read, so that rows deleted since the
    // count are never drawn.
    const QVector<Question> all = Bank::load(bank(), Bank::count(bank()));
    // With an empty bank the test has no questions and attempt 0, no attempt is opened, and
    // m_unopened keeps any earlier draw.
    if (all.isEmpty())
        return test;
    QVector<Question> questions;
    // The positions are distinct indexes into all; for example, 3 rows and 40 questions give 3
    // slots.
    for (int position : TestSession::draw(int(all.size()), seed, settings.questions))
        questions.append(all.at(position));
    const qint64 now = m_clock();
    // Without a login nothing reaches the store: the full questions, right answers included, are
    // kept here for finishWhole and replace any earlier test drawn for nobody.
    if (login.isEmpty()) {
        m_unopened = questions;
        m_unopenedAt = now;
    } else {
        Attempt attempt;
        attempt.login = login;
        attempt.started = attemptTime(now);
        test.attempt = AttemptStore(users()).open(attempt, questions, settings.minutes);
    }
    test.questions = withheld(questions);
    // One empty answer per slot, matching the question count.
    test.answers = QVector<QString>(questions.size());
    return test;
}

void LocalTestRecord::answer(qint64 attempt, int slot, const QString& given, qint64 remainingMs)
{
    AttemptStore(users()).storeAnswer(attempt, slot, given, remainingMs);
}

FinishedTest LocalTestRecord::finish(qint64 attempt, const QVector<QString>& answers, qint64)
{
    const KeptTest kept
        = AttemptStore(users()).finish(attempt, answers, attemptTime(m_clock()), ProgramLocale::today());
    return finished(attempt, kept.score, kept.questions);
}

FinishedTest LocalTestRecord::finishWhole(
    const QString& login, const RecordedTest& test, const QVector<QString>& answers)
{
    // The test must be the one last drawn for nobody, compared slot by slot by question id;
    // otherwise this throws before anything is stored.
    bool same = test.questions.size() == m_unopened.size();
    for (int i = 0; same && i < m_unopened.size(); ++i)
        same = test.questions.at(i).id == m_unopened.at(i).id;
    if (!same)
        throw DataError(QStringLiteral("Этот тест не был выдан: начните тест заново."));
    QVector<GivenAnswer> given;
    int score = 0;
    // Scores against m_unopened rather than test.questions, whose right answers were cleared; a
    // missing slot gives "" through value, and "" never counts as right.
    for (int slot = 0; slot < m_unopened.size(); ++slot) {
        const Question& q = m_unopened.at(slot);
        const QString answer = answers.value(slot);
        const bool right = TestSession::isRight(q.answer, answer);
        score += right ? 1 : 0;
        given.append({ q.id, q.text, answer, q.answer, right });
    }
    Attempt attempt;
    attempt.login = login;
    // The attempt starts at the time of the draw, not at the sign-in.
    attempt.started = attemptTime(m_unopenedAt);
    attempt.finished = attemptTime(m_clock());
    attempt.score = score;
    attempt.total = int(m_unopened.size());
    const qint64 id = AttemptStore(users()).store(attempt, given, ProgramLocale::today());
    return finished(id, score, m_unopened);
}

std::optional<RecordedTest> LocalTestRecord::unfinished(const QString& login)
{
    const std::optional<KeptTest> kept = AttemptStore(users()).underWay(login);
    if (!kept)
        return std::nullopt;
    return handedOut(*kept);
}

void LocalTestRecord::abandon(qint64 attempt)
{
    AttemptStore(users()).abandon(attempt);
}

FinishedTest LocalTestRecord::finished(qint64 attempt, int score, QVector<Question> questions)
{
    QHash<qint64, QString> explanations;
    QHash<qint64, int> pages;
    // A failed bank read leaves whatever was read before it, so the finish still returns, with an
    // empty explanation and page 0 for each question lacking one.
    try {
        explanations = Bank::explanations(bank());
        pages = Statistics::pages(bank());
    } catch (const DataError&) {
    }
    for (Question& q : questions) {
        q.explanation = explanations.value(q.id);
        q.page = pages.value(q.id, 0);
    }
    return { score, questions, attempt };
}

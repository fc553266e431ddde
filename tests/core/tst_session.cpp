// A test without a window: the draw, question kinds, answering, finishing, scoring and verdicts.
#include "core/data/dataerror.h"
#include "core/testing/testsession.h"
#include "support/coremain.h"

#include <QSet>

#include <algorithm>

namespace {
// A letter's position in this string is its index, as questionKinds checks: A is 0 and E is 4.
const QString kLetters = QStringLiteral("ABCDE");

// Questions told apart by their text, "Q<position>"; the right answer of position q is given.
QVector<Question> bank(const QStringList& answers)
{
    QVector<Question> questions;
    for (int q = 0; q < answers.size(); ++q)
        questions.append({ QStringLiteral("Q%1").arg(q), QStringLiteral("A) a\nB) b"), answers.at(q) });
    return questions;
}

// Letters cycle through A to E, so letters(7) gives A B C D E A B.
QStringList letters(int n)
{
    QStringList answers;
    for (int q = 0; q < n; ++q)
        answers.append(kLetters.mid(q % 5, 1));
    return answers;
}

// A ready session over a bank of these answers.
void setUp(TestSession& session, const QStringList& answers, std::uint32_t seed = 1)
{
    // The order is begin with the bank size, then draw with the seed, then load the questions.
    // notReady shows that a count that disagrees with the loaded bank leaves the session not
    // ready.
    session.begin(int(answers.size()));
    session.draw(seed);
    session.load(bank(answers));
}
}

class TestSessionTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void drawFillsEverySlotWithDifferentQuestions_data()
    {
        QTest::addColumn<int>("bankSize");
        QTest::addColumn<int>("questions"); // of a test, as the settings say
        QTest::addColumn<int>("slotTotal");
        // clang-format off
        QTest::newRow("one question") << 1 << 40 << 1;
        QTest::newRow("39 questions") << 39 << 40 << 39;
        QTest::newRow("exactly 40") << 40 << 40 << 40;
        QTest::newRow("41 questions") << 41 << 40 << 40;
        QTest::newRow("81 questions") << 81 << 40 << 40;
        QTest::newRow("2500 questions") << 2500 << 40 << 40;
        QTest::newRow("a test of one") << 45 << 1 << 1;
        QTest::newRow("120 of 150") << 150 << 120 << 120;
        QTest::newRow("200 of 200") << 200 << 200 << 200;
        QTest::newRow("200 of 2500") << 2500 << 200 << 200;
        // clang-format on
    }

    void drawFillsEverySlotWithDifferentQuestions()
    {
        QFETCH(int, bankSize);
        QFETCH(int, questions);
        QFETCH(int, slotTotal);
        QCOMPARE(TestSession::slotCount(bankSize, questions), slotTotal);
        // Seed 0 and a large seed are tried too. Each draw must have exactly slotTotal entries,
        // with no repeats and every index inside the bank.
        for (std::uint32_t seed : { 0u, 1u, 1700000000u }) {
            const QVector<int> drawn = TestSession::draw(bankSize, seed, questions);
            QCOMPARE(drawn.size(), slotTotal);
            // A set drops duplicates, so its size equals slotTotal only when every drawn index is
            // different.
            const QSet<int> distinct(drawn.cbegin(), drawn.cend());
            QCOMPARE(distinct.size(), slotTotal);
            for (int q : drawn)
                QVERIFY2(q >= 0 && q < bankSize, qPrintable(QString::number(q)));
        }
    }

    void drawRepeatsForTheSameSeed()
    {
        for (int bankSize : { 40, 2500 }) {
            // Without a count, draw takes 40 questions. The same seed repeats the draw, and the
            // next seed gives another one.
            QCOMPARE(TestSession::draw(bankSize, 1234), TestSession::draw(bankSize, 1234));
            QVERIFY(TestSession::draw(bankSize, 1234) != TestSession::draw(bankSize, 1235));
        }
        // A bank of exactly 40 comes out whole, in an order that depends on the seed.
        QVector<int> drawn = TestSession::draw(40, 99);
        QVERIFY(drawn != TestSession::draw(40, 100));
        // After sorting, the draw must read 0 to 39, so every question of the bank appears exactly
        // once.
        std::sort(drawn.begin(), drawn.end());
        for (int q = 0; q < 40; ++q)
            QCOMPARE(drawn.at(q), q);
    }

    void questionKinds_data()
    {
        QTest::addColumn<QString>("rightAnswer");
        QTest::addColumn<int>("letter"); // -1: an open question
        // Only a single upper-case Latin A to E is a choice letter, with indexes 0 to 4.
        for (int k = 0; k < 5; ++k)
            QTest::newRow(qPrintable(kLetters.mid(k, 1))) << kLetters.mid(k, 1) << k;
        // clang-format off
        QTest::newRow("lower case a") << QStringLiteral("a") << -1;
        QTest::newRow("blank before") << QStringLiteral(" A") << -1;
        QTest::newRow("blank after") << QStringLiteral("A ") << -1;
        QTest::newRow("Cyrillic А") << QStringLiteral("А") << -1;
        QTest::newRow("Cyrillic С") << QStringLiteral("С") << -1;
        QTest::newRow("two letters") << QStringLiteral("AB") << -1;
        QTest::newRow("F") << QStringLiteral("F") << -1;
        QTest::newRow("empty") << QString() << -1;
        // clang-format on
    }

    void questionKinds()
    {
        QFETCH(QString, rightAnswer);
        QFETCH(int, letter);
        QCOMPARE(TestSession::letterIndex(rightAnswer), letter);
        QCOMPARE(TestSession::isLetter(rightAnswer), letter >= 0);
    }

    void scoringAndVerdicts_data()
    {
        QTest::addColumn<QString>("rightAnswer");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("right");
        // clang-format off
        QTest::newRow("same letter") << "C" << "C" << true;
        QTest::newRow("other letter") << "C" << "D" << false;
        QTest::newRow("same text") << "Паскаль" << "Паскаль" << true;
        QTest::newRow("other letter case") << "Паскаль" << "паскаль" << false;
        QTest::newRow("blank added") << "Паскаль" << "Паскаль " << false;
        QTest::newRow("unanswered") << "Паскаль" << "" << false;
        QTest::newRow("unanswered, empty right answer") << "" << "" << false;
        // clang-format on
    }

    void scoringAndVerdicts()
    {
        QFETCH(QString, rightAnswer);
        QFETCH(QString, answer);
        QFETCH(bool, right);
        QCOMPARE(TestSession::isRight(rightAnswer, answer), right);
        // verdict takes the reader's answer first and the right answer second, the reverse of
        // isRight.
        const QString verdict = TestSession::verdict(answer, rightAnswer);
        QCOMPARE(verdict,
            right ? answer + " -правильно" : answer + " -неправильно (правильный ответ:" + rightAnswer + ")");

        // The same through a session of one question.
        TestSession session;
        // A session of one question must give the same judgement, the same verdict text, and a
        // finish score of 1 or 0.
        session.begin(1);
        session.draw(7);
        session.load({ { "x", "y", rightAnswer } });
        QVERIFY(session.show(0));
        QVERIFY(session.answer(answer));
        QCOMPARE(session.isRightAt(0), right);
        QCOMPARE(session.verdictAt(0), verdict);
        QCOMPARE(session.finish(), right ? 1 : 0);
    }

    // Answering every slot as a table says, then finishing: the score and the verdict of each slot.
    void wholeTest_data()
    {
        QTest::addColumn<QString>("how"); // per slot: r right, w wrong, - unanswered, e empty typed
        QTest::addColumn<int>("score");
        QTest::newRow("none answered") << QString(40, QLatin1Char('-')) << 0;
        QTest::newRow("all right") << QString(40, QLatin1Char('r')) << 40;
        QTest::newRow("all wrong") << QString(40, QLatin1Char('w')) << 0;
        // "rw-e" ten times makes one right answer in every four slots, so the score is 10. An
        // empty typed answer is not right.
        QTest::newRow("mixed") << QStringLiteral("rw-e").repeated(10) << 10;
    }
    void wholeTest()
    {
        QFETCH(QString, how);
        QFETCH(int, score);
        // Half choice questions, half open ones.
        QStringList answers = letters(30);
        for (int q = 30; q < 60; ++q)
            answers.append(QStringLiteral("Ответ %1").arg(q));
        TestSession session;
        setUp(session, answers, 42);
        QCOMPARE(session.slotTotal(), 40);
        QVERIFY(session.isReady());
        QVERIFY(!session.isFinished());
        for (int slot = 0; slot < 40; ++slot) {
            const Question* q = session.show(slot);
            QVERIFY(q);
            QCOMPARE(session.currentSlot(), slot);
            // A slot's kind follows whether its right answer is a choice letter.
            QCOMPARE(session.isChoice(slot), TestSession::isLetter(q->answer));
            const QChar c = how.at(slot);
            if (c == 'r')
                session.answer(q->answer);
            else if (c == 'w')
                session.answer(session.isChoice(slot) ? (q->answer == "A" ? "B" : "A") : q->answer.toUpper());
            else if (c == 'e')
                session.answer(QString());
        }
        // score gives the same count before the finish as finish returns.
        QCOMPARE(session.score(), score);
        QCOMPARE(session.finish(), score);
        QVERIFY(session.isFinished());
        // Finishing again counts the same.
        QCOMPARE(session.finish(), score);
        for (int slot = 0; slot < 40; ++slot) {
            QCOMPARE(session.isRightAt(slot), how.at(slot) == 'r');
            // Each slot's verdict equals the static verdict built from its answer and its right
            // answer.
            QCOMPARE(session.verdictAt(slot),
                TestSession::verdict(session.answerOf(slot), session.question(slot).answer));
        }
    }

    void slotsAreDifferentQuestionsOfTheBank()
    {
        TestSession session;
        // Texts are "Q<position>", so 40 different texts mean 40 different questions out of the
        // bank of 100.
        setUp(session, letters(100), 5);
        QSet<QString> seen;
        for (int slot = 0; slot < session.slotTotal(); ++slot)
            seen.insert(session.show(slot)->text);
        QCOMPARE(seen.size(), 40);
        // The same seed draws the same questions in the same order.
        TestSession again;
        setUp(again, letters(100), 5);
        // A second session with the same bank and seed must show the same question in each slot.
        for (int slot = 0; slot < 40; ++slot)
            QCOMPARE(again.show(slot)->text, session.show(slot)->text);
    }

    void answerReplacesAndGoesToTheSlotOnView()
    {
        TestSession session;
        setUp(session, letters(40));
        // An answer goes to the slot on view, and a second answer to the same slot replaces the
        // first.
        session.show(3);
        session.answer("A");
        session.answer("C");
        session.show(7);
        session.answer("E");
        QCOMPARE(session.answerOf(3), QStringLiteral("C"));
        QCOMPARE(session.answerOf(7), QStringLiteral("E"));
        // A slot never answered gives an empty string.
        QCOMPARE(session.answerOf(0), QString());
        // A new test forgets the answers but keeps the slot on view: an answer before any question is
        // shown goes to it.
        setUp(session, letters(40), 2);
        QCOMPARE(session.currentSlot(), 7);
        QCOMPARE(session.answerOf(7), QString());
        QVERIFY(session.answer("B"));
        QCOMPARE(session.answerOf(7), QStringLiteral("B"));
        QVERIFY(!session.isFinished());
    }

    // A session that is not ready shows, answers and scores nothing.
    void notReady_data()
    {
        QTest::addColumn<int>("counted");
        QTest::addColumn<int>("loaded");
        QTest::addColumn<int>("slotTotal");
        // With a count of 0 the slot total still reads 40. Fewer loaded questions than counted, or
        // a bank with nothing in it, leaves the session not ready.
        QTest::newRow("empty bank") << 0 << 0 << 40;
        QTest::newRow("rows deleted since the count") << 45 << 3 << 40;
        QTest::newRow("small bank, one row gone") << 10 << 9 << 10;
    }
    void notReady()
    {
        QFETCH(int, counted);
        QFETCH(int, loaded);
        QFETCH(int, slotTotal);
        TestSession session;
        session.begin(counted);
        QCOMPARE(session.slotTotal(), slotTotal);
        // draw is skipped for an empty count, so the session never gets a draw.
        if (counted > 0)
            session.draw(1);
        QVERIFY(!session.isReady());
        session.load(bank(letters(loaded)));
        QVERIFY(!session.isReady());
        QVERIFY(!session.show(0));
        QVERIFY(!session.answer("A"));
        // finish returns -1 rather than a score when the session is not ready.
        QCOMPARE(session.finish(), -1);
        QVERIFY(!session.isFinished());
        QCOMPARE(session.score(), 0);
    }

    // A store may hand the questions out without their right answers and tell them only at the finish:
    // the kind of each comes with it, nothing is right before, and a finish for other questions is
    // refused with the test left unfinished.
    void rightAnswersMayComeWithTheFinish()
    {
        RecordedTest test;
        test.attempt = 5;
        for (int i = 0; i < 4; ++i) {
            // The right answers are left empty, and the fourth field gives ids 100 to 103. choice
            // is set by hand because no right answer is there to judge the kind from.
            Question q { QStringLiteral("Q%1").arg(i), {}, {}, 100 + i };
            q.choice = i < 2;
            test.questions.append(q);
        }
        // The recorded answers go back into their slots; slot 1 is unanswered.
        test.answers = { "B", "", "Ответ", "нет" };
        TestSession session;
        session.start(test);
        QVERIFY(session.isReady());
        QCOMPARE(session.slotTotal(), 4);
        QCOMPARE(session.answerOf(0), QStringLiteral("B"));
        QVERIFY(session.isChoice(1));
        QVERIFY(!session.isChoice(2));
        // No right answer is known yet, so nothing scores.
        QCOMPARE(session.score(), 0);
        session.show(1);
        QVERIFY(session.answer("A"));

        FinishedTest finished;
        finished.questions = test.questions;
        const QStringList right { "B", "A", "Ответ", "да" };
        for (int i = 0; i < 4; ++i) {
            finished.questions[i].answer = right.at(i);
            finished.questions[i].explanation = QStringLiteral("Пояснение %1").arg(i);
        }
        FinishedTest other = finished;
        // Changing the id of one question makes the finish belong to other questions. It must
        // throw DataError and leave the test under way.
        other.questions[3].id = 999;
        try {
            session.finish(other);
            QFAIL("a finish for other questions was taken");
        } catch (const DataError&) {
        }
        QVERIFY(!session.isFinished());
        QVERIFY(session.answer("C")); // still under way: the answer of slot 1 can change

        // The final answers B, C, Ответ and нет are checked against B, A, Ответ and да, so slots 0
        // and 2 are right and the score is 2.
        QCOMPARE(session.finish(finished), 2);
        QVERIFY(session.isFinished());
        // Explanations arrive with the finish and replace the empty ones, while the kind of each
        // slot is kept.
        QCOMPARE(session.question(3).explanation, QStringLiteral("Пояснение 3"));
        QVERIFY(session.isChoice(0));
        QVERIFY(!session.isRightAt(1));
        QCOMPARE(session.verdictAt(3), QStringLiteral("нет -неправильно (правильный ответ:да)"));
    }

    void smallBankFillsOneSlotPerQuestion()
    {
        TestSession session;
        // Seven questions give seven slots: slots 0 to 6 show a question, and 7 or -1 show
        // nothing.
        setUp(session, letters(7));
        QVERIFY(session.isReady());
        QCOMPARE(session.slotTotal(), 7);
        QVERIFY(session.show(6));
        QVERIFY(!session.show(7));
        QVERIFY(!session.show(-1));
    }
};

UCHEBNIK_CORE_TEST_MAIN(TestSessionTest)
#include "tst_session.moc"

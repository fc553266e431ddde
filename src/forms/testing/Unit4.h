#pragma once

#include "core/data/querycomponent.h"
#include "core/testing/deadline.h"
#include "core/testing/testrecord.h"
#include "core/testing/testsession.h"
#include "forms/kit/window.h"

#include <QString>
#include <QVector>

#include <memory>
#include <optional>

class QAbstractButton;
class QButtonGroup;
class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTimer;

// The tester: the questions of a test drawn from the bank (40 unless the settings say otherwise), the
// row of numbered buttons, answering, the time left, finishing, the score and the review. Tests come
// from and go to a TestRecord; each answer is kept as it is given, so that a test outlives the program.
class TForm4 : public Window
{
    Q_OBJECT
public:
    TForm4();

    QPlainTextEdit* Memo1;
    QPushButton* Button6;
    QPushButton* Button9;
    QFrame* Shape1;
    QFrame* Shape2;
    QFrame* Shape3;
    QFrame* Shape4;
    QFrame* Shape5;
    QLineEdit* Edit1;
    QPushButton* Button8;
    QPushButton* Button1;
    QPushButton* Button2;
    QPushButton* Button3;
    QPushButton* Button4;
    QPushButton* Button5;
    QFrame* Panel1;
    QLabel* Label4;
    QLabel* Label1;
    QPushButton* Button7;
    // In the review of a wrongly answered question: "Повторить тему: …", opening its page in the textbook.
    QLabel* TopicLink;
    // The time left of a test with a limit, beside "Завершить тестирование"; hidden without one.
    QLabel* TimeLeft;
    // Ticks TimeLeft; at zero it finishes the test as "Завершить тестирование" does.
    QTimer* Timer1;
    QueryComponent ADOQuery1; // db1.mdb
    QueryComponent ADOQuery2; // User.mdb

    // Written by the student sign-in before the set-up; the test is kept under this student's login.
    QString StudentLogin;

    // The set-up of a new test: at creation, at every showing and on "Пройти тестирование еще раз".
    void FormCreate() override;
    void FormShow() override;
    void Timer1Timer();

    void vopClick(QAbstractButton* Sender);
    void Button1Click();
    void Button2Click();
    void Button3Click();
    void Button4Click();
    void Button5Click();
    void Button6Click();
    void Button8Click();
    void Button9Click();
    void SetAnswer(const QString& answer);
    void TopicLinkActivated(const QString& link);

    // Where tests come from and go to: the local files unless another store is set.
    // The store the settings file names now, for a new test or one taken up again: the files of the
    // program folder or the classroom server.
    TestRecord& record();
    // The next set-up takes up this test, left unfinished before, instead of drawing a new one.
    void resumeNext(std::optional<RecordedTest> test) { m_resumed = std::move(test); }

    // The draw is seeded from this clock, and the local files keep the times of an attempt by it;
    // tests fix it to repeat a draw.
    void setClock(TestSession::Clock clock) { m_clock = std::move(clock); }
    // The time left runs on this monotonic clock (milliseconds); tests move it by hand.
    void setMonotonicClock(Deadline::Clock clock) { m_deadline.setClock(std::move(clock)); }

    // The numbered buttons of the current test, slot by slot.
    const QVector<QPushButton*>& navigator() const { return vop; }
    // True once a set-up has drawn and loaded every question of its slots.
    bool isReady() const { return m_session.isReady(); }
    // The attempt the current test is kept as; 0 while it is kept nowhere.
    qint64 attempt() const { return m_attempt; }
    // What is left of the limit; -1 without one.
    qint64 remainingMs() const { return m_deadline.remainingMs(); }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void buildNavigator(int slotTotal);
    void placeNavigator();
    void placeMemo();
    void showTimeLeft();
    QFrame* shape(int k) const;
    QPushButton* letterButton(int k) const;

    QButtonGroup* m_navigator = nullptr;
    QVector<QPushButton*> vop;
    TestSession m_session;
    int m_memoHeight = 0;
    TestSession::Clock m_clock = TestSession::systemClock();
    std::unique_ptr<TestRecord> m_record;
    bool m_recordOnServer = false;
    RecordedTest m_test; // as it was handed out
    qint64 m_attempt = 0;
    std::optional<RecordedTest> m_resumed;
    Deadline m_deadline;
    bool m_timeUp = false;
};

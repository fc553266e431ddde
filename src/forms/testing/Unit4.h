#pragma once

#include "core/data/querycomponent.h"
#include "core/testing/testsession.h"
#include "forms/kit/window.h"

#include <QHash>
#include <QString>
#include <QVector>

class QAbstractButton;
class QButtonGroup;
class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// The tester: 40 questions drawn from the bank, the row of numbered buttons, answering, finishing,
// storing the score and the review.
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
    QueryComponent ADOQuery1; // db1.mdb
    QueryComponent ADOQuery2; // User.mdb

    // Written by the student sign-in; the finished test is stored in this student's row.
    QString StudentLogin;

    // The set-up of a new test: at creation, at every showing and on "Пройти тестирование еще раз".
    void FormCreate() override;
    void FormShow() override;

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

    // The draw is seeded from this clock; tests fix it to repeat a draw.
    void setClock(TestSession::Clock clock) { m_clock = std::move(clock); }

    // The numbered buttons of the current test, slot by slot.
    const QVector<QPushButton*>& navigator() const { return vop; }
    // True once a set-up has drawn and loaded every question of its slots.
    bool isReady() const { return m_session.isReady(); }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void buildNavigator(int slotTotal);
    void placeMemo();
    QFrame* shape(int k) const;
    QPushButton* letterButton(int k) const;

    QButtonGroup* m_navigator = nullptr;
    QVector<QPushButton*> vop;
    TestSession m_session;
    int m_memoHeight = 0;
    TestSession::Clock m_clock = TestSession::systemClock();
    qint64 m_started = 0; // when the questions of this test were drawn
    bool m_attemptStored = false;
    QHash<qint64, int> m_pages; // question id -> page of its topic
};

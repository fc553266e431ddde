#include "forms/testing/Unit4.h"

#include "core/classroom/store.h"
#include "core/data/connectionstring.h"
#include "core/data/programfolder.h"
#include "core/reader/topics.h"
#include "core/results/statistics.h"
#include "core/testing/localtestrecord.h"
#include "forms/kit/messages.h"
#include "forms/kit/registry.h"
#include "forms/kit/windowplacement.h"
#include "forms/reader/Unit2.h"
#include "forms/reader/cppwebbrowser.h"

#include <QButtonGroup>
#include <QFontMetrics>
#include <QFrame>
#include <QGuiApplication>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QScreen>
#include <QTimer>

#include <algorithm>
#include <utility>

namespace {
// The question area leaves this band at the top for the controls.
constexpr int kControlBand = 160;
// A row of numbered buttons longer than the designed one wraps within this band, above Button6.
constexpr int kNavigatorTop = 4;
constexpr int kNavigatorBottom = 62;
// How often the time left is shown anew.
constexpr int kTickMs = 250;

const QString kLetterCaptions[] = { QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"),
    QStringLiteral("D"), QStringLiteral("E") };

// Longer than a line of the question area on any screen.
constexpr int kLongRun = 400;

bool hasLongRun(const QString& text)
{
    int run = 0;
    for (const QChar c : text) {
        run = c.isSpace() ? 0 : run + 1;
        if (run > kLongRun)
            return true;
    }
    return false;
}

void colour(QFrame* shape, const QColor& colour)
{
    QPalette palette = shape->palette();
    palette.setColor(QPalette::Window, colour);
    shape->setPalette(palette);
}

void setBold(QWidget* widget, bool bold)
{
    QFont font = widget->font();
    font.setBold(bold);
    widget->setFont(font);
}
}

TForm4::TForm4()
{
    setObjectName(QStringLiteral("Form4"));
    setWindowTitle(QStringLiteral("Тестер"));
    setWindowFlag(Qt::FramelessWindowHint);
    setFont(designFont());

    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setAccessibleName(QStringLiteral("Вопрос"));
    Memo1->setReadOnly(true);
    Memo1->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Memo1->setFont(designFontPixels(24));

    Button6 = makeButton(
        QStringLiteral("Button6"), QStringLiteral("Завершить тестирование"), this, QRect(32, 64, 179, 25));
    Button9 = makeButton(
        QStringLiteral("Button9"), QStringLiteral("Выйти из теста"), this, QRect(736, 64, 97, 25));

    // The shapes come before the answer buttons so that each lies behind its button like a frame.
    QFrame** shapes[] = { &Shape1, &Shape2, &Shape3, &Shape4, &Shape5 };
    for (int k = 0; k < 5; ++k) {
        auto* s = new QFrame(this);
        s->setObjectName(QStringLiteral("Shape%1").arg(k + 1));
        s->setAccessibleName(QStringLiteral("Рамка ответа %1").arg(kLetterCaptions[k]));
        s->setFrameStyle(QFrame::NoFrame);
        s->setAutoFillBackground(true);
        s->setGeometry(28 + 48 * k, 108, 42, 34);
        colour(s, Qt::yellow);
        s->hide();
        *shapes[k] = s;
    }

    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setAccessibleName(QStringLiteral("Ответ"));
    Edit1->setGeometry(32, 96, 337, 21);
    Button8 = makeButton(QStringLiteral("Button8"), QStringLiteral("OK"), this, QRect(376, 96, 25, 25));

    QPushButton** letters[] = { &Button1, &Button2, &Button3, &Button4, &Button5 };
    for (int k = 0; k < 5; ++k) {
        *letters[k] = makeButton(
            QStringLiteral("Button%1").arg(k + 1), kLetterCaptions[k], this, QRect(32 + 48 * k, 112, 33, 25));
        (*letters[k])->setAccessibleName(QStringLiteral("Ответ %1").arg(kLetterCaptions[k]));
        (*letters[k])->setEnabled(false);
    }

    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setAccessibleName(QStringLiteral("Результат теста"));
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    Panel1->setGeometry(632, 104, 201, 57);
    Label4 = new QLabel(QStringLiteral("Правильных ответов"), Panel1);
    Label4->setObjectName(QStringLiteral("Label4"));
    Label4->setAccessibleName(Label4->text());
    Label4->move(16, 8);
    Label4->adjustSize();
    Label1 = new QLabel(Panel1);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setAccessibleName(QStringLiteral("Число правильных ответов"));
    Label1->move(152, 8);
    Label1->adjustSize();
    Button7 = makeButton(QStringLiteral("Button7"), QStringLiteral("Пройти тестирование еще раз"), Panel1,
        QRect(8, 24, 185, 25));
    Panel1->hide();

    // Between the answer controls and the result panel, in the band above the question area.
    TopicLink = new QLabel(this);
    TopicLink->setObjectName(QStringLiteral("TopicLink"));
    TopicLink->setAccessibleName(QStringLiteral("Повторить тему"));
    TopicLink->setGeometry(412, 96, 212, 46);
    TopicLink->setWordWrap(true);
    TopicLink->setTextFormat(Qt::RichText);
    TopicLink->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    TopicLink->hide();
    Failure::connect(TopicLink, &QLabel::linkActivated, this, &TForm4::TopicLinkActivated);

    // In the free stretch of the row of Button6 and Button9.
    TimeLeft = new QLabel(this);
    TimeLeft->setObjectName(QStringLiteral("TimeLeft"));
    TimeLeft->setAccessibleName(QStringLiteral("Осталось времени"));
    TimeLeft->setGeometry(232, 64, 240, 25);
    TimeLeft->setFont(designFontPixels(16, true));
    TimeLeft->hide();
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(kTickMs);
    Failure::connect(Timer1, &QTimer::timeout, this, &TForm4::Timer1Timer);

    m_navigator = new QButtonGroup(this);
    m_navigator->setObjectName(QStringLiteral("vop"));
    m_navigator->setExclusive(false);
    Failure::connect(m_navigator, &QButtonGroup::buttonClicked, this, &TForm4::vopClick);

    onClick(Button1, &TForm4::Button1Click);
    onClick(Button2, &TForm4::Button2Click);
    onClick(Button3, &TForm4::Button3Click);
    onClick(Button4, &TForm4::Button4Click);
    onClick(Button5, &TForm4::Button5Click);
    onClick(Button6, &TForm4::Button6Click);
    onClick(Button7, &TForm4::FormCreate);
    onClick(Button8, &TForm4::Button8Click);
    onClick(Button9, &TForm4::Button9Click);

    // Maximized and borderless; without a window manager the geometry is set here as well.
    fillScreen(this);
    setWindowState(Qt::WindowMaximized);
}

QFrame* TForm4::shape(int k) const
{
    QFrame* const shapes[] = { Shape1, Shape2, Shape3, Shape4, Shape5 };
    return shapes[k];
}

QPushButton* TForm4::letterButton(int k) const
{
    QPushButton* const buttons[] = { Button1, Button2, Button3, Button4, Button5 };
    return buttons[k];
}

TestRecord& TForm4::record()
{
    // Made again only when the store changes. Answers and the finish go to the record that drew the
    // test (m_record), not to this one: a settings file changed during a test must not send its
    // attempt to another store.
    const bool onServer = Store::isServer();
    if (!m_record || onServer != m_recordOnServer) {
        m_record = Store::testRecord(ADOQuery1, ADOQuery2);
        if (auto* local = dynamic_cast<LocalTestRecord*>(m_record.get()))
            local->setClock([this] { return m_clock(); });
        m_recordOnServer = onServer;
    }
    return *m_record;
}

void TForm4::resizeEvent(QResizeEvent* event)
{
    Window::resizeEvent(event);
    placeMemo();
    placeNavigator();
}

void TForm4::placeMemo()
{
    // Docked to the bottom edge, full width.
    Memo1->setGeometry(0, height() - m_memoHeight, width(), m_memoHeight);
}

void TForm4::FormShow()
{
    FormCreate();
}

void TForm4::FormCreate()
{
    // A test taken up again while this window still runs it goes on with the time it has now: leaving
    // the tester does not stop the clock.
    const qint64 heldAttempt = m_attempt;
    const qint64 heldRemaining = m_deadline.remainingMs();
    // Until this set-up has loaded its questions, nothing may act on them or store a result.
    m_session.begin(0);
    m_attempt = 0;
    m_test = RecordedTest();
    m_deadline.clear();
    m_timeUp = false;
    Timer1->stop();
    TimeLeft->hide();

    const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    m_memoHeight = screen ? std::max(0, screen->geometry().height() - kControlBand) : 0;
    placeMemo();

    ADOQuery1.setConnectionString(ConnectionString::forBank());
    ADOQuery2.setConnectionString(ConnectionString::forUsers());

    for (int k = 0; k < 5; ++k) {
        letterButton(k)->hide();
        shape(k)->hide();
    }
    Edit1->hide();
    Button8->hide();
    Panel1->hide();
    TopicLink->hide();
    Memo1->clear();

    RecordedTest test;
    if (m_resumed) {
        test = std::move(*m_resumed);
        m_resumed.reset();
        if (test.attempt == heldAttempt && heldRemaining >= 0)
            test.remainingMs = heldRemaining;
    } else {
        TestRecord& store = record();
        // A store that draws only for a signed-in student waits for the sign-in.
        if (StudentLogin.isEmpty() && !store.drawsForNobody()) {
            buildNavigator(0);
            return;
        }
        const TestSettings settings = store.settings();
        if (!settings.problems.isEmpty())
            Messages::show(settings.message());
        test = store.start(StudentLogin, settings, static_cast<std::uint32_t>(m_clock()));
        if (test.questions.isEmpty()) {
            m_session.begin(0, settings.questions);
            buildNavigator(m_session.slotTotal());
            Messages::show(QStringLiteral("База пустая"));
            return;
        }
    }

    m_test = test;
    m_attempt = test.attempt;
    m_session.start(test);
    buildNavigator(m_session.slotTotal());
    for (int i = 0; i < m_session.slotTotal(); ++i)
        setBold(vop.at(i), !m_session.answerOf(i).isEmpty());
    if (test.minutes > 0) {
        m_deadline.start(test.remainingMs >= 0 ? test.remainingMs : qint64(test.minutes) * 60 * 1000);
        showTimeLeft();
        TimeLeft->show();
        Timer1->start();
    }
}

void TForm4::buildNavigator(int slotTotal)
{
    // The previous row goes at once: it leaves the window now and is freed when control returns
    // to the event loop, which also covers a click of one of its own buttons.
    for (QPushButton* old : std::as_const(vop)) {
        m_navigator->removeButton(old);
        old->hide();
        old->setParent(nullptr);
        old->deleteLater();
    }
    vop.clear();
    vop.reserve(slotTotal);
    for (int i = 0; i < slotTotal; ++i) {
        auto* button = makeButton(
            QStringLiteral("vop%1").arg(i + 1), QString::number(i + 1), this, QRect(32 + 20 * i, 32, 20, 20));
        button->setAccessibleName(QStringLiteral("Вопрос %1").arg(i + 1));
        m_navigator->addButton(button, i);
        button->show();
        vop.append(button);
    }
    placeNavigator();
}

void TForm4::placeNavigator()
{
    const int n = int(vop.size());
    if (n <= TestSession::kSlots) {
        for (int i = 0; i < n; ++i)
            vop.at(i)->setGeometry(32 + 20 * i, 32, 20, 20);
        return;
    }
    // A longer test: as many buttons of the designed width as a row of the window holds, the rows
    // sharing the band above the designed controls, lower and in a smaller font when there are many.
    const int columns = std::max(1, (width() - 2 * 32) / 20);
    const int rows = (n + columns - 1) / columns;
    const int rowHeight = rows == 1 ? 20 : std::min(20, (kNavigatorBottom - kNavigatorTop) / rows);
    const int top = rows == 1 ? 32 : kNavigatorBottom - rows * rowHeight;
    for (int i = 0; i < n; ++i) {
        QPushButton* button = vop.at(i);
        QFont font = button->font();
        font.setPixelSize(std::clamp(rowHeight - 5, 7, 11));
        button->setFont(font);
        button->setGeometry(32 + 20 * (i % columns), top + rowHeight * (i / columns), 20, rowHeight);
    }
}

void TForm4::showTimeLeft()
{
    const bool over = m_timeUp || m_deadline.isOver();
    TimeLeft->setText(over
            ? QStringLiteral("Время вышло")
            : QStringLiteral("Осталось времени: ") + Deadline::format(m_deadline.remainingMs()));
    // Red in the last minute, and once the time is up.
    QPalette palette = TimeLeft->palette();
    palette.setColor(QPalette::WindowText,
        over || m_deadline.isShort() ? QColor(Qt::red) : this->palette().color(QPalette::WindowText));
    TimeLeft->setPalette(palette);
}

void TForm4::Timer1Timer()
{
    if (!m_deadline.isSet() || m_session.isFinished())
        return;
    showTimeLeft();
    if (!m_deadline.isOver())
        return;
    // Time is up: no more answers, and the test is finished as by the button. Should that fail, the
    // error is shown once and the button tries again.
    Timer1->stop();
    m_timeUp = true;
    showTimeLeft();
    for (int k = 0; k < 5; ++k)
        letterButton(k)->setEnabled(false);
    Edit1->setEnabled(false);
    Button8->setEnabled(false);
    Button6Click();
}

void TForm4::vopClick(QAbstractButton* Sender)
{
    const int i = int(vop.indexOf(static_cast<QPushButton*>(Sender)));
    const Question* question = m_session.show(i);
    if (!question)
        return;

    const bool finished = m_session.isFinished();
    QString text = TestSession::displayText(*question);
    // The review of a mistake explains it below the question, after a blank line.
    if (finished && !m_session.isRightAt(i) && !question->explanation.isEmpty())
        text += QStringLiteral("\nПояснение: ") + question->explanation;
    // Text with a run longer than any line breaks anywhere: the layout looks for a word boundary over
    // the whole rest of such a run at every line, which takes minutes for a million letters.
    Memo1->setWordWrapMode(
        hasLongRun(text) ? QTextOption::WrapAnywhere : QTextOption::WrapAtWordBoundaryOrAnywhere);
    Memo1->setPlainText(text);
    const QString& right = question->answer;
    const QString answer = m_session.answerOf(i);

    const bool choice = m_session.isChoice(i);
    for (int k = 0; k < 5; ++k)
        letterButton(k)->setVisible(choice);
    Edit1->setVisible(!choice);
    Button8->setVisible(!choice);

    if (!finished && !m_timeUp) {
        for (int k = 0; k < 5; ++k)
            letterButton(k)->setEnabled(true);
        Edit1->setEnabled(true);
        Button8->setEnabled(true);
    }

    const int answered = TestSession::letterIndex(answer);
    for (int k = 0; k < 5; ++k)
        shape(k)->setVisible(answered == k && Edit1->isHidden());

    // A letter typed as the answer of an open question leaves the field as it stands.
    if (answered < 0)
        Edit1->setText(answer);

    for (int k = 0; k < 5; ++k)
        colour(shape(k), Qt::yellow);

    TopicLink->hide();
    if (!finished)
        return;

    // A mistake points at the page that teaches it, when the bank names one the tree has.
    if (!m_session.isRightAt(i)) {
        const int page = question->page;
        const QString title = Statistics::topicTitle(page);
        if (!title.isEmpty()) {
            // Two lines of the box at most: a long title is cut, and the tooltip holds it whole.
            const QString prefix = QStringLiteral("Повторить тему: ");
            const QFontMetrics metrics(TopicLink->font());
            const int room
                = 2 * TopicLink->width() - metrics.horizontalAdvance(prefix) - 8 * metrics.averageCharWidth();
            TopicLink->setText(
                QStringLiteral("<a href=\"page:%1\">%2%3</a>")
                    .arg(page)
                    .arg(prefix, metrics.elidedText(title, Qt::ElideRight, room).toHtmlEscaped()));
            TopicLink->setToolTip(title);
            TopicLink->show();
        }
    }

    // The review: the right letter in green, the recorded one (if another) stays yellow.
    const int rightLetter = TestSession::letterIndex(right);
    if (rightLetter >= 0) {
        shape(rightLetter)->show();
        colour(shape(rightLetter), Qt::green);
    }
    Edit1->hide();
    Button8->hide();
    if (!choice) {
        Edit1->show();
        Edit1->setText(m_session.verdictAt(i));
    }
}

void TForm4::Button1Click()
{
    SetAnswer(kLetterCaptions[0]);
}

void TForm4::Button2Click()
{
    SetAnswer(kLetterCaptions[1]);
}

void TForm4::Button3Click()
{
    SetAnswer(kLetterCaptions[2]);
}

void TForm4::Button4Click()
{
    SetAnswer(kLetterCaptions[3]);
}

void TForm4::Button5Click()
{
    SetAnswer(kLetterCaptions[4]);
}

void TForm4::Button8Click()
{
    SetAnswer(Edit1->text());
}

void TForm4::SetAnswer(const QString& answer)
{
    if (m_timeUp || !m_session.answer(answer))
        return;
    const int chosen = TestSession::letterIndex(answer);
    for (int k = 0; k < 5; ++k)
        shape(k)->setVisible(chosen == k && Edit1->isHidden());
    setBold(vop.at(m_session.currentSlot()), true);
    // Kept at once; should that fail, the answer still counts and goes with the finish.
    if (m_attempt != 0 && !m_session.isFinished())
        m_record->answer(m_attempt, m_session.currentSlot(), answer, m_deadline.remainingMs());
}

void TForm4::Button6Click()
{
    if (!m_session.isReady())
        return;
    // The store scores the test and tells the right answers; until it has kept the result, the test
    // stays unfinished and this button tries again. Finishing again repeats only the account's result.
    const bool again = m_session.isFinished();
    const FinishedTest finished = m_attempt != 0
        ? m_record->finish(m_attempt, m_session.answers(), m_deadline.remainingMs())
        : m_record->finishWhole(StudentLogin, m_test, m_session.answers());
    m_attempt = finished.attempt;
    if (again)
        return;
    const int right = m_session.finish(finished);

    Timer1->stop();
    if (m_deadline.isSet())
        showTimeLeft();
    Panel1->show();
    for (int k = 0; k < 5; ++k)
        letterButton(k)->setEnabled(false);
    Edit1->setEnabled(false);
    Button8->hide();

    Label1->setText(QString::number(right));
    Label1->adjustSize();
    if (Form2) {
        QHash<qint64, int> pages;
        for (int slot = 0; slot < m_session.slotTotal(); ++slot)
            pages.insert(m_session.question(slot).id, m_session.question(slot).page);
        Form2->showTopicMarks(Statistics::topics(m_session, pages));
    }
}

void TForm4::Button9Click()
{
    Close();
}

void TForm4::TopicLinkActivated(const QString& link)
{
    const int page = link.section(QLatin1Char(':'), 1).toInt();
    const QString address = PageRule::address(ProgramFolder::path(), page);
    if (address.isEmpty() || !Form2)
        return;
    Form2->CppWebBrowser1->Navigate(address);
    Form2->Show();
    Form2->raise();
    Form2->activateWindow();
}

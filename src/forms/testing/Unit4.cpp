#include "forms/testing/Unit4.h"

#include "core/accounts/accountstore.h"
#include "core/data/connectionstring.h"
#include "core/data/programfolder.h"
#include "core/data/programlocale.h"
#include "core/reader/topics.h"
#include "core/results/attempts.h"
#include "core/results/statistics.h"
#include "forms/kit/messages.h"
#include "forms/kit/registry.h"
#include "forms/kit/windowplacement.h"
#include "forms/reader/Unit2.h"
#include "forms/reader/cppwebbrowser.h"

#include <QButtonGroup>
#include <QFontMetrics>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QScreen>

#include <algorithm>
#include <utility>

namespace {
// The question area leaves this band at the top for the controls.
constexpr int kControlBand = 160;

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

void TForm4::resizeEvent(QResizeEvent* event)
{
    Window::resizeEvent(event);
    placeMemo();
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
    // Until this set-up has loaded its questions, nothing may act on them or store a result.
    m_session.begin(0);
    m_attemptStored = false;

    const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    m_memoHeight = screen ? std::max(0, screen->geometry().height() - kControlBand) : 0;
    placeMemo();

    ADOQuery1.setConnectionString(ConnectionString::forBank());
    ADOQuery2.setConnectionString(ConnectionString::forUsers());

    const int n = Bank::count(ADOQuery1);

    for (int k = 0; k < 5; ++k) {
        letterButton(k)->hide();
        shape(k)->hide();
    }
    Edit1->hide();
    Button8->hide();
    Panel1->hide();
    TopicLink->hide();
    Memo1->clear();

    m_session.begin(n);
    buildNavigator(m_session.slotTotal());

    if (n <= 0) {
        Messages::show(QStringLiteral("База пустая"));
        return;
    }

    m_started = m_clock();
    m_session.draw(static_cast<std::uint32_t>(m_started));
    // The whole bank, however large: the tables grow with it.
    m_session.load(Bank::load(ADOQuery1, n));
    m_pages = Statistics::pages(ADOQuery1);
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
}

void TForm4::vopClick(QAbstractButton* Sender)
{
    const int i = int(vop.indexOf(static_cast<QPushButton*>(Sender)));
    const Question* question = m_session.show(i);
    if (!question)
        return;

    const QString text = TestSession::displayText(*question);
    // Text with a run longer than any line breaks anywhere: the layout looks for a word boundary over
    // the whole rest of such a run at every line, which takes minutes for a million letters.
    Memo1->setWordWrapMode(
        hasLongRun(text) ? QTextOption::WrapAnywhere : QTextOption::WrapAtWordBoundaryOrAnywhere);
    Memo1->setPlainText(text);
    const QString& right = question->answer;
    const QString answer = m_session.answerOf(i);
    const bool finished = m_session.isFinished();

    const bool choice = m_session.isChoice(i);
    for (int k = 0; k < 5; ++k)
        letterButton(k)->setVisible(choice);
    Edit1->setVisible(!choice);
    Button8->setVisible(!choice);

    if (!finished) {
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
        const int page = m_pages.value(question->id, 0);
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
    if (!m_session.answer(answer))
        return;
    const int chosen = TestSession::letterIndex(answer);
    for (int k = 0; k < 5; ++k)
        shape(k)->setVisible(chosen == k && Edit1->isHidden());
    setBold(vop.at(m_session.currentSlot()), true);
}

void TForm4::Button6Click()
{
    const int right = m_session.finish();
    if (right < 0)
        return;
    Panel1->show();
    for (int k = 0; k < 5; ++k)
        letterButton(k)->setEnabled(false);
    Edit1->setEnabled(false);
    Button8->hide();

    Label1->setText(QString::number(right));
    Label1->adjustSize();
    if (Form2)
        Form2->showTopicMarks(Statistics::topics(m_session, m_pages));

    // Finishing again repeats the designed update only: it is the same attempt.
    if (m_attemptStored) {
        AccountStore(ADOQuery2).storeResult(StudentLogin, right, ProgramLocale::today());
        return;
    }
    Attempt attempt;
    attempt.login = StudentLogin;
    attempt.started = attemptTime(m_started);
    attempt.finished = attemptTime(m_clock());
    attempt.score = right;
    attempt.total = m_session.slotTotal();
    AttemptStore(ADOQuery2).store(attempt, givenAnswers(m_session), ProgramLocale::today());
    m_attemptStored = true;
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

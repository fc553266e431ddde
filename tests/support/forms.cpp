/*
 * Helpers for window tests. MessageLog routes the message, error and question boxes into three
 * lists for as long as it lives and answers every question with reply. typeInto sends one key
 * press and release per character. Controls::missing fails the test and ends the process.
 * answerNumberedQuestions drives the tester window through navigator slots and letter buttons.
 */
#include "support/forms.h"

#include "forms/kit/messages.h"
#include "forms/testing/Unit4.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

MessageLog::MessageLog()
{
    // The first recorder sorts by kind: Message goes to messages, Error to errors, any other kind
    // to questions. The second reads reply when each question is asked, so a test may change reply
    // between steps.
    Messages::setRecorder(
        [this](Messages::Kind kind, const QString& text) {
            (kind == Messages::Kind::Message        ? messages
                    : kind == Messages::Kind::Error ? errors
                                                    : questions)
                .append(text);
        },
        [this](const QString&) { return reply; });
}

MessageLog::~MessageLog()
{
    // Clearing the recorder on destruction keeps the lambdas from outliving the captured this.
    Messages::setRecorder({});
}

void typeInto(QLineEdit* edit, const QString& text)
{
    for (const QChar c : text) {
        // With Key_unknown the line edit inserts the event's text as is, which lets characters
        // outside Latin-1 through.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(edit, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(edit, &release);
    }
}

void Controls::missing(const QObject* window, const QString& name, const char* type)
{
    const QString where = window ? window->objectName() : QStringLiteral("(no window)");
    // The test cannot go on without the control: fail it loudly, naming what is missing.
    QTest::qFail(
        qPrintable(QStringLiteral("%1 has no %2 named \"%3\"").arg(where, QString::fromLatin1(type), name)),
        __FILE__, __LINE__);
    // qFail only records the failure and returns; qFatal then ends the process, which keeps the
    // [[noreturn]] promise.
    qFatal("%s has no %s named \"%s\"", qPrintable(where), type, qPrintable(name));
}

void answerNumberedQuestions(TForm4* tester, int count, int right)
{
    QPushButton* const letters[] = { control<QPushButton>(tester, "Button1"),
        control<QPushButton>(tester, "Button2"), control<QPushButton>(tester, "Button3"),
        control<QPushButton>(tester, "Button4"), control<QPushButton>(tester, "Button5") };
    for (int slot = 0; slot < count; ++slot) {
        // Clicking a navigator slot shows that question in Memo1.
        QTest::mouseClick(tester->navigator().at(slot), Qt::LeftButton);
        const QString first
            = control<QPlainTextEdit>(tester, "Memo1")->toPlainText().section(QLatin1Char('\n'), 0, 0);
        // The number is read from the first line starting at its second space-separated word; a
        // first line whose second word is 12 gives 12 % 5 = 2, Button3.
        const int letter = first.section(QLatin1Char(' '), 1).toInt() % 5;
        // A wrong answer takes the next letter, wrapping round: letter 4 becomes Button1.
        QTest::mouseClick(letters[slot < right ? letter : (letter + 1) % 5], Qt::LeftButton);
    }
}

// A copy of the program taking a test, for the test that kills it: it signs in through the real sign-in
// window, answers through the real tester and says what it did, one flushed line at a time.
//
//   uchebnik-tester-worker FOLDER LOGIN PASSWORD ANSWERS
//
// prints "attempt ID", then "slot I FIRST LINE OF THE QUESTION" for every slot, then for each of the
// first ANSWERS slots "answered I GIVEN|REMAINING MS" once the answer is stored (letters for choice
// questions, "ответ I" for typed ones; 7 seconds of its monotonic clock pass before each), then "waiting",
// and waits to be killed. A message or error box prints "message TEXT" and ends it with exit code 1.
#include "core/data/programfolder.h"
#include "forms/accounts/Unit5.h"
#include "forms/accounts/Unit6.h"
#include "forms/app/startup.h"
#include "forms/kit/messages.h"
#include "forms/kit/registry.h"
#include "forms/testing/Unit4.h"

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include <cstdio>

namespace {
void say(const QString& line)
{
    std::fputs(line.toUtf8().constData(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}
}

int main(int argc, char** argv)
{
    Startup::prepareProcess();
    QApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.size() != 4) {
        std::fputs("usage: uchebnik-tester-worker FOLDER LOGIN PASSWORD ANSWERS\n", stderr);
        return 64;
    }
    ProgramFolder::setPath(args.at(0));
    Messages::setRecorder([](Messages::Kind, const QString& text) {
        say(QStringLiteral("message ") + text);
        std::exit(1);
    });

    qint64 mono = 0;
    Form4 = new TForm4;
    Form4->setMonotonicClock([&mono] { return mono; });
    Form4->FormCreate();
    Form5 = new TForm5;
    Form5->FormCreate();
    Form6 = new TForm6;
    Form5->Show();
    Form5->Edit1->setText(args.at(1));
    Form5->Edit2->setText(args.at(2));
    Form5->Button1->click();
    if (!Form4->isVisible() || Form4->attempt() == 0) {
        say(QStringLiteral("not signed in"));
        return 2;
    }
    say(QStringLiteral("attempt %1").arg(Form4->attempt()));

    const QVector<QPushButton*> navigator = Form4->navigator();
    for (int i = 0; i < navigator.size(); ++i) {
        navigator.at(i)->click();
        say(QStringLiteral("slot %1 %2")
                .arg(i)
                .arg(Form4->Memo1->toPlainText().section(QLatin1Char('\n'), 0, 0)));
    }
    QPushButton* const letters[]
        = { Form4->Button1, Form4->Button2, Form4->Button3, Form4->Button4, Form4->Button5 };
    const int answers = args.at(3).toInt();
    for (int i = 0; i < answers && i < navigator.size(); ++i) {
        navigator.at(i)->click();
        mono += 7000;
        QString given;
        if (Form4->Edit1->isVisible()) {
            given = QStringLiteral("ответ %1").arg(i);
            Form4->Edit1->setText(given);
            Form4->Button8->click();
        } else {
            given = QString(QLatin1Char("ABCDE"[i % 5]));
            letters[i % 5]->click();
        }
        say(QStringLiteral("answered %1 %2|%3").arg(i).arg(given).arg(Form4->remainingMs()));
    }
    say(QStringLiteral("waiting"));
    return app.exec();
}

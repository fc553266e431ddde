// Shoots every window of the real program for the user manual. Run under an X server
// (tools/make-screenshots.sh starts Xvfb): uchebnik-screenshots <program folder> <output folder>
// It works on a copy of the program folder, with a few sample accounts added.
#include "core/accounts/accountstore.h"
#include "core/data/connectionstring.h"
#include "core/data/programfolder.h"
#include "core/data/querycomponent.h"
#include "core/results/accounttablemodel.h"
#include "core/testing/bank.h"
#include "core/testing/testsession.h"
#include "forms/accounts/Unit5.h"
#include "forms/accounts/Unit6.h"
#include "forms/accounts/Unit7.h"
#include "forms/app/application.h"
#include "forms/app/startup.h"
#include "forms/kit/messages.h"
#include "forms/kit/registry.h"
#include "forms/reader/Unit10.h"
#include "forms/reader/Unit2.h"
#include "forms/reader/cppwebbrowser.h"
#include "forms/reader/searchpanel.h"
#include "forms/results/Unit8.h"
#include "forms/results/historywindow.h"
#include "forms/results/statisticswindow.h"
#include "forms/results/stringgrid.h"
#include "forms/shell/Unit3.h"
#include "forms/shell/Unit9.h"
#include "forms/testing/Unit4.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <optional>
#include <tuple>
#include <utility>

namespace {
QString outDir;

void pause(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

void waitForLoad(CppWebBrowser* viewer)
{
    QEventLoop loop;
    QObject::connect(viewer, &QWebEngineView::loadFinished, &loop, &QEventLoop::quit);
    QTimer::singleShot(20000, &loop, &QEventLoop::quit);
    loop.exec();
    pause(700);
}

void shoot(QWidget* window, const char* name, const QSize& size = {})
{
    pause(400);
    window->raise();
    pause(200);
    const QPixmap shot = window->screen()->grabWindow(
        window->winId(), 0, 0, size.isValid() ? size.width() : -1, size.isValid() ? size.height() : -1);
    const QString file = outDir + QLatin1Char('/') + QLatin1String(name);
    if (!shot.save(file, "PNG")) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(file));
        std::exit(1);
    }
    std::printf("%s %dx%d\n", name, shot.width(), shot.height());
}

void copyFolder(const QString& from, const QString& to)
{
    QDirIterator it(from, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        const QString target = to + QLatin1Char('/') + QDir(from).relativeFilePath(file);
        QDir().mkpath(QFileInfo(target).path());
        QFile::copy(file, target);
    }
}

void addSampleAccounts()
{
    QueryComponent query;
    query.setConnectionString(ConnectionString::forUsers());
    const QString today = QLocale::system().toString(QDate::currentDate(), QLocale::ShortFormat);
    struct Sample
    {
        const char *fam, *spec, *kurs, *log;
        int bal;
    };
    const Sample samples[] = { { "Смирнова", "Информатика", "3", "smirnova", 34 },
        { "Кузнецов", "Информатика", "3", "kuznecov", 27 },
        { "Попова", "Математика и информатика", "4", "popova", 38 },
        { "Васильев", "Информатика", "2", "vasilev", -1 } };
    for (const Sample& s : samples) {
        AccountStore(query).registerAccount(QString::fromUtf8(s.fam), QString::fromUtf8(s.spec),
            QString::fromUtf8(s.kurs), QString::fromUtf8(s.log), QStringLiteral("пароль"));
        if (s.bal >= 0)
            AccountStore(query).storeResult(QString::fromUtf8(s.log), s.bal, today);
    }
}

// Signs in as a sample student and finishes a whole test, so that the attempt and its answers are
// stored by the tester itself. The clock sets when it was taken; a student who knows the subject
// answers most questions right: every `wrongEvery`-th goes wrong.
void takeTest(const char* login, qint64 startedAt, int wrongEvery)
{
    // The right answers, found by the text the tester shows.
    QHash<QString, QString> rightAnswers;
    {
        QueryComponent bank;
        bank.setConnectionString(ConnectionString::forBank());
        for (const Question& q : Bank::load(bank, Bank::count(bank)))
            rightAnswers.insert(TestSession::displayText(q), q.answer);
    }
    qint64 now = startedAt;
    // Each reading of the clock is some minutes later, so the attempt lasts a while as a real one does.
    Form4->setClock([&now] { return now += 17 * 60; });
    Form5->Show();
    Form5->Edit1->setText(QString::fromUtf8(login));
    Form5->Edit2->setText(QStringLiteral("пароль"));
    Form5->Button1->click();
    const auto& navigator = Form4->navigator();
    QPushButton* const letters[] = { Form4->Button1, Form4->Button2, Form4->Button3, Form4->Button4 };
    for (int i = 0; i < navigator.size(); ++i) {
        navigator[i]->click();
        const bool wrong = i % wrongEvery == wrongEvery - 1;
        const QString right = rightAnswers.value(Form4->Memo1->toPlainText());
        if (Form4->Edit1->isVisible()) {
            Form4->Edit1->setText(wrong || right.isEmpty() ? QString::number(i % 3 + 2) : right);
            Form4->Button8->click();
        } else {
            const int letter = TestSession::letterIndex(right);
            if (!wrong && letter >= 0)
                (letter < 4 ? letters[letter] : Form4->Button5)->click();
            else
                letters[i % 4 == letter ? (i + 1) % 4 : i % 4]->click();
        }
    }
    Form4->Button6->click();
    Form4->Button9->click();
    Form4->setClock(TestSession::systemClock());
}

void hideAllBut(QWidget* keep)
{
    for (QWidget* w : QList<QWidget*> { Form9, Form2, Form3, Form4, Form5, Form6, Form7, Form8, Form10 }) {
        if (w != keep && w->isVisible())
            w->hide();
    }
}
}

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: uchebnik-screenshots <program folder> <output folder>\n");
        return 2;
    }
    Startup::prepareProcess();
    Application app(argc, argv);
    app.setQuitOnLastWindowClosed(false);
    outDir = QString::fromLocal8Bit(argv[2]);
    QDir().mkpath(outDir);
    QTemporaryDir temp;
    const QString folder = temp.path() + QStringLiteral("/Электронный учебник");
    copyFolder(QString::fromLocal8Bit(argv[1]), folder);
    ProgramFolder::setPath(folder);
    Messages::setRecorder(
        [](Messages::Kind, const QString& text) { std::printf("message: %s\n", qPrintable(text)); });
    addSampleAccounts();
    // Tests of the pictures have a time limit, so that the tester shows its clock.
    {
        QFile settings(folder + QStringLiteral("/uchebnik.ini"));
        if (!settings.open(QIODevice::Append) || settings.write("\n[Test]\nMinutes=30\n") < 0) {
            std::fprintf(stderr, "cannot write the settings of the copy\n");
            return 1;
        }
    }
    // The clock of the limit, moved by hand for the picture of its last minute.
    qint64 monotonic = 0;

    Startup::createWindows();
    Form9->Show();
    // The title picture with its two buttons; the rest of a wide screen is plain background.
    shoot(Form9, "splash.png", QSize(1024, 727));

    Form2->Show();
    hideAllBut(Form2);
    QTreeWidgetItem* lectures = Form2->TreeView1->topLevelItem(0);
    lectures->setExpanded(true);
    Form2->TreeView1->setCurrentItem(lectures->child(6));
    Form2->TreeView1Click();
    waitForLoad(Form2->CppWebBrowser1);
    shoot(Form2, "textbook.png");

    // The search panel over the page, with the first page found opened and its words marked.
    Form2->SearchItemClick();
    Form2->Search->SearchEdit->setText(QStringLiteral("алгоритмы"));
    Form2->Search->search();
    if (QListWidgetItem* first = Form2->Search->SearchResults->item(0)) {
        emit Form2->Search->SearchResults->itemClicked(first);
        waitForLoad(Form2->CppWebBrowser1);
    }
    shoot(Form2, "search.png");
    Form2->Search->hide();

    Form3->Show();
    hideAllBut(Form3);
    shoot(Form3, "about.png");

    Form10->Show();
    hideAllBut(Form10);
    waitForLoad(Form10->CppWebBrowser1);
    shoot(Form10, "manual.png");

    Form6->Show();
    hideAllBut(Form6);
    Form6->Edit1->setText(QStringLiteral("Новикова"));
    Form6->Edit2->setText(QStringLiteral("Информатика"));
    Form6->Edit3->setText(QStringLiteral("2"));
    Form6->Edit4->setText(QStringLiteral("novikova"));
    Form6->Edit5->setText(QStringLiteral("пароль"));
    shoot(Form6, "register.png");
    Form6->Button3->click();

    Form5->Show();
    hideAllBut(Form5);
    Form5->Edit1->setText(QStringLiteral("demo"));
    Form5->Edit2->setText(QStringLiteral("demo"));
    shoot(Form5, "signin.png");

    Form5->Button1->click();
    hideAllBut(Form4);
    const auto& navigator = Form4->navigator();
    // Answer the first questions the way a student might: a letter, or a typed answer.
    for (int i = 0; i < 12 && i < navigator.size(); ++i) {
        navigator[i]->click();
        if (Form4->Edit1->isVisible()) {
            Form4->Edit1->setText(QStringLiteral("5"));
            Form4->Button8->click();
        } else {
            (i % 2 ? Form4->Button2 : Form4->Button3)->click();
        }
    }
    navigator[3]->click();
    shoot(Form4, "tester-question.png");
    // The last minute of the limit: the time left in red, beside "Завершить тестирование".
    Form4->setMonotonicClock([&monotonic] { return monotonic; });
    monotonic += Form4->remainingMs() - 37 * 1000;
    Form4->Timer1Timer();
    shoot(Form4, "tester-clock.png", QSize(860, 170));
    Form4->Button6->click();
    // A wrongly answered question with letters, so that both frames, its explanation and its «Повторить
    // тему» link show; the one with the shortest topic title, which the link's box holds whole.
    int review = 1;
    // no explanation, left unanswered, an open question, the length of the link
    std::optional<std::tuple<bool, bool, bool, qsizetype>> best;
    for (int i = 0; i < navigator.size(); ++i) {
        navigator[i]->click();
        const std::tuple<bool, bool, bool, qsizetype> key { !Form4->Memo1->toPlainText().contains(
                                                                QStringLiteral("\nПояснение: ")),
            !navigator[i]->font().bold(), Form4->Edit1->isVisible(), Form4->TopicLink->text().size() };
        if (Form4->TopicLink->isVisible() && (!best || key < *best)) {
            review = i;
            best = key;
        }
    }
    navigator[review]->click();
    shoot(Form4, "tester-review.png");
    Form4->Button9->click();

    // Two attempts of one student, yesterday and a better one today (the date the results table shows),
    // for the history and the statistics.
    const QDate today = QDate::currentDate();
    takeTest("smirnova", QDateTime(today.addDays(-1), QTime(10, 5)).toSecsSinceEpoch(), 4);
    takeTest("smirnova", QDateTime(today, QTime(9, 15)).toSecsSinceEpoch(), 7);

    Form7->Show();
    hideAllBut(Form7);
    Form7->Edit1->setText(QStringLiteral("tulpe"));
    Form7->Edit2->setText(QStringLiteral("tulpe"));
    {
        // The whole window: the part of the screen its frame covers, so that under a window manager the
        // title bar «Вход для преподавателя» and the border are in the picture too. Without one the frame
        // is the client area.
        pause(400);
        Form7->raise();
        pause(200);
        const QRect frame = Form7->frameGeometry();
        const QPixmap shot
            = Form7->screen()->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height());
        const QString file = outDir + QStringLiteral("/teacher.png");
        if (!shot.save(file, "PNG")) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(file));
            return 1;
        }
        std::printf("teacher.png %dx%d\n", shot.width(), shot.height());
    }
    Form7->Button1->click();
    hideAllBut(Form8);
    shoot(Form8, "results.png");

    const AccountTableModel* grid = Form8->StringGrid1->accounts();
    for (int row = 0; row < grid->accountCount(); ++row) {
        if (grid->account(row)->login == QLatin1String("smirnova"))
            Form8->StringGrid1->selectRow(row);
    }
    Form8->Button5->click();
    shoot(Form8->History, "history.png");
    Form8->History->hide();

    Form8->Button6->click();
    shoot(Form8->StatisticsForm, "statistics.png");
    Form8->StatisticsForm->hide();

    Startup::destroyWindows();
    return 0;
}

// The tester's set-up as a student waits for it: count the bank, build the numbered buttons,
// draw 40 questions and load the whole bank, on banks of 2 000 and 100 000 questions.
#include "core/data/programfolder.h"
#include "core/data/schema.h"
#include "forms/kit/messages.h"
#include "forms/testing/Unit4.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>

namespace {
// Makes one bank per size on first request, keeps it in the static map until exit, and reuses it
// after that. Every seventh question (i = 0, 7, 14, …) gets the answer "42", and the rest get "B".
QString bankFolder(int questions)
{
    static std::map<int, std::unique_ptr<QTemporaryDir>> folders;
    auto& dir = folders[questions];
    if (!dir) {
        dir = std::make_unique<QTemporaryDir>();
        const QString name = QStringLiteral("bench-bank");
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
            db.setDatabaseName(dir->path() + QStringLiteral("/db1.mdb"));
            db.open();
            QSqlQuery query(db);
            query.exec(QString::fromUtf8(Schema::kTest));
            db.transaction();
            query.prepare(QStringLiteral("insert into test(vopros, var, otvet) values(?, ?, ?)"));
            for (int i = 0; i < questions; ++i) {
                query.addBindValue(
                    QStringLiteral("Вопрос номер %1 о методике преподавания информатики?").arg(i));
                query.addBindValue(QStringLiteral("A) первый\nB) второй\nC) третий\nD) четвёртый"));
                query.addBindValue(i % 7 ? QStringLiteral("B") : QStringLiteral("42"));
                query.exec();
            }
            db.commit();
        }
        QSqlDatabase::removeDatabase(name);
    }
    return dir->path() + QLatin1Char('/');
}

void BM_TesterSetUp(benchmark::State& state)
{
    ProgramFolder::setPath(bankFolder(int(state.range(0))));
    Messages::setRecorder([](Messages::Kind, const QString& text) {
        std::fprintf(stderr, "bench_tester: %s\n", qPrintable(text));
        std::exit(1);
    });
    // One window takes every iteration, so each FormCreate rebuilds the same window's test.
    TForm4 tester;
    for (auto _ : state) {
        tester.FormCreate();
        QCoreApplication::processEvents(); // frees the previous row of numbered buttons
    }
    // Checked after the loop, not inside it, so checking adds nothing to the timings.
    if (!tester.isReady())
        std::exit(1);
    Messages::setRecorder({});
    ProgramFolder::setPath(QString());
}
// Five repetitions each on banks of 2000 and 100000 questions.
BENCHMARK(BM_TesterSetUp)->Arg(2000)->Arg(100000)->Unit(benchmark::kMillisecond)->Repetitions(5);

// A question whose text and options are each one line of n letters without a blank, from the click
// on its number to the painted question area.
void BM_LongLine(benchmark::State& state)
{
    const int n = int(state.range(0));
    QTemporaryDir dir;
    const QString name = QStringLiteral("bench-long");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(dir.path() + QStringLiteral("/db1.mdb"));
        db.open();
        QSqlQuery query(db);
        query.exec(QString::fromUtf8(Schema::kTest));
        query.prepare(QStringLiteral("insert into test(vopros, var, otvet) values(?, ?, ?)"));
        // The question is n copies of one character. The options are n letters 'x' when the second
        // argument is 1, and empty otherwise.
        query.addBindValue(QString(n, QChar(0x0416)));
        query.addBindValue(state.range(1) ? QString(n, QLatin1Char('x')) : QString());
        query.addBindValue(QStringLiteral("A"));
        query.exec();
    }
    QSqlDatabase::removeDatabase(name);
    ProgramFolder::setPath(dir.path());
    TForm4 tester;
    tester.FormCreate();
    tester.show();
    QCoreApplication::processEvents();
    // value(0) yields null if no numbered button was built, and the check below then ends the run.
    QPushButton* first = tester.navigator().value(0);
    QPlainTextEdit* memo = tester.findChild<QPlainTextEdit*>(QStringLiteral("Memo1"));
    if (!tester.isReady() || !first || !memo)
        std::exit(1);
    for (auto _ : state) {
        // Emptied first so each click refills the area from nothing, not over the same text.
        memo->clear();
        tester.vopClick(first);
        // A synchronous repaint, so painting the long line is timed with the click.
        memo->viewport()->repaint();
    }
    ProgramFolder::setPath(QString());
}
// Questions of 300000 and 1000000 characters without options, then 1000000 characters with options
// of the same length.
BENCHMARK(BM_LongLine)
    ->Args({ 300000, 0 })
    ->Args({ 1000000, 0 })
    ->Args({ 1000000, 1 })
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
}

int main(int argc, char** argv)
{
    // Set before QApplication so windows can be shown without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

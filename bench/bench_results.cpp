// How long "Очистить поле ввода" takes with a hundred thousand accounts: the count, the listing,
// the grid's model and one forced paint of the grid, as the teacher would wait for it.
#include "core/accounts/accountstore.h"
#include "core/accounts/passwordhash.h"
#include "core/data/connectionstring.h"
#include "core/data/programfolder.h"
#include "core/data/querycomponent.h"
#include "core/data/schema.h"
#include "forms/kit/messages.h"
#include "forms/kit/registry.h"
#include "forms/results/Unit8.h"
#include "forms/results/stringgrid.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {
// The row count for both benchmarks; BM_FillGrid also expects the grid to end with this many rows
// plus one.
constexpr int kAccounts = 100000;

// Prints the text and ends the process with status 1. BM_FillGrid installs it as the message
// recorder, so any message the window shows stops the run.
void fail(const QString& what)
{
    std::fprintf(stderr, "bench_results: %s\n", qPrintable(what));
    std::exit(1);
}

// The accounts go in directly, in one transaction, all with one hash: hashing each would take hours.
void makeUsers(const QString& path, int accounts)
{
    const QString name = QStringLiteral("bench-setup");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        if (!db.open())
            fail(db.lastError().text());
        QSqlQuery query(db);
        if (!query.exec(QString::fromUtf8(Schema::kUsers)))
            fail(query.lastError().text());
        // The hash is computed once, and one prepared insert inside one transaction writes all
        // rows.
        const QString hash = PasswordHash::make(QStringLiteral("secret"));
        db.transaction();
        if (!query.prepare(QStringLiteral(
                "insert into users(fam, spec, kurs, log, pass, bal, dat) values(?, ?, ?, ?, ?, ?, ?)")))
            fail(query.lastError().text());
        const QString specs[] = { QStringLiteral("Информатика и вычислительная техника"),
            QStringLiteral("Прикладная математика"), QStringLiteral("Педагогическое образование") };
        for (int i = 0; i < accounts; ++i) {
            // Two accounts in three carry a score and a date; each i divisible by 3 gets NULL for
            // both. For example, i=0 has none, i=1 scores 1, and i=42 scores 42 % 41 = 1.
            const bool tested = i % 3 != 0;
            query.addBindValue(QStringLiteral("Студентова-%1").arg(i));
            query.addBindValue(specs[i % 3]);
            // The course cycles 1 to 5, stored as text.
            query.addBindValue(QString::number(i % 5 + 1));
            query.addBindValue(QStringLiteral("student%1").arg(i));
            query.addBindValue(hash);
            query.addBindValue(tested ? QVariant(i % 41) : QVariant());
            query.addBindValue(tested ? QVariant(QStringLiteral("12.03.2024")) : QVariant());
            if (!query.exec())
                fail(query.lastError().text());
        }
        db.commit();
    }
    QSqlDatabase::removeDatabase(name);
}

// The file is made once for all benchmarks and repetitions.
QString programFolder(int accounts)
{
    // Both statics live until exit. The comma expression runs makeUsers only on the first call, so
    // a later call with another count reuses the first file.
    static QTemporaryDir dir;
    static const bool made = (makeUsers(dir.path() + QStringLiteral("/User.mdb"), accounts), true);
    (void)made;
    return dir.path() + QLatin1Char('/');
}

// The store's share: the count and the listing alone, without the window.
void BM_ListAccounts(benchmark::State& state)
{
    ProgramFolder::setPath(programFolder(int(state.range(0))));
    QueryComponent query;
    query.setConnectionString(ConnectionString::forUsers());
    // Each iteration counts, then lists exactly that many rows, through fresh AccountStore objects
    // over one query.
    for (auto _ : state) {
        const int n = AccountStore(query).count();
        benchmark::DoNotOptimize(AccountStore(query).list(n));
    }
    // Clears the folder so the next benchmark starts without this one's path.
    ProgramFolder::setPath(QString());
}
BENCHMARK(BM_ListAccounts)->Arg(kAccounts)->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(5);

void BM_FillGrid(benchmark::State& state)
{
    ProgramFolder::setPath(programFolder(int(state.range(0))));
    Messages::setRecorder([](Messages::Kind, const QString& text) { fail(text); });

    // The global Form8 points at the new window for the run. It is deleted and set back to null at
    // the end.
    Form8 = new TForm8();
    Form8->FormCreate();
    Form8->Show();
    QCoreApplication::processEvents();

    for (auto _ : state) {
        Form8->FillGrid();
        // A synchronous repaint, so painting the filled grid falls inside the timed iteration.
        Form8->StringGrid1->viewport()->repaint();
        benchmark::DoNotOptimize(Form8->StringGrid1->RowCount());
    }
    // Checked after the loop: with 100000 accounts the grid must report 100001 rows, or the run
    // fails.
    if (Form8->StringGrid1->RowCount() != state.range(0) + 1)
        fail(QStringLiteral("the grid has %1 rows").arg(Form8->StringGrid1->RowCount()));
    state.counters["accounts"] = double(state.range(0));

    delete Form8;
    Form8 = nullptr;
    Messages::setRecorder({});
    ProgramFolder::setPath(QString());
}
// Adds the slowest of the five repetitions to the usual mean and spread.
BENCHMARK(BM_FillGrid)
    ->Arg(kAccounts)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->Repetitions(5)
    ->ComputeStatistics(
        "max", [](const std::vector<double>& v) { return *std::max_element(v.begin(), v.end()); });
}

int main(int argc, char** argv)
{
    // The offscreen platform must be chosen before QApplication exists, so widgets work without a
    // display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

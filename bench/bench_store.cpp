// Reads of 100 000 accounts and of a bank of 100 000 questions through the query component,
// beside the same reads with the bare SQLite C API on the same file.
#include "core/accounts/accountstore.h"
#include "core/data/casefold.h"
#include "core/data/connectionstring.h"
#include "core/data/programfolder.h"
#include "core/data/querycomponent.h"
#include "core/data/schema.h"
#include "core/testing/bank.h"
#include "core/testing/testsession.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <string>

namespace {
constexpr int kRows = 100000;
// Created by setUp before the benchmarks run and deleted at the end of main, which removes the
// files.
QTemporaryDir* folder = nullptr;

std::string path(const char* name)
{
    return (folder->path() + QLatin1Char('/') + QLatin1String(name)).toStdString();
}

// Writes rows of bound texts in one transaction. Column 1 gets a surname from 5000 values, so each
// one repeats 20 times in 100000 rows; for example, rows 4321, 9321 and 14321 share one. Every
// other column gets the row's own number.
void fill(const std::string& file, const char* schema, const char* insert, int columns, int rows)
{
    sqlite3* db = nullptr;
    sqlite3_open(file.c_str(), &db);
    sqlite3_exec(db, schema, nullptr, nullptr, nullptr);
    sqlite3_exec(db, "begin", nullptr, nullptr, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, insert, -1, &st, nullptr);
    for (int i = 0; i < rows; ++i) {
        for (int c = 1; c <= columns; ++c) {
            const std::string text
                = c == 1 ? "Фамилия" + std::to_string(i % 5000) : "значение " + std::to_string(i);
            // SQLITE_TRANSIENT makes SQLite copy the text, since text is destroyed at the end of
            // each inner iteration.
            sqlite3_bind_text(st, c, text.c_str(), -1, SQLITE_TRANSIENT);
        }
        sqlite3_step(st);
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    sqlite3_exec(db, "commit", nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

void setUp()
{
    folder = new QTemporaryDir;
    // The program folder is set before any benchmark opens a store through ConnectionString.
    ProgramFolder::setPath(folder->path());
    // One hash string for every account: hashing 100 000 passwords would only slow the set-up.
    const std::string hash
        = "$argon2id$v=19$m=65536,t=2,p=1$c2FsdHNhbHRzYWx0c2FsdA$aGFzaGhhc2hoYXNoaGFzaGhhc2hoYXNoaGFzaGhhc2g";
    // Parameters ?1 to ?5 fill fam, spec, kurs, log and dat; every row gets the same password
    // string and a score of 30 as literals.
    fill(path("User.mdb"), Schema::kUsers,
        ("insert into users(fam, spec, kurs, log, pass, bal, dat) values(?1, ?2, ?3, ?4, '" + hash
            + "', 30, ?5)")
            .c_str(),
        5, kRows);
    fill(path("db1.mdb"), Schema::kTest, "insert into test(vopros, var, otvet) values(?1, ?2, ?3)", 3, kRows);
}

void ListAccounts(benchmark::State& state)
{
    QueryComponent query;
    query.setConnectionString(ConnectionString::forUsers());
    for (auto _ : state) {
        const int n = AccountStore(query).count();
        benchmark::DoNotOptimize(AccountStore(query).list(n));
    }
}

void SearchSurname(benchmark::State& state)
{
    QueryComponent query;
    query.setConnectionString(ConnectionString::forUsers());
    for (auto _ : state) {
        // The surname is searched in lower case, while the file stores it with a capital letter.
        const int n = AccountStore(query).countSurname(QStringLiteral("фамилия4321"));
        benchmark::DoNotOptimize(AccountStore(query).searchSurname(QStringLiteral("фамилия4321"), n));
    }
}

void LoadBank(benchmark::State& state)
{
    QueryComponent query;
    query.setConnectionString(ConnectionString::forBank());
    for (auto _ : state) {
        const int n = Bank::count(query);
        benchmark::DoNotOptimize(Bank::load(query, n));
    }
}

// The tester's whole set-up minus its widgets: count, draw, load.
void BankSetUp(benchmark::State& state)
{
    QueryComponent query;
    query.setConnectionString(ConnectionString::forBank());
    // The seed advances each iteration, so every draw is a different one.
    std::uint32_t seed = 1;
    for (auto _ : state) {
        const int n = Bank::count(query);
        benchmark::DoNotOptimize(TestSession::draw(n, seed++));
        benchmark::DoNotOptimize(Bank::load(query, n));
    }
}

// The same reads with the C API: count, then step through every row and copy its texts into the
// program's own text type, on a connection with the same case-folding function.
int bareRead(const std::string& file, const char* countSql, const char* selectSql, const char* param)
{
    sqlite3* db = nullptr;
    // Opened without the create flag, so the file must already exist from setUp.
    sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
    // Registered before preparing, because the search statements call casefold.
    CaseFold::registerOn(db);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, countSql, -1, &st, nullptr);
    // A static binding is enough here, since every caller passes a string literal.
    if (param)
        sqlite3_bind_text(st, 1, param, -1, SQLITE_STATIC);
    sqlite3_step(st);
    const int n = sqlite3_column_int(st, 0);
    sqlite3_finalize(st);
    sqlite3_prepare_v2(db, selectSql, -1, &st, nullptr);
    if (param)
        sqlite3_bind_text(st, 1, param, -1, SQLITE_STATIC);
    QVector<QString> texts;
    // Seven is the users select's column count; the bank select has three, so this reserves more
    // than it needs.
    texts.reserve(qsizetype(n) * 7);
    while (sqlite3_step(st) == SQLITE_ROW) {
        for (int c = 0; c < sqlite3_column_count(st); ++c) {
            const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(st, c));
            texts.append(QString::fromUtf8(t, sqlite3_column_bytes(st, c)));
        }
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    // Returns the number of texts copied: for example, 100000 accounts times 7 columns is 700000,
    // and 20 matching surnames give 140.
    return int(texts.size());
}

void BareListAccounts(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(bareRead(path("User.mdb"), "select count(*) from users",
            "select id,fam,spec,kurs,log,bal,dat from users", nullptr));
}

// The bare search compares as the program does, through the same case-folding function.
void BareSearchSurname(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(
            bareRead(path("User.mdb"), "select count(*) from users where casefold(fam) = casefold(?1)",
                "select id,fam,spec,kurs,log,bal,dat from users where casefold(fam) = casefold(?1)",
                "фамилия4321"));
}

void BareLoadBank(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(bareRead(
            path("db1.mdb"), "select count(*) from test", "select vopros,var,otvet from test", nullptr));
}
}

BENCHMARK(ListAccounts)->Unit(benchmark::kMillisecond);
BENCHMARK(BareListAccounts)->Unit(benchmark::kMillisecond);
BENCHMARK(SearchSurname)->Unit(benchmark::kMillisecond);
BENCHMARK(BareSearchSurname)->Unit(benchmark::kMillisecond);
BENCHMARK(LoadBank)->Unit(benchmark::kMillisecond);
BENCHMARK(BareLoadBank)->Unit(benchmark::kMillisecond);
BENCHMARK(BankSetUp)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // The files are made before Initialize, so every benchmark reads complete files.
    setUp();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    delete folder;
    return 0;
}

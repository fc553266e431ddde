// The textbook's search: building the index and answering a query, over the 35 pages and over 5 000
// pages of the same size made from their words.
#include "core/reader/search.h"

#include <QCoreApplication>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {
constexpr int kLargePages = 5000;

const QList<SearchPage>& textbook()
{
    // Read once on first use from the directory fixed at build time; main checks it is not empty
    // before any benchmark runs.
    static const QList<SearchPage> pages = SearchIndex::textbookPages(QStringLiteral(UCHEBNIK_CONTENT_DIR));
    return pages;
}

// Pages as long as the textbook's on average, of its words drawn at random (a fixed seed), so the
// vocabulary and its spread are the textbook's own.
const QList<SearchPage>& generated()
{
    // The page length is the textbook's average character count: for example, 70000 characters
    // over 35 pages gives 2000. Words are appended until a page reaches that length, so a page
    // overshoots by at most one word; the reserve's extra 64 covers that.
    static const QList<SearchPage> pages = [] {
        QStringList words;
        qsizetype total = 0;
        for (const SearchPage& page : textbook()) {
            words += page.text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
            total += page.text.size();
        }
        const qsizetype size = total / textbook().size();
        // The fixed seed gives the same 5000 pages on every run, and page i takes the title of
        // textbook page i modulo 35.
        QRandomGenerator random(12);
        QList<SearchPage> result;
        for (int i = 0; i < kLargePages; ++i) {
            QString text;
            text.reserve(size + 64);
            while (text.size() < size)
                text += words[random.bounded(int(words.size()))] + QLatin1Char(' ');
            result.append({ i + 1, textbook()[i % textbook().size()].title, text });
        }
        return result;
    }();
    return pages;
}

SearchIndex& largeIndex()
{
    // Built on first use, inside query's set-up before its timing loop, so the build is not
    // counted in query times.
    static const std::unique_ptr<SearchIndex> index = SearchIndex::build(generated());
    return *index;
}

SearchIndex& smallIndex()
{
    static const std::unique_ptr<SearchIndex> index = SearchIndex::build(textbook());
    return *index;
}

// Indexed 0 to 4 by DenseRange; the label shows the query text itself.
const char* const kQueries[]
    = { "алгоритмы", "методика преподавания", "\"электронные таблицы\"", "Excel", "квазипространство" };

void buildIndex(benchmark::State& state, const QList<SearchPage>& (*pages)())
{
    const QList<SearchPage>& source = pages();
    qint64 characters = 0;
    for (const SearchPage& page : source)
        characters += page.text.size();
    for (auto _ : state)
        benchmark::DoNotOptimize(SearchIndex::build(source));
    state.counters["pages"] = double(source.size());
    // Two bytes per character, since QString stores UTF-16 code units.
    state.counters["MB of text"] = double(characters) * 2 / 1e6;
}

void buildFile(benchmark::State& state)
{
    QTemporaryDir dir;
    // Every iteration rebuilds into the same file path in one temporary directory.
    for (auto _ : state)
        benchmark::DoNotOptimize(SearchIndex::build(textbook(), dir.filePath(QStringLiteral("search.db"))));
}

void query(benchmark::State& state, SearchIndex& (*index)())
{
    const QString typed = QString::fromUtf8(kQueries[state.range(0)]);
    SearchIndex& searched = index();
    qsizetype found = 0;
    for (auto _ : state) {
        found = searched.search(typed).size();
        benchmark::DoNotOptimize(found);
    }
    state.SetLabel(kQueries[state.range(0)]);
    state.counters["found"] = double(found);
}

void openForFolder(benchmark::State& state)
{
    // What the first search in the program costs when the build's file is there.
    QTemporaryDir dir;
    const QString folder = dir.path() + QStringLiteral("/");
    // The file is built once before the loop, so only opening it is timed.
    SearchIndex::build(textbook(), SearchIndex::fileName(folder));
    for (auto _ : state)
        benchmark::DoNotOptimize(SearchIndex::open(SearchIndex::fileName(folder)));
}
}

BENCHMARK_CAPTURE(buildIndex, textbook_35_pages, &textbook)->Unit(benchmark::kMillisecond)->Iterations(5);
// One iteration, because each build covers 5000 pages.
BENCHMARK_CAPTURE(buildIndex, generated_5000_pages, &generated)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(buildFile)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(openForFolder)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(query, textbook_35_pages, &smallIndex)
    ->DenseRange(0, 4)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK_CAPTURE(query, generated_5000_pages, &largeIndex)
    ->DenseRange(0, 4)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    // Stops before any benchmark if no pages were read, which also keeps generated() from dividing
    // by zero.
    if (textbook().isEmpty()) {
        fprintf(stderr, "no textbook pages in %s\n", UCHEBNIK_CONTENT_DIR);
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

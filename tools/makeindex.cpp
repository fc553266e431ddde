// Makes the search index of the textbook's pages for a program folder:
//   uchebnik-index <program folder>     writes <program folder>/search.db from html/
// The program makes the same index in memory when this file is missing or older than the pages.
#include "core/data/dataerror.h"
#include "core/reader/search.h"

#include <QCoreApplication>
#include <QDir>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 2) {
        std::fprintf(stderr, "usage: uchebnik-index <program folder>\n");
        return 2;
    }
    const QString folder = QDir(args[1]).absolutePath() + QLatin1Char('/');
    try {
        const QList<SearchPage> pages = SearchIndex::textbookPages(folder);
        if (pages.isEmpty())
            throw DataError(QStringLiteral("no textbook pages in %1html/").arg(folder));
        SearchIndex::build(pages, SearchIndex::fileName(folder));
        std::printf("%s: %d pages\n", qPrintable(SearchIndex::fileName(folder)), int(pages.size()));
    } catch (const std::exception& error) {
        std::fprintf(stderr, "uchebnik-index: %s\n", error.what());
        return 1;
    }
    return 0;
}

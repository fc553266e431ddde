#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

struct sqlite3;

// One page as the index holds it.
struct SearchPage
{
    int page = 0;
    QString title;
    QString text;
};

// One page found: its topic's title and a piece of its text with the words found in <b>…</b>.
struct SearchHit
{
    int page = 0;
    QString title;
    QString snippet; // HTML
    QStringList matches; // the words found, as the page writes them
};

namespace SearchText {
// The text a reader sees of a page: no markup, scripts, styles or comments; entities decoded.
QString fromHtml(const QString& html);
// The FTS5 query for what a reader typed: every word must be there, words in quotes as a phrase.
// Empty when nothing in it can be searched.
QString matchExpression(const QString& typed);
}

// The full-text index of the textbook's pages (SQLite FTS5 with our Russian tokenizer).
class SearchIndex
{
public:
    ~SearchIndex();
    SearchIndex(const SearchIndex&) = delete;
    SearchIndex& operator=(const SearchIndex&) = delete;

    // An index of the pages, in a file (made anew) or, for an empty name, in memory. Throws DataError.
    static std::unique_ptr<SearchIndex> build(const QList<SearchPage>& pages, const QString& fileName = {});
    // A built index, read only; null when the file is missing or is not an index.
    static std::unique_ptr<SearchIndex> open(const QString& fileName);
    // The program's index: the file the build made when it is not older than any page, else one made
    // now in memory from the pages.
    static std::unique_ptr<SearchIndex> forFolder(const QString& programFolder);
    // The topics of the tree that have a page, with the pages' text.
    static QList<SearchPage> textbookPages(const QString& programFolder);
    static QString fileName(const QString& programFolder);

    QList<SearchHit> search(const QString& typed, int limit = 30) const;
    int pageCount() const;
    bool inMemory() const { return m_inMemory; }

private:
    SearchIndex(sqlite3* db, bool inMemory);

    sqlite3* m_db;
    bool m_inMemory;
};

/*
 * Builds and queries a full-text index of the textbook pages with SQLite's FTS5, splitting text
 * with RussianTokenizer, which is registered on each connection. forFolder reuses search.db when
 * no topic page is newer than it, and otherwise rebuilds from textbookPages, which reads each
 * topic page and strips it to plain text with SearchText::fromHtml. build writes a file index into
 * a side file and renames it into place. search turns the typed words into quoted phrases, asks
 * FTS5 for ranked rows with snippets, and turns the snippet marks into bold HTML.
 */
#include "core/reader/search.h"

#include "core/data/dataerror.h"
#include "core/reader/tokenizer.h"
#include "core/reader/topics.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>

#include <sqlite3.h>

#include <algorithm>

namespace {
// The tokenize option in build's CREATE VIRTUAL TABLE must name this same string.
constexpr char kTokenizerName[] = "uchebnik_ru";
// A query longer than this is cut: no reader types more words, and each adds work.
constexpr int kMostGroups = 16;

// FTS5's side of our tokenizer: one RussianTokenizer per table.
int createTokenizer(void*, const char**, int, Fts5Tokenizer** out)
{
    // No exception may cross this C callback into SQLite, so a failed allocation becomes
    // SQLITE_ERROR.
    try {
        *out = reinterpret_cast<Fts5Tokenizer*>(new RussianTokenizer);
        return SQLITE_OK;
    } catch (...) {
        return SQLITE_ERROR;
    }
}

void deleteTokenizer(Fts5Tokenizer* tokenizer)
{
    delete reinterpret_cast<RussianTokenizer*>(tokenizer);
}

int tokenize(Fts5Tokenizer* tokenizer, void* context, int, const char* text, int size,
    int (*token)(void*, int, const char*, int, int, int))
{
    auto* russian = reinterpret_cast<RussianTokenizer*>(tokenizer);
    // Each term goes to FTS5 with its byte offsets in the input, which snippet uses to cut and
    // mark the text; flag 0 marks it as an ordinary token.
    return russian->tokenize(text, size, [&](const std::string& term, int start, int end) {
        return token(context, 0, term.data(), int(term.size()), start, end);
    });
}

void registerTokenizer(sqlite3* db)
{
    fts5_api* api = nullptr;
    sqlite3_stmt* statement = nullptr;
    // FTS5 hands out its API by writing into the pointer bound to fts5(?1) under the type name
    // fts5_api_ptr; api stays null without FTS5, which the check below catches.
    if (sqlite3_prepare_v2(db, "SELECT fts5(?1)", -1, &statement, nullptr) != SQLITE_OK)
        throw DataError(QStringLiteral("SQLite без полнотекстового поиска: %1").arg(sqlite3_errmsg(db)));
    sqlite3_bind_pointer(statement, 1, &api, "fts5_api_ptr", nullptr);
    sqlite3_step(statement);
    sqlite3_finalize(statement);
    if (!api)
        throw DataError(QStringLiteral("SQLite без полнотекстового поиска FTS5"));
    // One table of callbacks serves every connection that registers the tokenizer.
    static fts5_tokenizer tokenizer { createTokenizer, deleteTokenizer, tokenize };
    if (api->xCreateTokenizer(api, kTokenizerName, nullptr, &tokenizer, nullptr) != SQLITE_OK)
        throw DataError(
            QStringLiteral("Не удалось подключить разбор русского текста: %1").arg(sqlite3_errmsg(db)));
}

void exec(sqlite3* db, const char* sql)
{
    char* message = nullptr;
    // SQLite sets message only on failure; it is copied before being freed, and errmsg is the
    // fallback when none was set.
    if (sqlite3_exec(db, sql, nullptr, nullptr, &message) != SQLITE_OK) {
        const QString text = QString::fromUtf8(message ? message : sqlite3_errmsg(db));
        sqlite3_free(message);
        throw DataError(QStringLiteral("Указатель поиска: %1").arg(text));
    }
}

// A statement that is finalised however the function leaves.
struct Statement
{
    sqlite3_stmt* handle = nullptr;
    Statement(sqlite3* db, const char* sql)
    {
        if (sqlite3_prepare_v2(db, sql, -1, &handle, nullptr) != SQLITE_OK)
            throw DataError(
                QStringLiteral("Указатель поиска: %1").arg(QString::fromUtf8(sqlite3_errmsg(db))));
    }
    ~Statement() { sqlite3_finalize(handle); }
    void bind(int at, const QString& text)
    {
        const QByteArray utf8 = text.toUtf8();
        // SQLITE_TRANSIENT makes SQLite copy the bytes, needed because utf8 is destroyed when bind
        // returns.
        sqlite3_bind_text(handle, at, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
    }
    QString text(int column) const
    {
        // The byte count is passed so that text holding zero characters is not cut short.
        return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(handle, column)),
            sqlite3_column_bytes(handle, column));
    }
};

sqlite3* openDatabase(const QString& fileName, int flags)
{
    sqlite3* db = nullptr;
    // sqlite3_open_v2 can return a handle even on failure, so it is closed before throwing; a null
    // handle means allocation failed.
    if (sqlite3_open_v2(fileName.toUtf8().constData(), &db, flags, nullptr) != SQLITE_OK) {
        const QString message = QString::fromUtf8(db ? sqlite3_errmsg(db) : "out of memory");
        sqlite3_close(db);
        throw DataError(QStringLiteral("Не удалось открыть указатель поиска %1: %2").arg(fileName, message));
    }
    try {
        // Every connection needs the tokenizer, read-only ones too, since FTS5 also tokenizes
        // queries; on failure the handle is closed first.
        registerTokenizer(db);
    } catch (...) {
        sqlite3_close(db);
        throw;
    }
    return db;
}

// The snippet's marks, \1 and \2, become <b> and </b> in escaped text; the marked words are collected.
QString markedSnippet(const QString& raw, QStringList* matches)
{
    QString html;
    qsizetype at = 0;
    while (at < raw.size()) {
        // Example: text x, mark 1, word y, mark 2, text z becomes x<b>y</b>z, and y is added to
        // matches.
        const qsizetype open = raw.indexOf(QChar(1), at);
        if (open < 0) {
            html += raw.mid(at).toHtmlEscaped();
            break;
        }
        html += raw.mid(at, open - at).toHtmlEscaped();
        qsizetype close = raw.indexOf(QChar(2), open);
        // An opening mark with no closing one bolds the rest of the text.
        if (close < 0)
            close = raw.size();
        const QString word = raw.mid(open + 1, close - open - 1);
        // Matches keep each word once, compared without case, in order of first appearance.
        if (!word.isEmpty() && !matches->contains(word, Qt::CaseInsensitive))
            matches->append(word);
        html += QStringLiteral("<b>") + word.toHtmlEscaped() + QStringLiteral("</b>");
        at = close + 1;
    }
    return html;
}
}

namespace SearchText {
QString fromHtml(const QString& html)
{
    // Comments and script, style and head elements go with their content before any tag is
    // removed; the backreference pairs each opening tag with its own closing one.
    static const QRegularExpression hidden(QStringLiteral("<!--.*?-->|<(script|style|head)\\b.*?</\\1\\s*>"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression tag(QStringLiteral("<[^>]*>"));
    static const QRegularExpression entity(QStringLiteral("&(#[0-9]+|#[xX][0-9a-fA-F]+|[a-zA-Z]+);"));
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    QString text = html;
    text.replace(hidden, QStringLiteral(" "));
    // Tags become spaces, not nothing, so words in adjacent cells or paragraphs do not merge.
    text.replace(tag, QStringLiteral(" "));
    static const QHash<QString, QString> named { { "nbsp", " " }, { "amp", "&" }, { "lt", "<" },
        { "gt", ">" }, { "quot", "\"" }, { "apos", "'" }, { "laquo", "«" }, { "raquo", "»" },
        { "mdash", "—" }, { "ndash", "–" }, { "hellip", "…" }, { "shy", "" }, { "copy", "©" },
        { "bull", "•" } };
    QString decoded;
    decoded.reserve(text.size());
    qsizetype at = 0;
    // Entities are decoded only after tags are gone, so a decoded < or > cannot be taken for
    // markup.
    for (auto it = entity.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        decoded += QStringView(text).mid(at, m.capturedStart() - at);
        const QString name = m.captured(1);
        if (name.startsWith('#')) {
            bool ok = false;
            const uint code
                = name.at(1).toLower() == 'x' ? name.mid(2).toUInt(&ok, 16) : name.mid(1).toUInt(&ok);
            // A number that fails to parse or falls outside 1..0x10FFFF becomes a space; &#1072;
            // and &#x430; give the same character.
            decoded += ok && code > 0 && code <= 0x10FFFF
                ? QString::fromUcs4(reinterpret_cast<const char32_t*>(&code), 1)
                : QStringLiteral(" ");
        } else {
            // An unknown name stays as written, the whole entity included.
            decoded += named.value(name, m.captured(0));
        }
        at = m.capturedEnd();
    }
    decoded += QStringView(text).mid(at);
    // Runs of blanks, including those left by removed tags, collapse to one space.
    return decoded.replace(blanks, QStringLiteral(" ")).trimmed();
}

QString matchExpression(const QString& typed)
{
    QStringList groups;
    // Splitting on quotes puts quoted text at odd indexes: a "b c" d gives a, b c, d, so b c is
    // one phrase; an unmatched quote makes the rest one phrase.
    const QStringList pieces = typed.split(QLatin1Char('"'));
    for (qsizetype i = 0; i < pieces.size() && groups.size() < kMostGroups; ++i) {
        // Odd pieces are inside quotes: a phrase. Outside, each blank-separated word is its own group, a
        // hyphenated one ("web-программирование") a phrase of its parts.
        const QStringList chunks
            = i % 2 ? QStringList { pieces[i] } : pieces[i].split(QRegularExpression("\\s+"));
        for (const QString& chunk : chunks) {
            const QStringList words = RussianTokenizer::words(chunk);
            bool searchable = false;
            for (const QString& w : words)
                searchable = searchable
                    || std::any_of(w.begin(), w.end(), [](QChar c) { return c.isLetterOrNumber(); });
            // A chunk with no letter or digit, such as a lone dash, adds nothing to search for and
            // is dropped.
            if (!searchable)
                continue;
            // Each group is a double-quoted FTS5 phrase, and FTS5 ANDs phrases joined by spaces,
            // so a page must hold every group; words hold no quote, since the input was split on
            // them.
            groups.append(QLatin1Char('"') + words.join(QLatin1Char(' ')) + QLatin1Char('"'));
            // This check stops within a piece; the outer loop's condition stops at further pieces.
            if (groups.size() == kMostGroups)
                break;
        }
    }
    return groups.join(QLatin1Char(' '));
}
}

SearchIndex::SearchIndex(sqlite3* db, bool inMemory)
    : m_db(db)
    , m_inMemory(inMemory)
{
}

SearchIndex::~SearchIndex()
{
    // The index owns its connection and closes it here.
    sqlite3_close(m_db);
}

std::unique_ptr<SearchIndex> SearchIndex::build(const QList<SearchPage>& pages, const QString& fileName)
{
    // A file is written beside its place and moved there at the end, so a reader never meets half of it.
    const QString target
        = fileName.isEmpty() ? QStringLiteral(":memory:") : fileName + QStringLiteral(".new");
    // A side file left by an interrupted build is removed so the new index starts empty.
    if (!fileName.isEmpty())
        QFile::remove(target);
    std::unique_ptr<SearchIndex> index(new SearchIndex(
        openDatabase(target, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE), fileName.isEmpty()));
    // Journal and sync are off and all inserts share one transaction: a file is only a side file
    // until renamed.
    exec(index->m_db, "PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF; BEGIN;");
    exec(index->m_db,
        "CREATE VIRTUAL TABLE pages USING fts5(title, body, page UNINDEXED, tokenize='uchebnik_ru');"
        // Words in the title weigh more than in the text.
        "INSERT INTO pages(pages, rank) VALUES ('rank', 'bm25(5.0, 1.0)');");
    {
        // One prepared insert serves every page; reset keeps bindings, and all three are bound
        // again for each page.
        Statement insert(index->m_db, "INSERT INTO pages(title, body, page) VALUES (?1, ?2, ?3)");
        for (const SearchPage& page : pages) {
            insert.bind(1, page.title);
            insert.bind(2, page.text);
            sqlite3_bind_int(insert.handle, 3, page.page);
            if (sqlite3_step(insert.handle) != SQLITE_DONE)
                throw DataError(QStringLiteral("Указатель поиска: %1")
                                    .arg(QString::fromUtf8(sqlite3_errmsg(index->m_db))));
            sqlite3_reset(insert.handle);
        }
    }
    // optimize merges the index into one segment before the commit.
    exec(index->m_db, "INSERT INTO pages(pages) VALUES ('optimize'); COMMIT;");
    if (fileName.isEmpty())
        return index;
    // The connection is closed before the file is moved.
    index.reset();
    // The old index is removed first because QFile::rename does not overwrite an existing file.
    QFile::remove(fileName);
    if (!QFile::rename(target, fileName))
        throw DataError(QStringLiteral("Не удалось записать указатель поиска %1").arg(fileName));
    // Reopened read-only, exactly as a prebuilt file is.
    return open(fileName);
}

std::unique_ptr<SearchIndex> SearchIndex::open(const QString& fileName)
{
    // A missing file gives null rather than an error, which forFolder takes as a reason to build.
    if (!QFileInfo(fileName).isFile())
        return nullptr;
    try {
        std::unique_ptr<SearchIndex> index(
            new SearchIndex(openDatabase(fileName, SQLITE_OPEN_READONLY), false));
        index->pageCount(); // throws when the file is not an index
        return index;
    } catch (const DataError&) {
        return nullptr;
    }
}

QString SearchIndex::fileName(const QString& programFolder)
{
    return programFolder + QStringLiteral("search.db");
}

QList<SearchPage> SearchIndex::textbookPages(const QString& programFolder)
{
    QList<SearchPage> pages;
    // Only the topics within each group are read; a page that cannot be opened is left out of the
    // index.
    for (const TopicNode& group : Topics::tree()) {
        for (const TopicNode& topic : group.topics) {
            QFile file(PageRule::address(programFolder, topic.page));
            if (!file.open(QIODevice::ReadOnly))
                continue;
            pages.append({ topic.page, topic.title.simplified(),
                SearchText::fromHtml(QString::fromUtf8(file.readAll())) });
        }
    }
    return pages;
}

std::unique_ptr<SearchIndex> SearchIndex::forFolder(const QString& programFolder)
{
    const QFileInfo built(fileName(programFolder));
    // Fresh means the built file exists and no existing topic page was changed after it; a missing
    // page does not make it stale.
    bool fresh = built.isFile();
    for (const TopicNode& group : Topics::tree()) {
        for (const TopicNode& topic : group.topics) {
            const QFileInfo page(PageRule::address(programFolder, topic.page));
            if (fresh && page.exists() && page.lastModified() > built.lastModified())
                fresh = false;
        }
    }
    if (fresh) {
        // A stale or unreadable file falls through to a rebuild from the pages.
        if (std::unique_ptr<SearchIndex> index = open(built.filePath()))
            return index;
    }
    return build(textbookPages(programFolder));
}

int SearchIndex::pageCount() const
{
    Statement count(m_db, "SELECT count(*) FROM pages");
    if (sqlite3_step(count.handle) != SQLITE_ROW)
        throw DataError(QStringLiteral("Указатель поиска: %1").arg(QString::fromUtf8(sqlite3_errmsg(m_db))));
    return sqlite3_column_int(count.handle, 0);
}

QList<SearchHit> SearchIndex::search(const QString& typed, int limit) const
{
    QList<SearchHit> hits;
    const QString expression = SearchText::matchExpression(typed);
    // Input with nothing searchable returns no hits without a query.
    if (expression.isEmpty())
        return hits;
    // FTS5 orders by rank itself and makes snippets only of the rows it returns.
    Statement query(m_db,
        "SELECT page, title, snippet(pages, 1, char(1), char(2), '…', 24) FROM pages WHERE pages MATCH ?1 "
        "ORDER BY rank LIMIT ?2");
    query.bind(1, expression);
    sqlite3_bind_int(query.handle, 2, limit);
    int rc;
    while ((rc = sqlite3_step(query.handle)) == SQLITE_ROW) {
        SearchHit hit;
        hit.page = sqlite3_column_int(query.handle, 0);
        hit.title = query.text(1);
        hit.snippet = markedSnippet(query.text(2), &hit.matches);
        hits.append(hit);
    }
    // An error part way through throws, discarding the hits collected so far.
    if (rc != SQLITE_DONE)
        throw DataError(QStringLiteral("Поиск: %1").arg(QString::fromUtf8(sqlite3_errmsg(m_db))));
    return hits;
}

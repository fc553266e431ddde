/*
 * Splits UTF-8 text into search terms for the index. decode walks the bytes one code point at a
 * time, isWordPart and isIgnored decide where a word runs and which marks in it are dropped, and
 * fold lowers each kept letter. finishTerm then trims the folded word and stems it if it holds
 * Cyrillic. tokenize hands each term with its byte offsets to a sink, tokens and term collect that
 * output, and words splits the same way but keeps the text as written. m_folded and the stem cache
 * are member state changed on every call, so calls on one instance must not overlap.
 */
#include "core/reader/tokenizer.h"

#include <libstemmer.h>

#include <stdexcept>

namespace {
constexpr char32_t kSoftHyphen = 0x00AD;

// A word is a run of letters and digits; accents and soft hyphens inside it belong to it.
bool isWordPart(char32_t c)
{
    if (c < 0x80)
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    if (c >= 0x0400 && c <= 0x04FF)
        return c != 0x0482 && (c < 0x0483 || c > 0x0489); // Cyrillic signs that are not letters
    // Outside ASCII and Cyrillic, non-spacing marks and the soft hyphen join a word, so an
    // accented letter does not split it in two.
    return QChar::isLetterOrNumber(c) || QChar::category(c) == QChar::Mark_NonSpacing || c == kSoftHyphen;
}

bool isIgnored(char32_t c)
{
    // An ignored code point continues a word but adds nothing to its term: a soft hyphen inside
    // "молоко" still gives the term of "молоко".
    return c == kSoftHyphen || (c >= 0x0300 && QChar::category(c) == QChar::Mark_NonSpacing);
}

// One code point of UTF-8 at text[at]; a broken sequence gives U+FFFD over one byte.
char32_t decode(const unsigned char* text, int size, int at, int* length)
{
    const unsigned char lead = text[at];
    if (lead < 0x80) {
        *length = 1;
        return lead;
    }
    // The lead byte's high bits give the length: 110xxxxx is two bytes, 1110xxxx three, 11110xxx
    // four, and anything else gives 0. Example: "ж" is D0 B6, and D0 >> 5 is 6, so n is 2.
    const int n = (lead >> 5) == 6 ? 2 : (lead >> 4) == 14 ? 3 : (lead >> 3) == 30 ? 4 : 0;
    // A sequence cut short by the end of the text gives U+FFFD over one byte. isWordPart rejects
    // it, so the walk moves on byte by byte.
    if (n == 0 || at + n > size) {
        *length = 1;
        return 0xFFFD;
    }
    // 0x7F >> n keeps the lead's payload bits, 0x1F for two bytes. For D0 B6 that is 0x10, and
    // (0x10 << 6) | 0x36 gives 0x436.
    char32_t c = lead & (0x7F >> n);
    for (int i = 1; i < n; ++i) {
        if ((text[at + i] & 0xC0) != 0x80) {
            *length = 1;
            return 0xFFFD;
        }
        c = (c << 6) | (text[at + i] & 0x3F);
    }
    *length = n;
    return c;
}

void encode(char32_t c, std::string* out)
{
    if (c < 0x80) {
        out->push_back(char(c));
    } else if (c < 0x800) {
        out->push_back(char(0xC0 | (c >> 6)));
        out->push_back(char(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out->push_back(char(0xE0 | (c >> 12)));
        out->push_back(char(0x80 | ((c >> 6) & 0x3F)));
        out->push_back(char(0x80 | (c & 0x3F)));
    } else {
        out->push_back(char(0xF0 | (c >> 18)));
        out->push_back(char(0x80 | ((c >> 12) & 0x3F)));
        out->push_back(char(0x80 | ((c >> 6) & 0x3F)));
        out->push_back(char(0x80 | (c & 0x3F)));
    }
}

// Lower case, ё as е.
char32_t fold(char32_t c)
{
    if (c < 0x80)
        return c >= 'A' && c <= 'Z' ? c + 32 : c;
    // А..Я sit exactly 32 below а..я. Ё and ё both become е, so the two spellings share one term.
    if (c >= 0x0410 && c <= 0x042F)
        return c + 32;
    if (c == 0x0401 || c == 0x0451)
        return 0x0435;
    return QChar::toLower(c);
}

// Longer words are not words a reader types; the stemmer is spared them.
constexpr size_t kLongestWord = 64 * 2;
constexpr size_t kMostStems = 100000;
}

// Throws when libstemmer has no Russian stemmer for UTF-8, so a constructed tokenizer always holds
// one.
RussianTokenizer::RussianTokenizer()
    : m_stemmer(sb_stemmer_new("russian", "UTF_8"))
{
    if (!m_stemmer)
        throw std::runtime_error("Snowball's Russian stemmer is not available");
}

RussianTokenizer::~RussianTokenizer()
{
    sb_stemmer_delete(m_stemmer);
}

void RussianTokenizer::finishTerm(bool cyrillic)
{
    if (m_folded.size() > kLongestWord) {
        // Cut at a character's start.
        size_t cut = kLongestWord;
        // Backs up over continuation bytes. Example: 70 Cyrillic letters are 140 bytes, and byte
        // 128 begins the 65th letter, so the cut stays at 128 and 64 letters remain.
        while (cut > 0 && (static_cast<unsigned char>(m_folded[cut]) & 0xC0) == 0x80)
            --cut;
        m_folded.resize(cut);
    }
    if (!cyrillic || m_folded.empty())
        return;
    auto known = m_stems.find(m_folded);
    if (known != m_stems.end()) {
        m_folded = known->second;
        return;
    }
    const sb_symbol* stem = sb_stemmer_stem(
        m_stemmer, reinterpret_cast<const sb_symbol*>(m_folded.data()), int(m_folded.size()));
    if (!stem)
        return;
    // A full cache is emptied whole, which bounds its memory; the words that follow are stemmed
    // and cached anew.
    if (m_stems.size() >= kMostStems)
        m_stems.clear();
    // The stem sits in the stemmer's own buffer until its next call, so it is copied out before
    // anything else.
    std::string stemmed(reinterpret_cast<const char*>(stem), size_t(sb_stemmer_length(m_stemmer)));
    m_stems.emplace(m_folded, stemmed);
    m_folded = std::move(stemmed);
}

int RussianTokenizer::tokenize(const char* utf8, int size, const Sink& sink)
{
    const auto* text = reinterpret_cast<const unsigned char*>(utf8);
    int at = 0;
    while (at < size) {
        int length = 0;
        char32_t c = decode(text, size, at, &length);
        // A word cannot start with an ignored code point: a leading soft hyphen or mark is skipped
        // as a separator is.
        if (!isWordPart(c) || isIgnored(c)) {
            at += length;
            continue;
        }
        const int start = at;
        m_folded.clear();
        bool cyrillic = false;
        while (at < size) {
            c = decode(text, size, at, &length);
            if (!isWordPart(c))
                break;
            if (!isIgnored(c)) {
                c = fold(c);
                // One Cyrillic code point anywhere makes the whole word go to the stemmer. A word
                // of Latin letters and digits keeps its folded form.
                cyrillic = cyrillic || (c >= 0x0400 && c <= 0x04FF);
                encode(c, &m_folded);
            }
            at += length;
        }
        finishTerm(cyrillic);
        // start and at are byte offsets of the word as written, with ignored code points included.
        if (const int stop = sink(m_folded, start, at))
            return stop;
    }
    return 0;
}

QList<RussianTokenizer::Token> RussianTokenizer::tokens(const QByteArray& utf8)
{
    QList<Token> result;
    tokenize(utf8.constData(), int(utf8.size()), [&result](const std::string& term, int start, int end) {
        result.append({ QByteArray(term.data(), qsizetype(term.size())), start, end });
        return 0;
    });
    return result;
}

QByteArray RussianTokenizer::term(const QString& word)
{
    const QList<Token> all = tokens(word.toUtf8());
    // Only the first term counts: '-' separates words, so "по-русски" gives the term of "по"
    // alone.
    return all.isEmpty() ? QByteArray() : all.first().term;
}

QStringList RussianTokenizer::words(const QString& text)
{
    QStringList result;
    QString word;
    for (char32_t c : text.toUcs4()) {
        // Uses the same splitting as tokenize, but on code points and without folding, so the
        // words come back as written, with soft hyphens inside them kept.
        if (isWordPart(c) && !(word.isEmpty() && isIgnored(c))) {
            word.append(QChar::fromUcs4(c));
        } else if (!word.isEmpty()) {
            result.append(word);
            word.clear();
        }
    }
    if (!word.isEmpty())
        result.append(word);
    return result;
}

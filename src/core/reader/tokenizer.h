#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>
#include <string>
#include <unordered_map>

struct sb_stemmer;

// The words of Russian text as the search compares them: letter case and ё folded, Russian words cut to
// their stems by Snowball's stemmer, Latin words and numbers kept as written.
class RussianTokenizer
{
public:
    struct Token
    {
        QByteArray term; // UTF-8
        int start = 0; // byte offsets of the word in the text given
        int end = 0;
    };
    // Called for each word with its term and byte offsets; a non-zero answer stops the walk.
    using Sink = std::function<int(const std::string& term, int start, int end)>;

    RussianTokenizer();
    ~RussianTokenizer();
    RussianTokenizer(const RussianTokenizer&) = delete;
    RussianTokenizer& operator=(const RussianTokenizer&) = delete;

    // The walk the index uses; returns the sink's non-zero answer or 0.
    int tokenize(const char* utf8, int size, const Sink& sink);
    QList<Token> tokens(const QByteArray& utf8);
    // The term of one word; empty for a word with no letter or digit.
    QByteArray term(const QString& word);
    // The words of a text as written, split the way the tokenizer splits them.
    static QStringList words(const QString& text);

private:
    // Folds the word's code points into m_folded and stems it there.
    void finishTerm(bool cyrillic);

    sb_stemmer* m_stemmer;
    std::string m_folded;
    // The stemmer is the slow part and a textbook repeats its words; their stems are kept.
    std::unordered_map<std::string, std::string> m_stems;
};

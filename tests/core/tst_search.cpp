// The textbook's search: the Russian tokenizer, the text of a page, the query a reader types, the index.
#include "core/reader/search.h"
#include "core/reader/tokenizer.h"
#include "core/reader/topics.h"
#include "support/coremain.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <set>

class TestSearch : public QObject
{
    Q_OBJECT

    std::unique_ptr<SearchIndex> m_index;

    // Five pages numbered 1 to 5 in order, so search() can find a hit's page as fixture().at(page
    // - 1). Page 2 writes "Ёмкость" with ё and page 3 writes "Емкость" with е and "ЗАПИСИ" in
    // capitals, which the ё/е and case rows of search_data rely on. Page 5 has empty text.
    static QList<SearchPage> fixture()
    {
        return {
            { 1, "Алгоритмы",
                "Свойства алгоритмов. Способы представления алгоритмов: описание алгоритмом "
                "на языке блок-схем." },
            { 2, "Электронные таблицы", "Ввод информации в Excel 2007 и SC4. Ёмкость ячейки ограничена." },
            { 3, "Базы данных", "Реляционная база данных. Ключевое поле. Емкость диска и ЗАПИСИ." },
            { 4, "Web-программирование", "Язык HTML и таблицы стилей CSS; обработка информации браузером." },
            { 5, "Пустая страница", "" },
        };
    }
    // Page numbers go into a set, so comparisons ignore the ranking order of hits and any repeated
    // page.
    static std::set<int> pagesOf(const QList<SearchHit>& hits)
    {
        std::set<int> pages;
        for (const SearchHit& hit : hits)
            pages.insert(hit.page);
        return pages;
    }

private Q_SLOTS:
    // Qt Test calls initTestCase before every other slot, so the shared index over the fixture is
    // ready for search(); the other tests build their own local indexes.
    void initTestCase() { m_index = SearchIndex::build(fixture()); }

    // Word forms of one word give one term; different words stay apart.
    void tokenizerTerms_data()
    {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<bool>("same");
        QTest::newRow("plural and genitive") << "алгоритмы"
                                             << "алгоритмов" << true;
        QTest::newRow("instrumental") << "алгоритм"
                                      << "алгоритмом" << true;
        QTest::newRow("adjective forms") << "электронные"
                                         << "электронной" << true;
        QTest::newRow("ё is е") << "ёмкость"
                                << "емкость" << true;
        QTest::newRow("capital Ё") << "ЁМКОСТЬ"
                                   << "емкость" << true;
        QTest::newRow("case") << "ИНФОРМАЦИЯ"
                              << "информация" << true;
        QTest::newRow("Latin case") << "Excel"
                                    << "EXCEL" << true;
        // U+00AD is the soft hyphen: inside a word it must vanish rather than split the word in
        // two.
        QTest::newRow("soft hyphen inside") << "инфор\u00ADмация"
                                            << "информация" << true;
        // An е followed by the combining diaeresis U+0308 must give the same term as plain е, just
        // as a precomposed ё does.
        QTest::newRow("ё as е with a diaeresis") << "е\u0308мкость"
                                                 << "емкость" << true;
        // Latin words are only case-folded and not stemmed, so the plural and the singular stay
        // two terms.
        QTest::newRow("Latin not stemmed") << "tables"
                                           << "table" << false;
        QTest::newRow("numbers as written") << "2007"
                                            << "2008" << false;
        QTest::newRow("different words") << "база"
                                         << "баня" << false;
        // One word beginning with the other is not enough: the terms differ.
        QTest::newRow("stem is shorter") << "программирование"
                                         << "программ" << false;
    }
    void tokenizerTerms()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(bool, same);
        RussianTokenizer tokenizer;
        const QByteArray ta = tokenizer.term(a);
        const QByteArray tb = tokenizer.term(b);
        // Neither term may be empty, so two empty terms cannot pass a "same" row just by being
        // equal.
        QVERIFY(!ta.isEmpty() && !tb.isEmpty());
        QCOMPARE(ta == tb, same);
    }

    // The words of a text with their byte places, so the index can mark them in a snippet.
    void tokenizerSplits_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("terms");
        QTest::addColumn<QStringList>("words"); // the text at each token's place
        // Terms are lower-case stems, while the spans cut from the original text keep its capitals
        // and leave out the punctuation.
        QTest::newRow("Russian") << "Алгоритмы, свойства!" << QStringList { "алгоритм", "свойств" }
                                 << QStringList { "Алгоритмы", "свойства" };
        // The hyphen in "Excel-2007" splits it into two tokens, while "SC4" stays one token made
        // of letters and a digit.
        QTest::newRow("Latin and numbers")
            << "SC4 и Excel-2007" << QStringList { "sc4", "и", "excel", "2007" }
            << QStringList { "SC4", "и", "Excel", "2007" };
        // ё becomes е in the term, but the span shows the word as written.
        QTest::newRow("ё") << "Ёж ёлки" << QStringList { "еж", "елк" } << QStringList { "Ёж", "ёлки" };
        QTest::newRow("punctuation only") << "?!.,;:—«»" << QStringList {} << QStringList {};
        QTest::newRow("empty") << "" << QStringList {} << QStringList {};
        // These letters lie outside the Basic Multilingual Plane: each takes four bytes in UTF-8
        // and two QChars. The term is their lower-case form, and the span must cover all of their
        // bytes.
        QTest::newRow("four-byte letters")
            << "𐐀𐐁 дом" << QStringList { "𐐨𐐩", "дом" } << QStringList { "𐐀𐐁", "дом" };
    }
    void tokenizerSplits()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, terms);
        QFETCH(QStringList, words);
        RussianTokenizer tokenizer;
        // Token start and end are byte offsets into this UTF-8 text, not QChar positions, so spans
        // are cut from utf8 and then decoded. For example, "Алгоритмы" has nine letters of two
        // bytes each, so it spans bytes 0 to 18.
        const QByteArray utf8 = text.toUtf8();
        QStringList gotTerms, gotWords;
        for (const RussianTokenizer::Token& t : tokenizer.tokens(utf8)) {
            gotTerms << QString::fromUtf8(t.term);
            gotWords << QString::fromUtf8(utf8.mid(t.start, t.end - t.start));
        }
        QCOMPARE(gotTerms, terms);
        QCOMPARE(gotWords, words);
    }

    void brokenUtf8IsSkipped()
    {
        RussianTokenizer tokenizer;
        // The two bytes between "дом" and "окно" are not valid UTF-8, and there is no blank around
        // them. They must end the first word and be dropped, which leaves exactly two tokens.
        const QByteArray text = QByteArray("дом\xff\xc3") + QByteArray("окно");
        const QList<RussianTokenizer::Token> tokens = tokenizer.tokens(text);
        QCOMPARE(tokens.size(), 2);
        QCOMPARE(tokens[0].term, QString("дом").toUtf8());
        QCOMPARE(tokens[1].term, tokenizer.term("окно"));
        // The second span must fall after the bad bytes: "дом" takes 6 bytes and the bad bytes 2
        // more, so "окно" runs from byte 8 to byte 16.
        QCOMPARE(text.mid(tokens[1].start, tokens[1].end - tokens[1].start), QString("окно").toUtf8());
    }

    void textOfAPage_data()
    {
        QTest::addColumn<QString>("html");
        QTest::addColumn<QString>("text");
        // There is no blank between "</p>" and "<p>" in the source, yet a space still separates
        // "1" from "Общие".
        QTest::newRow("markup") << "<p>Тема <b>1</b></p><p>Общие</p>"
                                << "Тема 1 Общие";
        // The head with its title, script and style contents, and comments are all dropped whole.
        // Tag names match in any case, such as HEAD and STYLE.
        QTest::newRow("head, script, style, comment")
            << "<HEAD><title>Заголовок</title></HEAD><body><script type=x>var алгоритм;</script>"
               "<STYLE>p{}</STYLE>видно<!-- скрыто --> всё</body>"
            << "видно всё";
        // Named entities and decimal and hex numeric ones are decoded, and &nbsp; becomes a plain
        // blank. An unknown entity is kept as written, and a decoded "<p>" is text, not markup.
        QTest::newRow("entities") << "A&amp;B &laquo;база&raquo;&nbsp;&#1072;&#x431; &lt;p&gt; &unknown;"
                                  << "A&B «база» аб <p> &unknown;";
        // Runs of blanks, tabs and newlines collapse to one space, and both ends are trimmed.
        QTest::newRow("blanks") << "  раз\n\t два  "
                                << "раз два";
    }
    void textOfAPage()
    {
        QFETCH(QString, html);
        QFETCH(QString, text);
        QCOMPARE(SearchText::fromHtml(html), text);
    }

    // What a reader types, against the fixture's pages.
    void search_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QList<int>>("pages");
        QTest::newRow("word form") << "алгоритмы" << QList<int> { 1 };
        QTest::newRow("another form, capitals") << "АЛГОРИТМОМ" << QList<int> { 1 };
        // ё and е fold together in both directions: the query finds page 2 with "Ёмкость" and page
        // 3 with "Емкость".
        QTest::newRow("ё finds е") << "ёмкость" << QList<int> { 2, 3 };
        QTest::newRow("е finds ё") << "емкости" << QList<int> { 2, 3 };
        // "записями" must reach the same term as "ЗАПИСИ" on page 3, so case folding comes before
        // stemming on both sides.
        QTest::newRow("capitals in the page") << "записями" << QList<int> { 3 };
        QTest::newRow("Latin") << "excel" << QList<int> { 2 };
        QTest::newRow("Latin with a digit") << "sc4" << QList<int> { 2 };
        QTest::newRow("number") << "2007" << QList<int> { 2 };
        // Numbers match only exactly: 2008 does not find page 2's 2007.
        QTest::newRow("another number") << "2008" << QList<int> {};
        // Every word must be on a page. "информации" is on pages 2 and 4, but "ввод" is only on
        // page 2.
        QTest::newRow("every word must be there") << "информации ввод" << QList<int> { 2 };
        QTest::newRow("one word of two") << "информации" << QList<int> { 2, 4 };
        // A quoted phrase needs its words next to each other and in order, so the reversed phrase
        // finds nothing. A quote that is never closed still counts as a phrase.
        QTest::newRow("phrase") << "\"ввод информации\"" << QList<int> { 2 };
        QTest::newRow("phrase in another order") << "\"информации ввод\"" << QList<int> {};
        QTest::newRow("phrase left open") << "\"ввод информации" << QList<int> { 2 };
        // Page 4's text has no form of these words, so only its title finds it; the hit then has
        // no matches and no bold in its snippet.
        QTest::newRow("hyphenated word") << "web-программирование" << QList<int> { 4 };
        QTest::newRow("title") << "реляционные базы" << QList<int> { 3 };
        QTest::newRow("nothing found") << "квантовый" << QList<int> {};
        // Punctuation, empty quotes and brackets give no terms, and a query without terms finds
        // nothing rather than every page.
        QTest::newRow("punctuation only") << "?!.,; - \"\" ()" << QList<int> {};
        QTest::newRow("empty") << "" << QList<int> {};
        // NOT, OR, AND, the star and the brackets are read as plain words, and all of them must be
        // found. No page has "not", so nothing is found.
        QTest::newRow("query syntax is text") << "NOT алгоритм* OR (таблицы) AND" << QList<int> {};
        // The colon only separates words, so "body" becomes a required word, and no page has it.
        QTest::newRow("column syntax is text") << "body:алгоритм" << QList<int> {};
        // 1112 copies of nine characters make 10008 characters; left keeps 10000, so the query
        // ends in a lone "а" after the last whole word. Page 1 must still be found.
        QTest::newRow("10 000 characters of words")
            << QString("алгоритм ").repeated(1112).left(10000) << QList<int> { 1 };
        // One word of 10000 letters and 10000 quotes must both come back empty, without failing.
        QTest::newRow("10 000 characters in one word") << QString("ж").repeated(10000) << QList<int> {};
        QTest::newRow("10 000 characters of quotes") << QString("\"").repeated(10000) << QList<int> {};
    }
    void search()
    {
        QFETCH(QString, typed);
        QFETCH(QList<int>, pages);
        const QList<SearchHit> hits = m_index->search(typed);
        QCOMPARE(pagesOf(hits), std::set<int>(pages.begin(), pages.end()));
        for (const SearchHit& hit : hits) {
            // Fixture pages are numbered from 1, so page n sits at index n - 1.
            const SearchPage page = fixture().at(hit.page - 1);
            QCOMPARE(hit.title, page.title);
            // Found by the title alone: the text has nothing to mark.
            if (hit.matches.isEmpty()) {
                QVERIFY(!hit.snippet.contains("<b>"));
                continue;
            }
            // The words found are marked in the snippet and written as on the page.
            QVERIFY2(hit.snippet.contains("<b>"), qPrintable(hit.snippet));
            for (const QString& word : hit.matches) {
                // Each match is the word as it is written on the page, not the stem or the query's
                // form, and it must appear in bold in the snippet.
                QVERIFY2(page.text.contains(word), qPrintable(word));
                QVERIFY(hit.snippet.contains("<b>" + word + "</b>"));
            }
        }
    }

    void snippetIsEscapedHtml()
    {
        // A single page numbered 7: page numbers need not start at 1 or follow list positions.
        const auto index
            = SearchIndex::build({ { 7, "Разметка", "Тег <script> и знак & в тексте о разметке." } });
        const QList<SearchHit> hits = index->search("разметка");
        QCOMPARE(hits.size(), 1);
        // The page text is HTML-escaped before the bold tags are added, so "<script>" shows up as
        // entities while <b> stays real markup.
        QVERIFY2(hits[0].snippet.contains("&lt;script&gt;"), qPrintable(hits[0].snippet));
        QVERIFY(hits[0].snippet.contains("<b>разметке</b>"));
        // matches lists only the word found in the text, not the title word "Разметка" that the
        // query also finds.
        QCOMPARE(hits[0].matches, QStringList { "разметке" });
    }

    void titleWeighsMore()
    {
        const auto index
            = SearchIndex::build({ { 1, "Прочее", "Про редакторы, редактор и снова о редакторе." },
                { 2, "Графические редакторы", "Растровые и векторные." } });
        // Page 1 has three forms of the word in its text and page 2 has one in its title. Page 2
        // must still rank first, since hits come best first.
        const QList<SearchHit> hits = index->search("редактор");
        QCOMPARE(hits.size(), 2);
        QCOMPARE(hits[0].page, 2);
    }

    // The build's file is used while it is not older than any page; else an index made now in memory.
    void indexOfTheProgramFolder()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // The folder name has Cyrillic letters and a blank, so every path built from it must
        // survive both.
        const QString folder = dir.path() + "/Мой учебник/";
        QVERIFY(QDir().mkpath(folder + "html"));
        // Every page gets a head with a title and a style whose selector contains "алгоритм". The
        // expected text of page 1 shows that neither reaches the indexed text.
        auto writePage = [&](int page, const QByteArray& body) {
            QFile file(PageRule::address(folder, page));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("<html><head><title>t</title><style>.алгоритм{}</style></head><body>" + body
                + "</body></html>");
        };
        writePage(1, "<p>Понятие <i>алгоритма</i></p>");
        writePage(14, "<p>Сетка часов</p>");

        // Only the two pages written are read back, in page order. The title comes from Topics,
        // not from the HTML title "t", and the text is cleaned as in textOfAPage.
        const QList<SearchPage> pages = SearchIndex::textbookPages(folder);
        QCOMPARE(pages.size(), 2);
        QCOMPARE(pages[0].page, 1);
        QCOMPARE(pages[0].title, Topics::tree()[0].topics[0].title.simplified());
        QCOMPARE(pages[0].text, "Понятие алгоритма");

        // Missing: made in memory.
        auto index = SearchIndex::forFolder(folder);
        QVERIFY(index->inMemory());
        QCOMPARE(pagesOf(index->search("алгоритмы")), std::set<int> { 1 });

        // When build is given a file name it writes the index to that file, and no ".new" file may
        // be left beside it afterwards.
        SearchIndex::build(pages, SearchIndex::fileName(folder));
        QVERIFY(!QFile::exists(SearchIndex::fileName(folder) + ".new"));
        // The file now exists and is not older than any page, so forFolder opens it and the index
        // is not in memory.
        index = SearchIndex::forFolder(folder);
        QVERIFY(!index->inMemory());
        QCOMPARE(index->pageCount(), 2);
        // "сетки" is another form of "Сетка", which is only on page 14.
        QCOMPARE(pagesOf(index->search("сетки")), std::set<int> { 14 });

        // A page changed after the build: its new text is found.
        writePage(14, "<p>Поурочные планы</p>");
        QFile page(PageRule::address(folder, 14));
        QVERIFY(page.open(QIODevice::ReadWrite));
        // The page's time is set to five seconds after the index file, so the page counts as newer
        // even if both were written within the same second.
        QVERIFY(page.setFileTime(QFileInfo(SearchIndex::fileName(folder)).lastModified().addSecs(5),
            QFileDevice::FileModificationTime));
        page.close();
        // The changed page makes the file stale, so the index is built again in memory: the new
        // word is found and the old one is gone.
        index = SearchIndex::forFolder(folder);
        QVERIFY(index->inMemory());
        QCOMPARE(pagesOf(index->search("поурочный")), std::set<int> { 14 });
        QVERIFY(index->search("сетка").isEmpty());

        // A file that is not an index is passed over.
        QFile broken(SearchIndex::fileName(folder));
        // The index file is overwritten with bytes that are not a database. open must return
        // nothing, and forFolder must fall back to an in-memory index of both pages.
        QVERIFY(broken.open(QIODevice::WriteOnly | QIODevice::Truncate));
        broken.write("not a database");
        broken.close();
        QVERIFY(!SearchIndex::open(SearchIndex::fileName(folder)));
        index = SearchIndex::forFolder(folder);
        QVERIFY(index->inMemory());
        QCOMPARE(index->pageCount(), 2);
    }
};

UCHEBNIK_CORE_TEST_MAIN(TestSearch)
#include "tst_search.moc"

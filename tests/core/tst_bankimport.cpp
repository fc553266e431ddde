// Reading a bank from GIFT, Aiken and the program's own files, and writing it back out.
#include "core/data/dataerror.h"
#include "core/testing/aiken.h"
#include "core/testing/bankexport.h"
#include "core/testing/bankfile.h"
#include "core/testing/bankimport.h"
#include "core/testing/banksource.h"
#include "core/testing/gift.h"
#include "support/coremain.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {
// A question as one line of a table: "text | options | answer", options keeping their line breaks, and
// " | explanation" when it has one.
QStringList shown(const QVector<Question>& questions)
{
    // Each question becomes one string, so a failing QCOMPARE on the list points at the exact
    // question that differs. An empty options field leaves two separators with nothing between
    // them, for example "Сколько? |  | 8". The explanation segment is appended only when it is
    // non-empty, so table rows without one end at the answer.
    QStringList lines;
    for (const Question& q : questions)
        lines.append(q.text + QStringLiteral(" | ") + q.options + QStringLiteral(" | ") + q.answer
            + (q.explanation.isEmpty() ? QString() : QStringLiteral(" | ") + q.explanation));
    return lines;
}

// A note as "skip 3: why" or "drop 3: why".
QStringList shown(const QVector<BankImport::Note>& notes)
{
    QStringList lines;
    for (const BankImport::Note& note : notes) {
        const QString kind
            = note.kind == BankImport::Note::Kind::Skipped ? QStringLiteral("skip") : QStringLiteral("drop");
        lines.append(QStringLiteral("%1 %2: %3").arg(kind).arg(note.line).arg(note.why));
    }
    return lines;
}

// Each expected note is the start of the actual one: the kind, the line and the first words of why.
void compareNotes(const QVector<BankImport::Note>& notes, const QStringList& expected)
{
    // Notes are paired by index, so their order matters as well as their count. A prefix match
    // lets a table row give only the start of a long reason: "skip 1: нет закрывающей" accepts any
    // reason that begins that way on that line.
    const QStringList actual = shown(notes);
    // When the counts differ, the message lists every actual note, one per line, so the expected
    // list can be rewritten from the failure output.
    QVERIFY2(actual.size() == expected.size(), qPrintable(actual.join(QLatin1Char('\n'))));
    for (int i = 0; i < actual.size(); ++i)
        QVERIFY2(actual.at(i).startsWith(expected.at(i)), qPrintable(actual.at(i) + " <> " + expected.at(i)));
}

// The bytes go to disk as given, with no text encoding step, so a test can write bytes that are
// not UTF-8. WriteOnly truncates an existing file, and the QFile closes when it goes out of scope
// at the end of the helper.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // A short write would leave a truncated file that the reader under test might still accept, so
    // the written count must equal the full size.
    QCOMPARE(file.write(bytes), bytes.size());
}

// Collects every *.txt directly under content/questions in the folder named by
// UCHEBNIK_SOURCE_DIR. The files are sorted by name, so the shipped bank is put together in the
// same order on every run. A folder that is absent or empty yields an empty list; the round-trip
// test catches this with its minimum-count check.
QStringList shippedSources()
{
    const QDir dir(qEnvironmentVariable("UCHEBNIK_SOURCE_DIR") + QStringLiteral("/content/questions"));
    QStringList files;
    for (const QString& name : dir.entryList({ QStringLiteral("*.txt") }, QDir::Files, QDir::Name))
        files.append(dir.filePath(name));
    return files;
}
}

// A Qt Test data-driven suite. Each foo_data slot declares columns and adds rows, and the matching
// foo slot runs once per row, fetching the values by column name. Questions are compared through
// shown() and notes through compareNotes().
class TestBankImport : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Rows give the GIFT input, the questions expected in shown() form, and the expected note
    // prefixes. The expectations show that choice options are lettered A) to E) in source order
    // and the answer is the letter of the "=" option. A blank of five underscores replaces braces
    // in the middle of the text. True/false becomes the two options Верно and Неверно.
    void gift_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("questions");
        QTest::addColumn<QStringList>("notes");

        // Put in front of a row's text to check that a leading byte order mark is not read as part
        // of the first question.
        const QString bom = QString(QChar(0xFEFF));
        // clang-format off
        QTest::newRow("choice, Russian")
            << "Какое устройство служит для ввода звука? {~Монитор =Микрофон ~Принтер}"
            << QStringList { "Какое устройство служит для ввода звука? | A) Монитор\nB) Микрофон\nC) Принтер | B" }
            << QStringList {};
        // The "::q1::" name is dropped from the text. The options spread over CRLF lines still
        // form one question, and the fifth option gets the letter E.
        QTest::newRow("choice over several lines, name, BOM, Windows line ends")
            << bom + "::q1:: Which number is prime?\r\n{\r\n  ~4\r\n  ~6\r\n  ~8\r\n  ~9\r\n  =11\r\n}\r\n"
            << QStringList { "Which number is prime? | A) 4\nB) 6\nC) 8\nD) 9\nE) 11 | E" }
            << QStringList {};
        // Lone CR characters end lines like LF. The blank line made by "\r\r" is what separates
        // the two questions.
        QTest::newRow("old Mac line ends between two questions")
            << "Q one? {=yes ~no}\r\rQ two? {~yes =no}\r"
            << QStringList { "Q one? | A) yes\nB) no | A", "Q two? | A) yes\nB) no | B" }
            << QStringList {};
        // Text follows the closing brace here, so the braces are a missing-word gap. The gap
        // becomes "_____" and the answer is still the letter of the "=" option.
        QTest::newRow("missing word")
            << "Grant is {~buried =entombed ~living} in Grant's tomb."
            << QStringList { "Grant is _____ in Grant's tomb. | A) buried\nB) entombed\nC) living | B" }
            << QStringList {};
        // The full stop after the braces joins the blank with no space, giving "_____." The text
        // before the braces is followed by a single space.
        QTest::newRow("missing word before a full stop, braces on their own line")
            << "Москва — столица\n{~Франции =России}\n."
            << QStringList { "Москва — столица _____. | A) Франции\nB) России | B" }
            << QStringList {};
        QTest::newRow("true and false, feedback dropped")
            << "Байт состоит из восьми битов.{T}\n\nTwo and two make five.{FALSE#Count again.}"
            << QStringList { "Байт состоит из восьми битов. | A) Верно\nB) Неверно | A",
                             "Two and two make five. | A) Верно\nB) Неверно | B" }
            << QStringList { "drop 3: пояснения после «#»" };
        QTest::newRow("short answer: the first fully right answer, the others reported")
            << "// a comment before the question\nНаименьшая единица информации? {=%50%битик =бит =bit#yes}"
            << QStringList { "Наименьшая единица информации? |  | бит" }
            << QStringList { "drop 2: другие принятые ответы («битик», «bit»)", "drop 2: пояснения после «#»" };
        // With no answer at full credit there is nothing to store, so the whole question is
        // skipped rather than taking a partial answer.
        QTest::newRow("short answer with partial credit only")
            << "Name a colour. {=%50%red =%50%blue}"
            << QStringList {}
            << QStringList { "skip 1: нет полностью верного ответа" };
        // A one-letter typed answer from A to E would be indistinguishable from a choice letter
        // once stored without options, so the question is skipped.
        QTest::newRow("typed answer that the tester would take for a choice")
            << "Which letter comes second? {=B}"
            << QStringList {}
            << QStringList { "skip 1: ответ — одна буква A–E" };
        QTest::newRow("numerical, exact and with zero tolerance")
            << "Сколько битов в байте? {#8}\n\nHow much is 5/2? {#2.5:0}\n\nЧему равно -3·2? {#=-6 =%50%6}"
            << QStringList { "Сколько битов в байте? |  | 8", "How much is 5/2? |  | 2.5", "Чему равно -3·2? |  | -6" }
            << QStringList { "drop 5: другие ответы (6)" };
        // A non-zero tolerance and a range are both skipped, never narrowed to a single exact
        // value.
        QTest::newRow("numerical with a tolerance or a range")
            << "Чему равно число пи? {#3.14:0.01}\n\nPick a number from 1 to 5. {#1..5}"
            << QStringList {}
            << QStringList { "skip 1: числовой ответ с допуском", "skip 3: числовой ответ задан диапазоном" };
        QTest::newRow("matching and essay")
            << "Match the animals. {\n=cat -> meows\n=dog -> barks\n}\n\nРасскажите о себе. {}"
            << QStringList {}
            << QStringList { "skip 1: вопрос на соответствие", "skip 6: эссе" };
        // Several "=" options, weights split between options, and a wrong option with a partial
        // weight are all skipped. The stored form holds exactly one right letter.
        QTest::newRow("several right options, checkboxes, partial credit")
            << "Q1 {=2 =4 ~3}\n\nQ2 {~%50%2 ~%50%4 ~%-100%3}\n\nСтолица Франции? {=Париж ~%50%Лион ~Марсель}"
            << QStringList {}
            << QStringList { "skip 1: несколько правильных", "skip 3: несколько правильных", "skip 5: частичный балл" };
        // The limit is five options, A to E. A question with no "=" option is skipped, and text
        // with no braces at all is reported as a description.
        QTest::newRow("six options, no right option, description")
            << "Pick. {=a ~b ~c ~d ~e ~f}\n\nPick again. {~a ~b}\n\nЭто описание без вопроса."
            << QStringList {}
            << QStringList { "skip 1: больше пяти вариантов", "skip 3: нет правильного варианта", "skip 5: описание" };
        // Backslash escapes become the literal sign, and "\\\\" becomes one backslash. An escaped
        // "\\n" inside an option becomes a space ("a b"), because real line breaks separate the
        // options in the stored form.
        QTest::newRow("escapes")
            << "Формула \\=A1+B1 в ячейке C1\\: что будет в C2? {=\\=A2+B2 ~\\{x\\} \\~ \\# \\\\ ~a\\nb}"
            << QStringList { "Формула =A1+B1 в ячейке C1: что будет в C2? | A) =A2+B2\nB) {x} ~ # \\\nC) a b | A" }
            << QStringList {};
        QTest::newRow("category, general feedback as the explanation")
            << "$CATEGORY: $course$/Информатика\n\nСколько будет 10₂? {\n=2\n####Общий\\nотзыв\n}\n\n"
               "[html]Какой тег? {=&lt;b&gt;#верно ~&lt;i&gt;####<p>Тег <b>b</b> &amp; жирный.</p>}"
            << QStringList { "Сколько будет 10₂? |  | 2 | Общий отзыв",
                             "Какой тег? | A) <b>\nB) <i> | A | Тег b & жирный." }
            << QStringList { "drop 1: категория", "drop 8: пояснения после «#» к отдельным ответам" };
        // HTML tags are stripped from the text, and entities are decoded in the options, so
        // "&lt;b&gt;" shows as "<b>".
        QTest::newRow("html")
            << "[html]<p>Какой тег делает текст <b>жирным</b> &amp; каким?</p>{=&lt;b&gt; ~&lt;i&gt;}"
            << QStringList { "Какой тег делает текст жирным & каким? | A) <b>\nB) <i> | A" }
            << QStringList {};
        // [markdown] removes the emphasis marks, while [plain] keeps "**as is**" literally. A
        // single "=x" with no other option makes a typed answer.
        QTest::newRow("markdown and plain markers")
            << "::k::[markdown]What does **F5** do in a *browser*? {~Closes =Reloads}\n\n[plain]**as is** {=x}"
            << QStringList { "What does F5 do in a browser? | A) Closes\nB) Reloads | B", "**as is** |  | x" }
            << QStringList {};
        QTest::newRow("a broken question does not stop the next")
            << "Unclosed {=a ~b\n\n::name\n\nTwo answers {=a ~b} here {=c}\n\nFine? {=yes ~no}"
            << QStringList { "Fine? | A) yes\nB) no | A" }
            << QStringList { "skip 1: нет закрывающей", "skip 3: имя вопроса не закрыто", "skip 5: несколько ответов" };
        // clang-format on
    }
    // The whole question list must match exactly, while notes are matched by prefix.
    void gift()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, questions);
        QFETCH(QStringList, notes);
        const BankImport::Result result = Gift::read(text, QStringLiteral("test.gift"));
        QCOMPARE(shown(result.questions), questions);
        compareNotes(result.notes, notes);
    }

    // Options are rewritten as "A) ..." whether the source used "A." or "A)". Questions with no
    // blank line between them are still split after their ANSWER line.
    void aiken_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("questions");
        QTest::addColumn<QStringList>("notes");
        // clang-format off
        QTest::newRow("English, full stops")
            << "What is 2 + 2?\nA. 3\nB. 4\nC. 5\nANSWER: B\n"
            << QStringList { "What is 2 + 2? | A) 3\nB) 4\nC) 5 | B" }
            << QStringList {};
        QTest::newRow("Russian, brackets, Windows line ends, no blank line between")
            << "Какое устройство служит для ввода звука?\r\nA) Монитор\r\nB) Микрофон\r\nANSWER: B\r\n"
               "Сколько битов в байте?\r\nA) 4\r\nB) 8\r\nC) 16\r\nANSWER: B\r\n"
            << QStringList { "Какое устройство служит для ввода звука? | A) Монитор\nB) Микрофон | B",
                             "Сколько битов в байте? | A) 4\nB) 8\nC) 16 | B" }
            << QStringList {};
        // Options are re-lettered in the order they appear, so "B. 3" becomes A) 3 and "A. 4"
        // becomes B) 4. The answer "A" stays with its option "4" and so becomes "B".
        QTest::newRow("letters out of order keep the answer with its option")
            << "Pick the even one.\nB. 3\nA. 4\nANSWER: A"
            << QStringList { "Pick the even one. | A) 3\nB) 4 | B" }
            << QStringList {};
        // The six-option question is skipped as a whole, and reading goes on with the next
        // question after the blank line.
        QTest::newRow("six options")
            << "Q?\nA. a\nB. b\nC. c\nD. d\nE. e\nF. f\nANSWER: F\n\nNext?\nA. x\nB. y\nANSWER: A"
            << QStringList { "Next? | A) x\nB) y | A" }
            << QStringList { "skip 1: больше пяти вариантов" };
        // "C" names no listed option, so the question is skipped instead of keeping an answer that
        // points nowhere.
        QTest::newRow("answer not among the options")
            << "Q?\nA. a\nB. b\nANSWER: C"
            << QStringList {}
            << QStringList { "skip 1: ответа «C» нет" };
        QTest::newRow("a missing ANSWER line does not swallow the next question")
            << "First?\nA. a\nB. b\n\nSecond?\nA. c\nB. d\nANSWER: B\n\nThird?\nA. e"
            << QStringList { "Second? | A) c\nB) d | B" }
            << QStringList { "skip 1: нет строки «ANSWER:»", "skip 10: нет строки «ANSWER:»" };
        QTest::newRow("no options, an answer with no question")
            << "Q?\nANSWER: A\n\nANSWER: B"
            << QStringList {}
            << QStringList { "skip 1: нет вариантов", "skip 4: строка «ANSWER:» без вопроса" };
        // clang-format on
    }
    // The same checks as the GIFT test, through the Aiken reader.
    void aiken()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, questions);
        QFETCH(QStringList, notes);
        const BankImport::Result result = Aiken::read(text, QStringLiteral("test.aiken"));
        QCOMPARE(shown(result.questions), questions);
        compareNotes(result.notes, notes);
    }

    // The reader is chosen by the suffix, otherwise by what the file holds.
    void detect_data()
    {
        // The name's suffix drives the choice of reader, and the text is used when the suffix does
        // not decide. An empty error means the read must succeed with that many questions;
        // otherwise the error is the expected start of the thrown message.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("questions");
        QTest::addColumn<QString>("error");
        // clang-format off
        QTest::newRow("own format") << "a.txt" << "# Тема\nВопрос: Сколько?\nОтвет: 8\n" << 1 << "";
        QTest::newRow("own format with a BOM and CRLF") << "a.txt" << QString(QChar(0xFEFF)) + "Вопрос: Сколько?\r\nОтвет: 8\r\n" << 1 << "";
        // A ".txt" suffix does not decide, so the braces in the content select the GIFT reader.
        QTest::newRow("GIFT in a .txt") << "a.txt" << "// GIFT\nQ? {=a ~b}\n" << 1 << "";
        QTest::newRow("Aiken in a .txt") << "a.txt" << "Q?\nA. a\nB. b\nANSWER: A\n" << 1 << "";
        // The suffix wins over the content. The first line looks like GIFT, yet ".aiken" reads the
        // text as Aiken, giving one question.
        QTest::newRow("Aiken by its suffix") << "a.aiken" << "Q? {=a ~b}\nA. a\nB. b\nANSWER: A\n" << 1 << "";
        // In the same way, ".gift" reads a line that starts with "Вопрос:" as GIFT text.
        QTest::newRow("GIFT by its suffix") << "a.gift" << "Вопрос: Q {=a ~b}\n" << 1 << "";
        // Once the content is taken as own format, its fault is thrown as a DataError naming the
        // file and line. No other reader is tried.
        QTest::newRow("own format's fault stops the reader")
            << "a.txt" << "# Тема\nВопрос без двоеточия\nОтвет: 8\n" << 0 << "a.txt, строка 2: вопрос должен начинаться";
        QTest::newRow("no format at all") << "notes.txt" << "просто текст\n" << 0 << "notes.txt: не удалось определить формат";
        // clang-format on
    }
    // A DataError counts as a pass only when the row expects an error and the message starts with
    // it. A row that expects an error but reads without one fails on the QVERIFY2 right after the
    // read. Every successful row must also produce no notes.
    void detect()
    {
        QFETCH(QString, name);
        QFETCH(QString, text);
        QFETCH(int, questions);
        QFETCH(QString, error);
        try {
            const BankImport::Result result = BankImport::read(text, name);
            QVERIFY2(error.isEmpty(), qPrintable(error));
            QCOMPARE(result.questions.size(), questions);
            QVERIFY(result.notes.isEmpty());
        } catch (const DataError& e) {
            QVERIFY2(!error.isEmpty() && e.message().startsWith(error), qPrintable(e.message()));
        }
    }

    // The program's own form: an explanation is the line right after the answer.
    void ownFormExplanation_data()
    {
        // The error column holds the whole expected message, which is compared exactly. Empty
        // means the parse must succeed.
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("questions");
        QTest::addColumn<QString>("error");
        // clang-format off
        QTest::newRow("after the answer, blanks trimmed")
            << "Вопрос: Сколько?\nОтвет: 8\nПояснение:   Восемь битов.  \n\nВопрос: Какой?\nA) x\nB) y\nОтвет: B\n"
            << QStringList { "Сколько? |  | 8 | Восемь битов.", "Какой? | A) x\nB) y | B" } << "";
        // "Пояснение:" followed by nothing is a fault on its own line, not an absent explanation.
        QTest::newRow("empty") << "Вопрос: Сколько?\nОтвет: 8\nПояснение:\n" << QStringList {}
            << "t.txt, строка 3: пустое пояснение";
        // An explanation line anywhere but immediately after "Ответ:" is a fault, even when an
        // answer follows later.
        QTest::newRow("before the answer") << "Вопрос: Сколько?\nA) x\nПояснение: рано\nОтвет: 8\n"
            << QStringList {} << "t.txt, строка 3: строка «Пояснение: » должна идти сразу после строки «Ответ: »";
        QTest::newRow("without an answer") << "Вопрос: Сколько?\nA) x\nПояснение: нет ответа\n" << QStringList {}
            << "t.txt, строка 3: строка «Пояснение: » должна идти сразу после строки «Ответ: »";
        // clang-format on
    }
    void ownFormExplanation()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, questions);
        QFETCH(QString, error);
        try {
            // After parsing, each question is written back with BankSource::write and parsed
            // again, with an empty file name. It must come out the same in shown() form,
            // explanation included.
            const QVector<Question> rows = BankSource::parse(text, QStringLiteral("t.txt"));
            QVERIFY2(error.isEmpty(), qPrintable(error));
            QCOMPARE(shown(rows), questions);
            // What is written comes back the same.
            for (const Question& q : rows)
                QCOMPARE(shown(BankSource::parse(BankSource::write(q), {})), shown({ q }));
        } catch (const DataError& e) {
            // Compared exactly, unlike the prefix checks in the other tables.
            QCOMPARE(e.message(), error);
        }
    }

    // Two inputs that must each throw rather than return a result: a file whose bytes are not
    // valid UTF-8, and a file that does not exist. Either way, the message must name the file.
    void fileThatCannotBeReadStops()
    {
        // The directory and everything written into it are removed when this object goes out of
        // scope.
        QTemporaryDir dir;
        // "Вопрос" in Windows-1251.
        writeFile(dir.filePath("cp1251.txt"), QByteArray("\xc2\xee\xef\xf0\xee\xf1: ?\n") + "Ответ: 1\n");
        // "missing.gift" is never written, so only the missing-file path is exercised for it.
        for (const QString& name : { QStringLiteral("cp1251.txt"), QStringLiteral("missing.gift") }) {
            try {
                BankImport::readFile(dir.filePath(name));
                // Reached only if readFile returned normally instead of throwing.
                QFAIL(qPrintable(name));
            } catch (const DataError& e) {
                QVERIFY2(e.message().contains(name), qPrintable(e.message()));
            }
        }
    }

    // The shipped bank goes out and comes back through a file and a bank database with nothing changed.
    void shippedBankRoundTrips_data()
    {
        // The suffix of the name chooses both the export format and, through readFile's detection,
        // the reader used on the way back.
        QTest::addColumn<QString>("name");
        QTest::newRow("GIFT") << "bank.gift";
        QTest::newRow("own format") << "bank.txt";
    }
    void shippedBankRoundTrips()
    {
        QFETCH(QString, name);
        // Every shipped file must import with no notes, so a question the importer would skip or
        // trim fails here.
        QVector<Question> shipped;
        for (const QString& file : shippedSources()) {
            const BankImport::Result result = BankImport::readFile(file);
            QVERIFY(result.notes.isEmpty());
            shipped += result.questions;
        }
        // Guards against an empty or missing source folder, which would otherwise make the round
        // trip pass trivially.
        QVERIFY(shipped.size() >= 40);

        // The path runs from the shipped questions to db1.mdb, then through the export text, a
        // file and the import, to again.mdb. Only shown() forms are compared at the end, so text,
        // options, answer and explanation must all survive each step.
        QTemporaryDir dir;
        BankFile::write(dir.filePath("db1.mdb"), shipped);
        const auto format = name.endsWith(".gift") ? BankExport::Format::Gift : BankExport::Format::Own;
        const BankExport::Result out = BankExport::write(BankFile::read(dir.filePath("db1.mdb")), format);
        // Export must report nothing it could not hold, and it must write every question.
        QCOMPARE(out.notes, QStringList());
        QCOMPARE(out.written, shipped.size());
        writeFile(dir.filePath(name), out.text.toUtf8());

        // The file name's suffix decides which reader readFile uses.
        const BankImport::Result back = BankImport::readFile(dir.filePath(name));
        QCOMPARE(shown(back.notes), QStringList());
        BankFile::write(dir.filePath("again.mdb"), back.questions);
        QCOMPARE(shown(BankFile::read(dir.filePath("again.mdb"))), shown(shipped));
    }

    // Texts that lean on every special sign come back through GIFT as they were; what a format cannot
    // hold is named, and a question GIFT cannot hold at all stays in the file as a comment.
    void exportNotes_data()
    {
        // The format column is an int because the enum is stored and fetched as a plain int here
        // and turned back with BankExport::Format(format).
        QTest::addColumn<int>("format");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("options");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("note");
        const int gift = int(BankExport::Format::Gift);
        const int own = int(BankExport::Format::Own);
        // clang-format off
        QTest::newRow("GIFT: signs and line breaks") << gift << "a {b} ~c =d #e \\f :: g\nсо второй строки"
            << "A) =1\nB) ~2 {3}" << "B" << "";
        // "[html]" at the start of the text must not be taken as a format marker when the file is
        // read back.
        QTest::newRow("GIFT: text that looks like a marker") << gift << "[html] <b>" << "" << "42" << "";
        QTest::newRow("GIFT: text that looks like a comment") << gift << "// не комментарий" << "" << "x = 1" << "";
        // A line under the question that has no option letter cannot be kept apart in GIFT, so it
        // is exported as part of the text with a note. The question is still written.
        QTest::newRow("GIFT: typed question with a hint line") << gift << "Сколько?" << "Ответ числом." << "8"
            << "строки под вопросом стали частью текста";
        // Options lettered out of order cannot be written faithfully, so the question is not
        // exported. It appears in the output only as a "// Вопрос: " comment.
        QTest::newRow("GIFT: options not lettered in order") << gift << "Какой?" << "B) x\nA) y" << "A"
            << "не выгружен";
        // A trailing space does not survive GIFT, so the question is written with a note that it
        // is not exact.
        QTest::newRow("GIFT: spaces at the ends") << gift << "Сколько? " << "" << "8" << "выгружен не в точности";
        // Own format must keep its own keywords and "#" inside text and options without treating
        // them as structure.
        QTest::newRow("own: signs") << own << "Вопрос: # {=} Ответ: x" << "A) # не комментарий\nB) Ответ: y" << "A"
            << "";
        // The own format holds the question text on one line, so a two-line text is reported.
        QTest::newRow("own: text of two lines") << own << "Первая\nвторая" << "" << "8"
            << "текст вопроса из нескольких строк";
        // An option line starting with "#" would read back as a comment, so the export says it is
        // not exact.
        QTest::newRow("own: option line that opens a comment") << own << "Какой?" << "A) x\n# y" << "A"
            << "выгружен не в точности";
        // clang-format on
    }
    // The explanation is left empty, since only text, options and answer are given. GIFT output
    // goes straight to Gift::read. Own output goes through BankImport::read under "bank.txt", so
    // detection has to recognise it by content. An empty note means an exact round trip with no
    // export notes. Otherwise exactly one note must contain the given words.
    void exportNotes()
    {
        QFETCH(int, format);
        QFETCH(QString, text);
        QFETCH(QString, options);
        QFETCH(QString, answer);
        QFETCH(QString, note);
        const Question question { text, options, answer };
        const BankExport::Result out = BankExport::write({ question }, BankExport::Format(format));
        const BankImport::Result back = format == int(BankExport::Format::Gift)
            ? Gift::read(out.text, {})
            : BankImport::read(out.text, QStringLiteral("bank.txt"));
        if (note.isEmpty()) {
            QCOMPARE(out.notes, QStringList());
            QCOMPARE(shown(back.questions), shown({ question }));
            return;
        }
        QCOMPARE(out.notes.size(), 1);
        QVERIFY2(out.notes.first().contains(note), qPrintable(out.notes.first()));
        // Nothing written means the question survives only as a comment: reading it back gives no
        // questions, and the text follows "// Вопрос: ".
        if (out.written == 0) {
            QVERIFY(back.questions.isEmpty());
            QVERIFY2(out.text.contains("// Вопрос: " + text), qPrintable(out.text));
        } else {
            QCOMPARE(back.questions.size(), 1);
        }
    }
};

UCHEBNIK_CORE_TEST_MAIN(TestBankImport)
#include "tst_bankimport.moc"

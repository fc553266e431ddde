/*
 * Reads and writes GIFT text. read splits the normalized text into blocks at blank lines, leaving
 * out "//" lines. readBlock turns each block into an Outcome: a question, a reason for skipping
 * it, and notes on parts that were dropped. readBlock takes off the question name, finds the one
 * brace pair and turns the text around it into plain text by its markup marker. It then splits off
 * the general feedback and sends the body to the numerical, true/false, multiple-choice or
 * short-answer reader. Escapes stay in place until plain() or unescaped() removes them. write
 * escapes the same characters and writes each option of a choice question on its own line.
 */
#include "core/testing/gift.h"

#include <QLocale>
#include <QRegularExpression>

#include <algorithm>
#include <optional>
#include <utility>

namespace {
using BankImport::Note;

// Stands in a missing-word question's text where the answer goes.
const QString kBlank = QStringLiteral("_____");
// unescaped and escaped share this set, so what write escapes is exactly what read undoes.
const QString kEscaped = QStringLiteral("~=#{}\\:");

enum class Markup { Plain, Html, Markdown };

// Where `what` first occurs at or after `from` with no backslash escaping it; -1 when nowhere.
int findUnescaped(const QString& s, QStringView what, int from = 0)
{
    for (int i = from; i < s.size(); ++i) {
        // A backslash also skips the character after it, so "\{" never matches "{".
        if (s.at(i) == QLatin1Char('\\')) {
            ++i;
            continue;
        }
        // Matches a multi-character target such as "::" or "####" that starts at i.
        if (QStringView(s).mid(i).startsWith(what))
            return i;
    }
    return -1;
}

QString unescaped(const QString& s)
{
    QString out;
    out.reserve(s.size());
    for (int i = 0; i < s.size(); ++i) {
        const QChar c = s.at(i);
        // A lone backslash at the very end is kept as it is.
        if (c != QLatin1Char('\\') || i + 1 == s.size()) {
            out.append(c);
            continue;
        }
        const QChar next = s.at(++i);
        // "\n" becomes a newline. An escaped character outside the set keeps its backslash, so
        // "\t" stays as the two characters.
        if (next == QLatin1Char('n'))
            out.append(QLatin1Char('\n'));
        else if (kEscaped.contains(next))
            out.append(next);
        else
            out.append(c).append(next);
    }
    return out;
}

// Takes a leading format marker off the text.
Markup takeMarker(QString& text)
{
    // The marker is taken only at the start, after optional whitespace. "[moodle]" and "[plain]"
    // are both read as plain.
    static const QRegularExpression marker(QStringLiteral("^\\s*\\[(html|moodle|plain|markdown)\\]"));
    const auto m = marker.match(text);
    if (!m.hasMatch())
        return Markup::Plain;
    text.remove(0, m.capturedLength());
    if (m.captured(1) == QLatin1String("html"))
        return Markup::Html;
    if (m.captured(1) == QLatin1String("markdown"))
        return Markup::Markdown;
    return Markup::Plain;
}

QString fromHtml(QString s)
{
    static const QRegularExpression breaks(
        QStringLiteral("<br\\s*/?>|</p>|</div>|</li>|</h\\d>"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression tag(QStringLiteral("<[^>]*>"));
    static const QRegularExpression entity(QStringLiteral("&(#[xX][0-9a-fA-F]+|#\\d+|[a-zA-Z]+);"));
    // As in HTML, source newlines are only spaces; only the break tags below start new lines.
    s.replace(QLatin1Char('\n'), QLatin1Char(' '));
    // Break tags are turned into newlines before all tags are removed; otherwise the tag pass
    // would erase them.
    s.replace(breaks, QStringLiteral("\n"));
    s.remove(tag);
    QString out;
    int last = 0;
    // Entities are decoded by hand: decimal and hex codes and six named ones. A name outside
    // these, or a code that fails to parse or is zero, is left as it was written.
    for (auto it = entity.globalMatch(s); it.hasNext();) {
        const auto m = it.next();
        out += QStringView(s).mid(last, m.capturedStart() - last);
        last = int(m.capturedEnd());
        const QString name = m.captured(1);
        char32_t code = 0;
        if (name.startsWith(QLatin1String("#x"), Qt::CaseInsensitive))
            code = name.mid(2).toUInt(nullptr, 16);
        else if (name.startsWith(QLatin1Char('#')))
            code = name.mid(1).toUInt();
        else if (name == QLatin1String("amp"))
            code = '&';
        else if (name == QLatin1String("lt"))
            code = '<';
        else if (name == QLatin1String("gt"))
            code = '>';
        else if (name == QLatin1String("quot"))
            code = '"';
        else if (name == QLatin1String("apos"))
            code = '\'';
        else if (name == QLatin1String("nbsp"))
            code = ' ';
        out += code ? QString::fromUcs4(&code, 1) : m.captured(0);
    }
    out += QStringView(s).mid(last);
    QStringList lines;
    // Each line is simplified and blank lines are dropped, so the result needs no further
    // trimming.
    for (const QString& line : out.split(QLatin1Char('\n'))) {
        if (!line.simplified().isEmpty())
            lines.append(line.simplified());
    }
    return lines.join(QLatin1Char('\n'));
}

QString fromMarkdown(QString s)
{
    // A link or image becomes its bracket text. Heading marks are removed at the start of each
    // line because the pattern is multiline.
    static const QRegularExpression link(QStringLiteral("!?\\[([^\\]]*)\\]\\([^)]*\\)"));
    static const QRegularExpression heading(
        QStringLiteral("^#{1,6}\\s+"), QRegularExpression::MultilineOption);
    // Strong emphasis is removed before single stars, so "**x**" is not taken as two emphasis
    // pairs.
    static const QRegularExpression strong(QStringLiteral("(\\*\\*|__)(\\S(?:.*?\\S)?)\\1"));
    static const QRegularExpression emphasis(
        QStringLiteral("(?<![\\w*])\\*(\\S(?:[^*]*?\\S)?)\\*(?![\\w*])"));
    s.replace(link, QStringLiteral("\\1"));
    s.remove(heading);
    s.replace(strong, QStringLiteral("\\2"));
    s.replace(emphasis, QStringLiteral("\\1"));
    s.remove(QLatin1Char('`'));
    return s;
}

QString plain(const QString& raw, Markup markup)
{
    // Escapes are removed before the markup conversion, so an escaped "\{" or "\#" reaches the
    // converters as a plain character.
    const QString text = unescaped(raw);
    switch (markup) {
    case Markup::Html:
        return fromHtml(text);
    case Markup::Markdown:
        return fromMarkdown(text).trimmed();
    case Markup::Plain:
        break;
    }
    return text.trimmed();
}

// Options and typed answers are single lines in the tester.
QString oneLine(const QString& text)
{
    return text.simplified();
}

// One answer of a block: its mark ('=' right, '~' wrong), weight, text and feedback, still escaped.
struct Answer
{
    QChar mark;
    std::optional<double> weight;
    QString text;
    // Only the presence of feedback is kept; the feedback text is cut off at the '#'.
    bool feedback = false;
};

struct Answers
{
    QString lead; // what stands before the first mark
    QVector<Answer> list;
};

// Every unescaped '=' or '~' starts a new answer, and what comes before the first one goes to
// lead. Escape pairs are copied as they are, so "\=" stays inside an answer's text.
Answers answersOf(const QString& body)
{
    Answers result;
    QString* current = &result.lead;
    QStringList raw;
    for (int i = 0; i < body.size(); ++i) {
        const QChar c = body.at(i);
        if (c == QLatin1Char('\\') && i + 1 < body.size()) {
            current->append(c).append(body.at(++i));
            continue;
        }
        if (c == QLatin1Char('=') || c == QLatin1Char('~')) {
            // raw runs parallel to list and holds each answer's text until its weight and feedback
            // are split off below.
            result.list.append({ c, std::nullopt, {}, false });
            raw.append(QString());
            current = &raw.last();
            continue;
        }
        current->append(c);
    }
    // A weight at the start of an answer, such as "%50%" or "%-33.3%".
    static const QRegularExpression weight(QStringLiteral("^\\s*%(-?\\d+(?:\\.\\d+)?)%"));
    for (int i = 0; i < result.list.size(); ++i) {
        QString text = raw.at(i);
        if (const auto m = weight.match(text); m.hasMatch()) {
            result.list[i].weight = m.captured(1).toDouble();
            text.remove(0, m.capturedLength());
        }
        const int hash = findUnescaped(text, u"#");
        result.list[i].feedback = hash >= 0;
        result.list[i].text = hash >= 0 ? text.left(hash) : text;
    }
    return result;
}

bool fullyRight(const Answer& a)
{
    // '=' with no weight or a weight of exactly 100; "=%50%x" is not fully right.
    return a.mark == QLatin1Char('=') && (!a.weight || *a.weight == 100);
}

// What became of one block of the file.
struct Outcome
{
    std::optional<Question> question;
    QString skipped;
    QStringList dropped;
};

Outcome skip(const QString& why)
{
    return { std::nullopt, why, {} };
}

const QString kFeedbackDropped = QStringLiteral(
    "пояснения после «#» к отдельным ответам не переносятся: в банке одно пояснение на вопрос (после «####»)");

Outcome trueFalse(const QString& head, bool feedback, const QString& text)
{
    // "T" and "TRUE" in any case give A ("Верно"); "F" and "FALSE" give B.
    const bool isTrue = head.startsWith(QLatin1Char('T'), Qt::CaseInsensitive);
    Outcome outcome { Question { text, QStringLiteral("A) Верно\nB) Неверно"),
                          isTrue ? QStringLiteral("A") : QStringLiteral("B") },
        {}, {} };
    if (feedback)
        outcome.dropped.append(kFeedbackDropped);
    return outcome;
}

Outcome numerical(const QString& body, const QString& text)
{
    Answers answers = answersOf(body);
    // Text before any mark is accepted only when there are no marks at all: "#3.14" is read as one
    // '=' answer, while "#3 =4" is skipped.
    if (!answers.lead.trimmed().isEmpty()) {
        if (!answers.list.isEmpty())
            return skip(QStringLiteral("непонятный числовой ответ: текст перед «=»"));
        const int hash = findUnescaped(answers.lead, u"#");
        answers.list.append({ QLatin1Char('='), std::nullopt,
            hash >= 0 ? answers.lead.left(hash) : answers.lead, hash >= 0 });
    }
    Outcome outcome;
    QStringList others;
    for (const Answer& a : std::as_const(answers.list)) {
        if (a.feedback && !outcome.dropped.contains(kFeedbackDropped))
            outcome.dropped.append(kFeedbackDropped);
        // '~' answers take no part in a numerical question apart from their feedback flag.
        if (a.mark != QLatin1Char('='))
            continue;
        // Only the first fully right '=' answer becomes the answer. Later '=' answers and weighted
        // ones are listed as dropped.
        if (outcome.question || !fullyRight(a)) {
            others.append(a.text.trimmed());
            continue;
        }
        const QString value = a.text.trimmed();
        // The GIFT range form, such as "1..2".
        if (value.contains(QLatin1String("..")))
            return skip(QStringLiteral("числовой ответ задан диапазоном: тестер сравнивает ответ точно"));
        const int colon = int(value.indexOf(QLatin1Char(':')));
        const QString number = (colon < 0 ? value : value.left(colon)).trimmed();
        bool ok = false;
        // The C locale accepts "3.14" whatever the system locale is, and refuses "3,14". The
        // answer stored is the number text as written, not a reformatted value.
        QLocale::c().toDouble(number, &ok);
        if (!ok)
            return skip(QStringLiteral("«%1» — не число").arg(number));
        // "3:0" is accepted and gives the answer "3". "3:0.5", or a tolerance that does not parse,
        // skips the question.
        if (colon >= 0) {
            const double tolerance = QLocale::c().toDouble(value.mid(colon + 1).trimmed(), &ok);
            if (!ok || tolerance != 0)
                return skip(QStringLiteral("числовой ответ с допуском: тестер сравнивает ответ точно"));
        }
        outcome.question = Question { text, {}, number };
    }
    if (!outcome.question)
        return skip(QStringLiteral("нет полностью верного числового ответа"));
    if (!others.isEmpty())
        outcome.dropped.append(
            QStringLiteral("другие ответы (%1) не переносятся: тестер принимает один ответ")
                .arg(others.join(", ")));
    return outcome;
}

// Called only when no answer is marked '~', so every answer here is an '=' answer. The first fully
// right answer becomes the typed answer, and the rest are reported as dropped.
Outcome shortAnswer(const QVector<Answer>& answers, Markup markup, const QString& text)
{
    Outcome outcome;
    QStringList others;
    for (const Answer& a : answers) {
        const QString answer = oneLine(plain(a.text, markup));
        if (outcome.question || !fullyRight(a)) {
            others.append(QStringLiteral("«%1»").arg(answer));
            continue;
        }
        if (answer.isEmpty())
            return skip(QStringLiteral("пустой правильный ответ"));
        // Bank::load decides choice from the answer alone, so a single-letter typed answer would
        // come back as a choice question.
        if (BankImport::isChoiceAnswer(answer))
            return skip(
                QStringLiteral("ответ — одна буква A–E: тестер принял бы вопрос за вопрос с выбором"));
        outcome.question = Question { text, {}, answer };
    }
    if (!outcome.question)
        return skip(QStringLiteral("нет полностью верного ответа: тестер не даёт частичного балла"));
    if (!others.isEmpty())
        outcome.dropped.append(
            QStringLiteral("другие принятые ответы (%1) не переносятся: тестер принимает один ответ")
                .arg(others.join(QStringLiteral(", "))));
    if (std::any_of(answers.cbegin(), answers.cend(), [](const Answer& a) { return a.feedback; }))
        outcome.dropped.append(kFeedbackDropped);
    return outcome;
}

// Each answer's weight is counted: 100 as right, above 0 as positive, and anything besides 0 and
// 100 as partial.
Outcome multipleChoice(const QVector<Answer>& answers, Markup markup, const QString& text)
{
    // Weights: '=' is 100 and '~' is 0 unless "%n%" says otherwise.
    auto weightOf = [](const Answer& a) { return a.weight.value_or(a.mark == QLatin1Char('=') ? 100 : 0); };
    int right = 0;
    int positive = 0;
    bool partial = false;
    for (const Answer& a : answers) {
        const double w = weightOf(a);
        right += w == 100 ? 1 : 0;
        positive += w > 0 ? 1 : 0;
        partial = partial || (w != 0 && w != 100);
    }
    // Checked before partial. "=a =b ~c" has two right answers. "~%50%a ~%50%b ~c" has none right
    // but two positive, so both are refused as several right options.
    if (right > 1 || (right == 0 && positive > 1))
        return skip(QStringLiteral("несколько правильных вариантов: тестер принимает один"));
    // "=a ~%-50%b" lands here, because a negative weight is also partial.
    if (partial)
        return skip(QStringLiteral("частичный балл за вариант: тестер засчитывает ответ целиком или никак"));
    if (right == 0)
        return skip(QStringLiteral("нет правильного варианта"));
    if (answers.size() > 5)
        return skip(QStringLiteral("больше пяти вариантов: у тестера пять кнопок A–E"));
    QStringList options;
    QString letter;
    for (const Answer& a : answers) {
        const QString option = oneLine(plain(a.text, markup));
        if (option.isEmpty())
            return skip(QStringLiteral("пустой вариант ответа"));
        // The letter comes from the option's position: the third option gives "C". At most one
        // option reaches 100 after the checks above.
        if (weightOf(a) == 100)
            letter = QStringLiteral("ABCDE").mid(options.size(), 1);
        options.append(option);
    }
    Outcome outcome { Question { text, BankImport::optionLines(options), letter }, {}, {} };
    if (std::any_of(answers.cbegin(), answers.cend(), [](const Answer& a) { return a.feedback; }))
        outcome.dropped.append(kFeedbackDropped);
    return outcome;
}

// A block is one question: the lines between blank lines, comments left out.
Outcome readBlock(const QString& block, QString& start)
{
    QString rest = block.trimmed();
    // start is refined as parsing goes on, so any skip note names the best question start known at
    // that point.
    start = BankImport::startOf(unescaped(rest));
    // A category produces neither a question nor a skip, only a dropped note.
    if (rest.startsWith(QLatin1String("$CATEGORY:")))
        return { std::nullopt, {}, { QStringLiteral("категория не переносится: банк один на все вопросы") } };
    if (rest.startsWith(QLatin1String("::"))) {
        // The search starts at 2 so that the opening "::" is not found as the closing one.
        const int end = findUnescaped(rest, u"::", 2);
        if (end < 0)
            return skip(QStringLiteral("имя вопроса не закрыто «::»"));
        rest = rest.mid(end + 2);
        start = BankImport::startOf(unescaped(rest));
    }
    const int open = findUnescaped(rest, u"{");
    if (open < 0)
        return skip(QStringLiteral("описание без ответа: тестеру нечего спросить"));
    const int close = findUnescaped(rest, u"}", open + 1);
    if (close < 0)
        return skip(QStringLiteral("нет закрывающей «}»"));
    // Only one brace pair is allowed per question; a second '{' after the close means an embedded
    // answer.
    if (findUnescaped(rest, u"{", close + 1) >= 0)
        return skip(QStringLiteral("несколько ответов в одном вопросе: тестер спрашивает один"));

    QString before = rest.left(open);
    // The marker is read only from the text before the braces, and the same markup then applies to
    // the text after them, to the answers and to the feedback.
    const Markup markup = takeMarker(before);
    const QString left = plain(before, markup);
    const QString right = plain(rest.mid(close + 1), markup);
    QString text = left;
    // Text after the braces makes it a missing-word question: the blank stands where the answer goes.
    if (!right.isEmpty()) {
        static const QRegularExpression punctuation(QStringLiteral("^[.,;:!?)»]"));
        // "The sky is {=blue}." becomes "The sky is _____."; "{=Paris} is the capital" becomes
        // "_____ is the capital".
        text = left + (left.isEmpty() ? QString() : QStringLiteral(" ")) + kBlank
            + (punctuation.match(right).hasMatch() ? QString() : QStringLiteral(" ")) + right;
    }
    start = BankImport::startOf(text);
    if (text.isEmpty())
        return skip(QStringLiteral("нет текста вопроса"));

    QString body = rest.mid(open + 1, close - open - 1);
    // The general feedback is what the review explains under the right answer.
    QString explanation;
    // "####" is looked for before any single '#', which would otherwise be taken as answer
    // feedback.
    if (const int general = findUnescaped(body, u"####"); general >= 0) {
        explanation = oneLine(plain(body.mid(general + 4), markup));
        body = body.left(general);
    }
    const QString trimmed = body.trimmed();
    Outcome outcome;
    static const QRegularExpression truth(
        QStringLiteral("^(T|TRUE|F|FALSE)$"), QRegularExpression::CaseInsensitiveOption);
    const int hash = findUnescaped(trimmed, u"#");
    // head is the body up to its first '#', so "T#because" reads as true with feedback.
    const QString head = (hash < 0 ? trimmed : trimmed.left(hash)).trimmed();
    if (trimmed.isEmpty())
        return skip(QStringLiteral("эссе: ответ проверяет преподаватель, а не тестер"));
    // A body starting with '#' is a numerical question, which must be tested before the true/false
    // form.
    if (trimmed.startsWith(QLatin1Char('#')))
        outcome = numerical(trimmed.mid(1), text);
    else if (truth.match(head).hasMatch())
        outcome = trueFalse(head, hash >= 0, text);
    else {
        const Answers answers = answersOf(trimmed);
        // The body must start with a mark; leading text such as "x =y" is refused.
        if (!answers.lead.trimmed().isEmpty() || answers.list.isEmpty())
            return skip(QStringLiteral("ответ не начинается с «=» или «~»"));
        const bool anyWrong = std::any_of(answers.list.cbegin(), answers.list.cend(),
            [](const Answer& a) { return a.mark == QLatin1Char('~'); });
        const bool pairs = std::any_of(answers.list.cbegin(), answers.list.cend(),
            [](const Answer& a) { return a.text.contains(QLatin1String("->")); });
        // All '=' answers with "->" in them make a matching question.
        if (!anyWrong && pairs)
            return skip(QStringLiteral("вопрос на соответствие: тестер задаёт один ответ"));
        // Any '~' makes it multiple choice; otherwise it is a short-answer question.
        outcome
            = anyWrong ? multipleChoice(answers.list, markup, text) : shortAnswer(answers.list, markup, text);
    }
    if (outcome.question)
        outcome.question->explanation = explanation;
    // The same dropped note, such as kFeedbackDropped, is reported only once per block.
    outcome.dropped.removeDuplicates();
    return outcome;
}

bool isComment(const QString& line)
{
    return line.trimmed().startsWith(QLatin1String("//"));
}
}

BankImport::Result Gift::read(const QString& text, const QString& fileName)
{
    BankImport::Result result;
    QStringList block;
    int blockLine = 0;
    auto flush = [&]() {
        if (block.isEmpty())
            return;
        QString start;
        // blockLine is the 1-based first line of the block, and it is used in every note the block
        // produces.
        const Outcome outcome = readBlock(block.join(QLatin1Char('\n')), start);
        if (outcome.question)
            result.questions.append(*outcome.question);
        else if (!outcome.skipped.isEmpty())
            result.notes.append({ Note::Kind::Skipped, fileName, blockLine, start, outcome.skipped });
        for (const QString& why : outcome.dropped)
            result.notes.append({ Note::Kind::Dropped, fileName, blockLine, start, why });
        block.clear();
    };
    const QStringList lines = BankImport::normalized(text).split(QLatin1Char('\n'));
    for (int i = 0; i < lines.size(); ++i) {
        const QString& line = lines.at(i);
        // A comment line is skipped without ending the block. A text line that starts with "//" is
        // read as a comment too, which is why write puts "[plain]" in front of such text.
        if (isComment(line))
            continue;
        if (line.trimmed().isEmpty()) {
            flush();
            continue;
        }
        if (block.isEmpty())
            blockLine = i + 1;
        block.append(line);
    }
    flush();
    return result;
}

namespace {
// The inverse of unescaped: a newline becomes "\n" and each character of kEscaped gets a
// backslash.
QString escaped(const QString& text)
{
    QString out;
    out.reserve(text.size() + 8);
    for (const QChar c : text) {
        if (c == QLatin1Char('\n'))
            out.append(QLatin1String("\\n"));
        else if (kEscaped.contains(c))
            out.append(QLatin1Char('\\')).append(c);
        else
            out.append(c);
    }
    return out;
}
}

QString Gift::write(const Question& question)
{
    QString text = escaped(question.text);
    // A text that opens like a marker or a comment is kept as text by a marker of its own.
    if (text.startsWith(QLatin1Char('[')) || text.startsWith(QLatin1String("//")))
        text.prepend(QLatin1String("[plain]"));
    const QString general
        = question.explanation.isEmpty() ? QString() : QStringLiteral("####") + escaped(question.explanation);
    if (!BankImport::isChoiceAnswer(question.answer)) {
        // A typed question has no separate option field in GIFT, so its options go into the
        // question text after an escaped newline; read back, they stay part of the text.
        if (!question.options.isEmpty())
            text += QLatin1String("\\n") + escaped(question.options);
        // For example, text "2+2?" with answer "4" and no explanation gives "2+2? {=4}".
        return text + QStringLiteral(" {=") + escaped(question.answer) + general + QLatin1Char('}');
    }
    const auto options = BankImport::splitOptions(question.options);
    const int right = int(QStringLiteral("ABCDE").indexOf(question.answer));
    // The options must split as lettered "A) …" lines and the answer letter must fall within them.
    // Otherwise the empty result tells the exporter to keep the question as a comment.
    if (!options || right >= options->size())
        return {};
    // The choice layout: "=" marks the right option and "~" each wrong one, one per line, with the
    // general feedback last before the closing brace.
    QString out = text + QStringLiteral(" {\n");
    for (int i = 0; i < options->size(); ++i)
        out += (i == right ? QLatin1Char('=') : QLatin1Char('~')) + escaped(options->at(i))
            + QLatin1Char('\n');
    if (!general.isEmpty())
        out += general + QLatin1Char('\n');
    return out + QLatin1Char('}');
}

// The bank command of the program folder: build, check and export, run as a teacher runs them.
#include "core/testing/bankfile.h"
#include "support/testmain.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

namespace {
// What one run of uchebnik-bank printed and how it ended.
struct Run
{
    int exitCode = -1;
    QString out;
    QString err;
};

// Starts uchebnik-bank from UCHEBNIK_PROGRAM_DIR and waits up to 60 seconds. If the tool fails to
// start or does not finish in that time, the result keeps exitCode -1 and empty output. A crash
// also gives -1, so only a normal exit reports the tool's own code. Both streams are read after
// the end and decoded as UTF-8.
Run run(const QStringList& args)
{
    QProcess tool;
    tool.start(qEnvironmentVariable("UCHEBNIK_PROGRAM_DIR") + "/uchebnik-bank", args);
    Run result;
    if (!tool.waitForFinished(60000))
        return result;
    result.exitCode = tool.exitStatus() == QProcess::NormalExit ? tool.exitCode() : -1;
    result.out = QString::fromUtf8(tool.readAllStandardOutput());
    result.err = QString::fromUtf8(tool.readAllStandardError());
    return result;
}

// " | explanation" only where there is one.
QStringList shown(const QVector<Question>& questions)
{
    QStringList lines;
    // Fields are joined as "text | options | answer". A typed question has empty options, which
    // gives two blanks between the bars, as in "Сколько битов в байте? |  | 8".
    for (const Question& q : questions)
        lines.append(q.text + " | " + q.options + " | " + q.answer
            + (q.explanation.isEmpty() ? QString() : " | " + q.explanation));
    return lines;
}

// An unreadable or missing file gives an empty array, so a bank that is absent both before and
// after compares equal.
QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A GIFT file with one question of every kind, as another test system writes it.
const QByteArray kMixedGift = "\xEF\xBB\xBF// Все виды вопросов\r\n"
                              "$CATEGORY: $course$/Информатика\r\n"
                              "\r\n"
                              "::Звук::Какое устройство служит для ввода звука? {\r\n"
                              "  ~Монитор#Нет, это вывод.\r\n"
                              "  =Микрофон\r\n"
                              "  ~Принтер\r\n"
                              "}\r\n"
                              "\r\n"
                              "Grant is {~buried =entombed ~living} in Grant's tomb.\r\n"
                              "\r\n"
                              "Байт состоит из восьми битов.{T}\r\n"
                              "\r\n"
                              "Наименьшая единица информации? Ответ — одно слово. {=бит =bit}\r\n"
                              "\r\n"
                              "Сколько битов в байте? {#8####Байт — восемь битов.}\r\n"
                              "\r\n"
                              "Чему равно число пи? {#3.14:0.01}\r\n"
                              "\r\n"
                              "Match. {=cat -> meows =dog -> barks}\r\n"
                              "\r\n"
                              "Расскажите о себе. {}\r\n"
                              "\r\n"
                              "Which are even? {~%50%2 ~%50%4 ~%-100%3}\r\n"
                              "\r\n"
                              "Pick one. {=a ~b ~c ~d ~e ~f}\r\n"
                              "\r\n"
                              "Формула \\=A1+B1\\: что будет в C2? {=\\=A2+B2 ~\\=A1+B1}\r\n"
                              "\r\n"
                              "Просто описание.\r\n";
// The program's own format: an optional "# Тема" heading, then for each question "Вопрос:", any
// "A) " options, "Ответ:" and an optional "Пояснение:", with a blank line between questions. It
// holds one typed question with an explanation and one choice question.
const QByteArray kOwn
    = "# Тема\nВопрос: Сколько битов в байте?\nОтвет: 8\nПояснение: Восемь битов составляют байт.\n\n"
      "Вопрос: Какое устройство служит для вывода?\nA) Мышь\nB) Монитор\nОтвет: B\n";
const QByteArray kAiken
    = "What is 2 + 2?\nA. 3\nB. 4\nANSWER: B\n\nToo many?\nA. a\nB. b\nC. c\nD. d\nE. e\nF. f\n"
      "ANSWER: A\n";
}

// One temporary directory serves the whole class. init() empties and refills a folder inside it
// before each slot.
class TestBankTool : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_path; // a folder whose path holds a blank and Cyrillic letters, as a teacher's may

    QString file(const QString& name) const { return m_path + name; }
    // Checks that the file opened and that every byte was written.
    void write(const QString& name, const QByteArray& bytes) const
    {
        QFile f(file(name));
        QVERIFY(f.open(QIODevice::WriteOnly));
        QCOMPARE(f.write(bytes), bytes.size());
    }
    // Hidden files are listed too, sorted by name, so a leftover temporary file shows up even if
    // its name starts with a dot.
    QStringList listing() const { return QDir(m_path).entryList(QDir::Files | QDir::Hidden, QDir::Name); }

private Q_SLOTS:
    // QTest calls init before every test slot. Wiping the folder and writing the three sources
    // again keeps db1.mdb and other outputs of one slot from reaching the next.
    void init()
    {
        // The trailing '/' keeps m_path ending in a separator, so file() can simply append a name.
        m_path = m_dir.filePath(QStringLiteral("банк вопросов/"));
        QDir(m_path).removeRecursively();
        QVERIFY(QDir().mkpath(m_path));
        write("own.txt", kOwn);
        write("mixed.gift", kMixedGift);
        write("quiz.aiken", kAiken);
    }

    void buildReportsWhatItLeftOut()
    {
        const Run r
            = run({ "build", file("db1.mdb"), file("own.txt"), file("mixed.gift"), file("quiz.aiken") });
        // Counts: mixed.gift gives 6 moved and 6 skipped, own.txt 2 and 0, quiz.aiken 1 and 1, for
        // 9 and 7 in total. "отброшено" marks a part dropped while the question is kept;
        // "пропущен" marks a whole question skipped. The count of "пропущен:" below misses the
        // totals lines, whose "пропущено:" has "о" before the colon, so it finds exactly the 7
        // skip lines.
        QVERIFY2(r.exitCode == 0, qPrintable(r.err));
        // clang-format off
        for (const QString& line : QStringList {
                 "mixed.gift, строка 2: «$CATEGORY: $course$/Информатика» — отброшено: категория",
                 "mixed.gift, строка 4: «Какое устройство служит для ввода звука?» — отброшено: пояснения",
                 "mixed.gift, строка 14: «Наименьшая единица информации? Ответ — о…» — отброшено: другие принятые ответы («bit»)",
                 "mixed.gift, строка 18: «Чему равно число пи?» — пропущен: числовой ответ с допуском",
                 "mixed.gift, строка 20: «Match.» — пропущен: вопрос на соответствие",
                 "mixed.gift, строка 22: «Расскажите о себе.» — пропущен: эссе",
                 "mixed.gift, строка 24: «Which are even?» — пропущен: несколько правильных вариантов",
                 "mixed.gift, строка 26: «Pick one.» — пропущен: больше пяти вариантов",
                 "mixed.gift, строка 30: «Просто описание.» — пропущен: описание",
                 "mixed.gift: перенесено вопросов: 6, пропущено: 6, с пояснением: 1",
                 "own.txt: перенесено вопросов: 2, пропущено: 0, с пояснением: 1",
                 "quiz.aiken, строка 6: «Too many?» — пропущен: больше пяти вариантов",
                 "Итого перенесено вопросов: 9, пропущено: 7, с пояснением: 2" })
            QVERIFY2(r.out.contains(line), qPrintable(line + "\n---\n" + r.out));
        // clang-format on
        QCOMPARE(r.out.count(QStringLiteral("пропущен:")), 7);

        // The program's own reader finds every question, in the order of the files.
        const QStringList bank = shown(BankFile::read(file("db1.mdb")));
        // The GIFT true/false question becomes the options Верно/Неверно with answer A. The
        // fill-in question gets "_____" in place of its braces, escaped "\=" becomes "=", and
        // typed answers keep empty options.
        QCOMPARE(bank,
            QStringList({ "Сколько битов в байте? |  | 8 | Восемь битов составляют байт.",
                "Какое устройство служит для вывода? | A) Мышь\nB) Монитор | B",
                "Какое устройство служит для ввода звука? | A) Монитор\nB) Микрофон\nC) Принтер | B",
                "Grant is _____ in Grant's tomb. | A) buried\nB) entombed\nC) living | B",
                "Байт состоит из восьми битов. | A) Верно\nB) Неверно | A",
                "Наименьшая единица информации? Ответ — одно слово. |  | бит",
                "Сколько битов в байте? |  | 8 | Байт — восемь битов.",
                "Формула =A1+B1: что будет в C2? | A) =A2+B2\nB) =A1+B1 | A",
                "What is 2 + 2? | A) 3\nB) 4 | B" }));
        // Readable by whoever runs the program, and no temporary file left beside it.
        QVERIFY(QFile::permissions(file("db1.mdb")) & QFileDevice::ReadOther);
        QCOMPARE(listing(), QStringList({ "db1.mdb", "mixed.gift", "own.txt", "quiz.aiken" }));
    }

    // When nothing can be built, nothing is written: a bank that was there stays as it was.
    void failedBuildLeavesTheBankAlone_data()
    {
        // second holds the bytes of a second source file and name its file name; an empty name
        // writes nothing and passes missing.gift instead. error is text that stderr must contain,
        // and bankBefore says whether an old bank exists first.
        QTest::addColumn<QByteArray>("second");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("error");
        QTest::addColumn<bool>("bankBefore");
        // clang-format off
        QTest::newRow("fault in the own format") << QByteArray("Вопрос: a\nA) x\n\nВопрос: b\nОтвет: 1\n") << "bad.txt"
            << "bad.txt, строка 2: вопрос должен кончаться строкой «Ответ: »" << true;
        QTest::newRow("not UTF-8") << QByteArray("\xc2\xee\xef\xf0\xee\xf1: a\n\xce\xf2\xe2\xe5\xf2: 1\n") << "cp1251.txt"
            << "cp1251.txt: текст не в кодировке UTF-8" << true;
        QTest::newRow("unknown format") << QByteArray("просто заметки\n") << "notes.txt"
            << "notes.txt: не удалось определить формат" << true;
        QTest::newRow("missing file") << QByteArray() << "" << "missing.gift: не удалось прочитать файл" << true;
        // The heading names a page number that the topic tree does not have.
        QTest::newRow("heading of a page the tree lacks") << QByteArray("# Тема 17: нет такой\nВопрос: a\nОтвет: 1\n") << "page.txt"
            << "в дереве тем нет страницы 17" << true;
        // With no bank before, the unchanged-contents check means db1.mdb must still be absent
        // afterwards.
        QTest::newRow("missing file, no bank before") << QByteArray() << "" << "missing.gift: не удалось прочитать" << false;
        // clang-format on
    }
    void failedBuildLeavesTheBankAlone()
    {
        QFETCH(QByteArray, second);
        QFETCH(QString, name);
        QFETCH(QString, error);
        QFETCH(bool, bankBefore);
        // A real one-question bank, so the test can see that a failed build leaves it as it was.
        if (bankBefore)
            BankFile::write(file("db1.mdb"), { { "Старый вопрос", {}, "1" } });
        const QByteArray before = contents(file("db1.mdb"));
        if (!name.isEmpty())
            write(name, second);
        // The listing is taken after the second file is written, so any file the build adds, a
        // temporary one included, breaks the comparison.
        const QStringList files = listing();
        // own.txt is always valid, so the failure comes from the second file and must stop the
        // whole build, even though the first file could be built.
        const Run r = run(
            { "build", file("db1.mdb"), file("own.txt"), file(name.isEmpty() ? "missing.gift" : name) });
        // 1 is the exit code for failures in the files' contents; refusals_data uses 2 for wrong
        // usage.
        QCOMPARE(r.exitCode, 1);
        QVERIFY2(r.err.contains(error), qPrintable(r.err));
        QCOMPARE(contents(file("db1.mdb")), before);
        QCOMPARE(listing(), files);
    }

    // "# Тема N" headings give the pages of the questions below them, kept beside test by question id.
    void headingsGivePages()
    {
        // One question comes before any heading, two sit under Тема 14 and one under Тема 30. Only
        // a, b and c are expected to get a page, so the unheaded question and quiz.aiken's get no
        // row.
        write("topics.txt",
            "Вопрос: без темы\nОтвет: 0\n\n# Тема 14: Календарные планы\nВопрос: a\nОтвет: 1\n\n"
            "Вопрос: b\nОтвет: 2\n\n# Тема 30\nВопрос: c\nОтвет: 3\n");
        const Run r = run({ "build", file("db1.mdb"), file("topics.txt"), file("quiz.aiken") });
        QVERIFY2(r.exitCode == 0, qPrintable(r.err));
        QList<QStringList> pages;
        {
            // The connection is named "pages" and is removed only after the inner block has
            // destroyed db and both queries.
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("pages"));
            db.setDatabaseName(file("db1.mdb"));
            QVERIFY(db.open());
            QSqlQuery q(QStringLiteral(
                            "select t.vopros, p.page from question_pages p join test t on t.id = p.question "
                            "order by p.question"),
                db);
            while (q.next())
                pages.append({ q.value(0).toString(), q.value(1).toString() });
            // Pages live in question_pages, and test keeps exactly its four columns.
            QSqlQuery columns(QStringLiteral("select group_concat(name) from pragma_table_info('test')"), db);
            QVERIFY(columns.next());
            QCOMPARE(columns.value(0).toString(), QStringLiteral("id,vopros,var,otvet"));
        }
        QSqlDatabase::removeDatabase(QStringLiteral("pages"));
        QCOMPARE(pages, (QList<QStringList> { { "a", "14" }, { "b", "14" }, { "c", "30" } }));
    }

    void nothingLeftToBuild()
    {
        write("essays.gift", "Расскажите о себе. {}\n\nОпишите урок. {}\n");
        // check and build must agree: both exit with 1 when no question is left, and neither
        // leaves a db1.mdb behind.
        for (const QString& command : { QStringLiteral("build"), QStringLiteral("check") }) {
            const QStringList args = command == "build"
                ? QStringList { "build", file("db1.mdb"), file("essays.gift") }
                : QStringList { "check", file("essays.gift") };
            const Run r = run(args);
            QCOMPARE(r.exitCode, 1);
            QVERIFY2(
                r.out.contains("essays.gift, строка 3: «Опишите урок.» — пропущен: эссе"), qPrintable(r.out));
            QVERIFY2(r.err.contains("нет ни одного вопроса"), qPrintable(r.err));
            QVERIFY(!QFile::exists(file("db1.mdb")));
        }
    }

    void checkReportsAndWritesNothing()
    {
        const QStringList files = listing();
        // Expected totals: mixed.gift moves 6 and skips 6, quiz.aiken moves 1 and skips 1, giving
        // 7 and 7. The unchanged listing shows that check writes no bank or other file.
        const Run r = run({ "check", file("mixed.gift"), file("quiz.aiken") });
        QCOMPARE(r.exitCode, 0);
        QVERIFY2(r.out.contains("Итого перенесено вопросов: 7, пропущено: 7"), qPrintable(r.out));
        QCOMPARE(listing(), files);
    }

    // An export builds again into the same bank.
    void exportBuildsBackTheSameBank_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("GIFT") << "out.gift";
        QTest::newRow("own format") << "out.txt";
    }
    // The suffix of the export file picks the format, .gift or .txt. "пропущено: 0" on the rebuild
    // means the export wrote only what the build takes back, and comparing shown() includes the
    // explanations.
    void exportBuildsBackTheSameBank()
    {
        QFETCH(QString, name);
        QCOMPARE(run({ "build", file("db1.mdb"), file("own.txt"), file("mixed.gift"), file("quiz.aiken") })
                     .exitCode,
            0);
        const Run out = run({ "export", file("db1.mdb"), file(name) });
        QVERIFY2(out.exitCode == 0, qPrintable(out.err));
        QVERIFY2(out.out.contains(file(name) + ": выгружено вопросов: 9"), qPrintable(out.out));
        const Run back = run({ "build", file("again.mdb"), file(name) });
        QVERIFY2(back.exitCode == 0, qPrintable(back.err));
        QVERIFY2(back.out.contains("пропущено: 0"), qPrintable(back.out));
        QCOMPARE(shown(BankFile::read(file("again.mdb"))), shown(BankFile::read(file("db1.mdb"))));
    }

    void refusals_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("error");
        // clang-format off
        QTest::newRow("no command") << QStringList {} << 2 << "usage:";
        QTest::newRow("build without files") << QStringList { "build", "db1.mdb" } << 2 << "usage:";
        QTest::newRow("export to another suffix") << QStringList { "export", "db1.mdb", "out.csv" } << 1 << "out.csv: файл выгрузки";
        QTest::newRow("export of a missing bank") << QStringList { "export", "missing.mdb", "out.gift" } << 1 << "missing.mdb";
        QTest::newRow("export of a file that is no bank") << QStringList { "export", "own.txt", "out.gift" } << 1 << "own.txt";
        // clang-format on
    }
    void refusals()
    {
        QFETCH(QStringList, args);
        QFETCH(int, exitCode);
        QFETCH(QString, error);
        // The loop runs over a copy from mid(1), so replacing entries in args does not disturb it.
        // Each argument after the command becomes a path in the test folder; for example,
        // "db1.mdb" becomes m_path + "db1.mdb". The command itself stays as given.
        for (QString& arg : args.mid(1))
            args.replace(args.indexOf(arg), file(arg));
        const QStringList files = listing();
        const Run r = run(args);
        QCOMPARE(r.exitCode, exitCode);
        QVERIFY2(r.err.contains(error), qPrintable(r.err));
        // A refusal writes nothing, not even a partial out.gift.
        QCOMPARE(listing(), files);
    }
};

// Defines main, which runs this class with the program's process settings.
UCHEBNIK_TEST_MAIN(TestBankTool)
#include "tst_banktool.moc"

// User.mdb shared by several copies of the program: two registering the same logins at once, one
// killed in the middle of its writes, one locked out by another's transaction, one in a folder where it
// may not write; and texts typed to break the statements.
#include "core/accounts/accountstore.h"
#include "core/data/connectionstring.h"
#include "core/data/dataerror.h"
#include "core/data/querycomponent.h"
#include "support/coremain.h"
#include "support/programfolderfixture.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QProcess>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <sqlite3.h>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// Path of the worker program, fixed at build time; initTestCase stops the whole run if it is
// missing, and folderWithoutWriteAccess runs a copy of it from another folder.
const QString kWorker = QStringLiteral(UCHEBNIK_RELIABILITY_WORKER);

// Everything one worker process left behind, gathered by finish. The defaults of -1 and CrashExit
// stay when a caller fills in only some fields, as the kill test does.
struct WorkerRun
{
    int exitCode = -1;
    QProcess::ExitStatus status = QProcess::CrashExit;
    // Whole stdout lines in order; the racing test puts the lines it read while the workers ran in
    // front of those finish reads at the end.
    QStringList lines;
    // Raw stderr, used only by describe to explain a failure.
    QString errors;
    // From a line "error KIND MESSAGE".
    int kind = -1;
    // Everything after the kind to the end of the line, blanks included, because section(' ', 2)
    // takes all later sections.
    QString message;
};

// Only whole lines: the worker writes each one with a single flush.
QStringList wholeLines(const QByteArray& output)
{
    // "a\nb\n" splits into "a", "b", "" and "a\nb" into "a", "b"; removing the last item drops the
    // empty tail or the torn "b". Empty output gives one empty item, so the result is an empty
    // list.
    QStringList lines = QString::fromUtf8(output).split(QLatin1Char('\n'));
    lines.removeLast(); // empty after a final '\n', a torn line otherwise
    return lines;
}

WorkerRun finish(QProcess& process)
{
    // Reads only what the QProcess still holds, so callers call it after waitForFinished or after
    // a kill, once no more output can come.
    WorkerRun run;
    run.status = process.exitStatus();
    run.exitCode = process.exitCode();
    run.lines = wholeLines(process.readAllStandardOutput());
    run.errors = QString::fromUtf8(process.readAllStandardError());
    // If several error lines appear the last one wins; with none, kind stays -1 and message stays
    // empty. For example "error 2 some text" gives kind 2 and message "some text".
    for (const QString& line : std::as_const(run.lines)) {
        if (line.startsWith(QLatin1String("error "))) {
            // A kind field that is not a number makes toInt return 0.
            run.kind = line.section(QLatin1Char(' '), 1, 1).toInt();
            run.message = line.section(QLatin1Char(' '), 2);
        }
    }
    return run;
}

// Runs the worker to its end; with a prefix (setpriv and its options) under another user.
WorkerRun runWorker(const QStringList& args, const QStringList& prefix = {}, const QString& worker = kWorker)
{
    // Without a prefix the worker is the program. With one, for example setpriv and its options,
    // the prefix's first item is the program, followed by the rest of the prefix, the worker's
    // path and then the worker's arguments.
    QProcess process;
    if (prefix.isEmpty())
        process.start(worker, args);
    else
        process.start(prefix.first(), prefix.mid(1) + QStringList { worker } + args);
    // Waits up to 10 s for the start and 60 s for the end. On a timeout the process is killed and
    // reaped, so finish always reads a finished process and the caller's exit-code check fails
    // with describe's text.
    if (!process.waitForStarted(10000) || !process.waitForFinished(60000)) {
        process.kill();
        process.waitForFinished();
    }
    return finish(process);
}

// One text for a failure message: exit code, normal or crash exit, the stdout lines joined by " |
// ", and raw stderr.
QString describe(const WorkerRun& run)
{
    return QStringLiteral("exit %1 (%2)\nstdout: %3\nstderr: %4")
        .arg(run.exitCode)
        .arg(run.status == QProcess::NormalExit ? "normal" : "crash")
        .arg(run.lines.join(QLatin1String(" | ")), run.errors);
}

// Appends stdout to seen until it holds at least one '\n', and fails if 30 s pass with no new
// data. Text past the first newline stays in seen, so callers compare or keep seen instead of
// reading the process again.
bool waitForLine(QProcess& process, QByteArray& seen)
{
    while (!seen.contains('\n')) {
        if (!process.waitForReadyRead(30000))
            return false;
        seen += process.readAllStandardOutput();
    }
    return true;
}

// A plain read of a file outside the fixture's folder.
QVariant readScalar(const QString& path, const QString& sql)
{
    // Opens the file read-only with sqlite directly, apart from the fixture. It returns a null
    // QVariant when the open, prepare or step fails, when no row comes back, or when the first
    // column is NULL, so callers can test isNull. Any other value comes back as text, so a score
    // of 33 compares as "33".
    sqlite3* db = nullptr;
    QVariant value;
    if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &statement, nullptr) == SQLITE_OK
            && sqlite3_step(statement) == SQLITE_ROW && sqlite3_column_type(statement, 0) != SQLITE_NULL)
            value = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)));
        // sqlite3_finalize does nothing for a null statement, so this runs even when prepare
        // failed.
        sqlite3_finalize(statement);
    }
    // Called even when the open failed, because sqlite3_open_v2 can still hand back a handle that
    // must be released; closing a null handle does nothing.
    sqlite3_close(db);
    return value;
}

// QString keeps an embedded U+0000 where a C string would end, so withNul("pa", "ss") is five
// characters long.
QString withNul(const char* before, const char* after)
{
    return QString::fromUtf8(before) + QChar(0) + QString::fromUtf8(after);
}
}

// Each test slot builds its own ProgramFolderFixture, so no slot sees another's files.
class TestReliability : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The failure message is the path, so a wrong build setting shows at once.
    void initTestCase() { QVERIFY2(QFile::exists(kWorker), qPrintable(kWorker)); }

    // Two copies register the same logins at the same moment, one in small letters and one in
    // capitals: the check of the login and the insert must be one step, or both copies add some.
    void racingRegistrationsAddEachLoginOnce()
    {
        // makeUsers sets up User.mdb in the fixture's folder before either worker opens it.
        ProgramFolderFixture folder;
        folder.makeUsers();
        // Odd numbers take the Cyrillic base and even numbers the Latin one, padded to two digits.
        // For example i = 1 gives a Cyrillic login ending in 01, and i = 2 gives "racer02".
        QStringList small;
        for (int i = 1; i <= 20; ++i)
            small << (i % 2 ? QStringLiteral("гонщик%1") : QStringLiteral("racer%1"))
                         .arg(i, 2, 10, QLatin1Char('0'));
        // The upper-case copies, such as "RACER02", exercise case-insensitive login matching in
        // both scripts; stored is keyed by case folding below for the same reason.
        QStringList capitals;
        for (const QString& login : std::as_const(small))
            capitals << login.toUpper();

        // Each copy gets the register command, the folder and its 20 logins, and announces "ready"
        // before it waits for any "go".
        QProcess copies[2];
        const QStringList logins[2] = { small, capitals };
        for (int c = 0; c < 2; ++c)
            copies[c].start(kWorker, QStringList { "register", folder.path() } + logins[c]);
        QByteArray seen[2];
        // Both copies must be ready before the first go. The exact comparison with "ready\n" also
        // proves nothing else was printed first.
        for (int c = 0; c < 2; ++c) {
            QVERIFY2(waitForLine(copies[c], seen[c]), copies[c].readAllStandardError().constData());
            QCOMPARE(seen[c], QByteArray("ready\n"));
            // Cleared so that the newline counts below count only answers to go lines.
            seen[c].clear();
        }
        // Each login starts in both copies at the same moment: started only once, one copy keeps a few
        // milliseconds ahead and the two never meet on a login.
        for (int i = 0; i < 20; ++i) {
            // QProcess writes when it next waits: each start line goes out before any answer is awaited.
            for (QProcess& copy : copies) {
                copy.write("go\n");
                QVERIFY(copy.waitForBytesWritten(10000));
            }
            // Waits until each copy prints one more line than before, which is its answer to this
            // go. Round i + 1 therefore starts only after both copies answered round i.
            for (int c = 0; c < 2; ++c) {
                const qsizetype before = seen[c].count('\n');
                while (seen[c].count('\n') == before) {
                    QVERIFY2(copies[c].waitForReadyRead(30000), copies[c].readAllStandardError().constData());
                    seen[c] += copies[c].readAllStandardOutput();
                }
            }
        }
        // After the twentieth answer each worker must exit on its own. Lines read during the loop
        // come before whatever finish still finds, and each copy must give exactly one line per
        // login and exit code 0.
        WorkerRun runs[2];
        for (int c = 0; c < 2; ++c) {
            QVERIFY(copies[c].waitForFinished(60000));
            runs[c] = finish(copies[c]);
            runs[c].lines = wholeLines(seen[c]) + runs[c].lines;
            QVERIFY2(runs[c].exitCode == 0 && runs[c].lines.size() == 20, qPrintable(describe(runs[c])));
        }

        // Each login went to exactly one copy, and the row holds that copy's spelling.
        QHash<QString, QString> stored;
        // Case folding puts "racer02" and "RACER02" under one key, and the value keeps the
        // spelling the row actually holds.
        for (const QVariantList& row : folder.rows("User.mdb", "select log from users"))
            stored.insert(row.at(0).toString().toCaseFolded(), row.at(0).toString());
        // Twenty rows and twenty folded keys together mean no login was stored twice, in either
        // spelling.
        QCOMPARE(folder.scalar("User.mdb", "select count(*) from users").toInt(), 20);
        QCOMPARE(stored.size(), 20);
        int addedByFirst = 0;
        // For login i exactly one pairing may hold: copy 0 Added and copy 1 LoginTaken, or the
        // reverse. Two Added or two LoginTaken answers fail.
        for (int i = 0; i < 20; ++i) {
            const QString first = runs[0].lines.at(i);
            const QString second = runs[1].lines.at(i);
            const bool firstAdded
                = first == "Added " + small.at(i) && second == "LoginTaken " + capitals.at(i);
            const bool secondAdded
                = first == "LoginTaken " + small.at(i) && second == "Added " + capitals.at(i);
            QVERIFY2(firstAdded || secondAdded, qPrintable(first + " / " + second));
            // The row must hold the winner's spelling: if copy 0 added "racer02", the row is
            // "racer02", not "RACER02".
            QCOMPARE(stored.value(small.at(i).toCaseFolded()), firstAdded ? small.at(i) : capitals.at(i));
            // The bool adds as 0 or 1.
            addedByFirst += firstAdded;
        }
        // Only a report: any split of the 20 logins between the copies passes.
        qInfo("the copy in small letters added %d logins, the one in capitals %d", addedByFirst,
            20 - addedByFirst);
    }

    // A copy killed at random moments, over and over on the same file: whatever it reported as done
    // is there, and the file stays whole.
    void killedWriterLosesNoAcknowledgedWrite()
    {
        ProgramFolderFixture folder;
        folder.makeUsers();
        // A fresh seed on each run, printed so that a failing run's kill delays can be drawn again
        // from the same seed.
        const quint32 seed = QRandomGenerator::global()->generate();
        QRandomGenerator random(seed);
        qInfo("kill delays drawn with seed %u", seed);

        QHash<QString, int> acknowledged; // login -> its last acknowledged score, or -1 for none
        int registrations = 0;
        int results = 0;
        int inTransaction = 0; // kills that left a journal behind: the next writer rolls it back
        constexpr int kKills = 30;
        // Each round gets a new worker with its own prefix, k0 to k29, so logins from different
        // rounds never collide.
        for (int round = 0; round < kKills; ++round) {
            QProcess copy;
            copy.start(kWorker, { "loop", folder.path(), QStringLiteral("k%1").arg(round) });
            QByteArray seen;
            // Waiting for the first line means the kill comes only after the worker's first
            // acknowledged write.
            QVERIFY2(waitForLine(copy, seen), copy.readAllStandardError().constData());
            // Past its first write, the copy hashes a password now and then and otherwise stores results.
            QThread::msleep(random.bounded(5, 250));
            // On Unix this is SIGKILL, so the worker gets no chance to finish a write or tidy up.
            copy.kill();
            QVERIFY(copy.waitForFinished(10000));
            // Checked right after the kill, before the next round's worker opens the file. It is
            // counted for the report only; a journal is not a failure.
            inTransaction += QFile::exists(folder.file("User.mdb-journal"));
            // wholeLines drops a half-written last line, so an ack cut by the kill counts as not
            // acknowledged.
            const QByteArray rest = copy.readAllStandardOutput();
            WorkerRun run;
            run.lines = wholeLines(seen + rest);
            run.errors = QString::fromUtf8(copy.readAllStandardError());
            run.status = copy.exitStatus();
            // A NormalExit would mean the worker ended before the kill, so the round would test
            // nothing.
            QVERIFY2(copy.exitStatus() == QProcess::CrashExit, qPrintable(describe(run)));
            for (const QString& line : std::as_const(run.lines)) {
                const QStringList words = line.split(QLatin1Char(' '));
                // "ack register LOGIN" records the login with no score yet (-1).
                if (words.size() == 3 && words.at(0) == "ack" && words.at(1) == "register") {
                    acknowledged.insert(words.at(2), -1);
                    ++registrations;
                } else if (words.size() == 4 && words.at(0) == "ack" && words.at(1) == "result") {
                    acknowledged.insert(words.at(2), words.at(3).toInt());
                    ++results;
                } else {
                    // Any other line, an error report included, fails the test.
                    QFAIL(qPrintable("unexpected line from the worker: " + line));
                }
            }
        }
        qInfo("kills: %d (%d inside a write transaction), acknowledged writes: %d (registrations %d, "
              "results %d)",
            kKills, inTransaction, registrations + results, registrations, results);

        // The whole file must pass sqlite's own check after all 30 kills.
        QCOMPARE(folder.scalar("User.mdb", "pragma integrity_check").toString(), QStringLiteral("ok"));
        // Every acknowledged login, registered or scored, must be exactly one row.
        for (auto it = acknowledged.cbegin(); it != acknowledged.cend(); ++it) {
            const QList<QVariantList> rows
                = folder.rows("User.mdb", "select bal from users where log = ?", { it.key() });
            QVERIFY2(
                rows.size() == 1, qPrintable(QStringLiteral("%1: %2 rows").arg(it.key()).arg(rows.size())));
            // Scores of a login go up by one: the write after the last acknowledged one may have
            // committed just before the kill, any older score is a lost write.
            const int score = rows.at(0).at(0).toInt();
            // -1 means only the registration was acknowledged, so any score passes. Otherwise,
            // with a last ack of 4, a stored 4 or 5 passes and 3 fails.
            if (it.value() >= 0)
                QVERIFY2(score == it.value() || score == it.value() + 1,
                    qPrintable(QStringLiteral("%1: %2 after %3").arg(it.key()).arg(score).arg(it.value())));
        }
        // An unacknowledged write may be there or not, but never twice.
        QCOMPARE(folder
                     .scalar("User.mdb",
                         "select count(*) from (select log from users group by log having "
                         "count(*) > 1)")
                     .toInt(),
            0);

        // The program goes on with the file.
        QueryComponent query;
        // After the raw checks, the program's own store must still register on this file. Its
        // count must match a raw row count, so the kills left nothing that only one side can see.
        query.setConnectionString(ConnectionString::forUsers());
        AccountStore store(query);
        QCOMPARE(store.registerAccount("После", "Физика", "1", "after-kills", "pw"),
            AccountStore::Registration::Added);
        QCOMPARE(store.count(), folder.scalar("User.mdb", "select count(*) from users").toInt());
    }

    // Another program holds the file longer than a writer waits: the writer gives up with a message
    // that names the file, writes nothing, and succeeds once the lock is gone.
    void writerLockedOutFailsWholeAndRetries()
    {
        ProgramFolderFixture folder;
        folder.makeUsers();
        // The existing row holds 12 and 01.01.2025, so the test can see afterwards whether any
        // part of the blocked store landed.
        folder.addAccount("Занятов", "Физика", "1", "busy", "pw", 12, "01.01.2025");

        // A raw second connection plays the other program; closeOther closes it on every way out,
        // including a failed QCOMPARE that returns early.
        sqlite3* other = nullptr;
        QCOMPARE(sqlite3_open(folder.file("User.mdb").toUtf8().constData(), &other), SQLITE_OK);
        auto closeOther = qScopeGuard([&] { sqlite3_close(other); });
        // begin exclusive takes the write lock at once and holds it until the rollback, for longer
        // than the worker waits.
        QCOMPARE(sqlite3_exec(other, "begin exclusive;", nullptr, nullptr, nullptr), SQLITE_OK);

        // The worker is asked to store score 30 and a new date for busy.
        const WorkerRun locked = runWorker({ "store", folder.path(), "busy", "30", "02.02.2025" });
        QVERIFY2(locked.exitCode == 1, qPrintable(describe(locked)));
        // The message must name the file in guillemets and contain the word the test expects in
        // the busy text.
        QCOMPARE(locked.kind, int(DataError::Kind::Busy));
        QVERIFY2(locked.message.contains("«User.mdb»") && locked.message.contains("занята"),
            qPrintable(locked.message));

        // Releasing the lock before reading the row: both old values must remain, so the failed
        // store wrote neither the score nor the date.
        QCOMPARE(sqlite3_exec(other, "rollback;", nullptr, nullptr, nullptr), SQLITE_OK);
        const QVariantList before
            = folder.rows("User.mdb", "select bal, dat from users where log = 'busy'").value(0);
        QCOMPARE(before.value(0).toInt(), 12);
        QCOMPARE(before.value(1).toString(), QStringLiteral("01.01.2025"));

        // The same command, now unblocked, must print only "stored" and change both fields.
        const WorkerRun retried = runWorker({ "store", folder.path(), "busy", "30", "02.02.2025" });
        QVERIFY2(retried.exitCode == 0 && retried.lines == QStringList { "stored" },
            qPrintable(describe(retried)));
        const QVariantList after
            = folder.rows("User.mdb", "select bal, dat from users where log = 'busy'").value(0);
        QCOMPARE(after.value(0).toInt(), 30);
        QCOMPARE(after.value(1).toString(), QStringLiteral("02.02.2025"));
    }

    // Texts typed to break a statement or to hide: refused by the account rules, or stored and found
    // exactly as typed. A decoy account sits where a pattern match or a mangled text would land.
    void hostileTexts_data()
    {
        // Rows give texts for one account; added is true when the account rules must accept them.
        // An empty decoy field means hostileTexts uses a plain default for that decoy field.
        QTest::addColumn<QString>("surname");
        QTest::addColumn<QString>("login");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QStringList>("wrongPasswords"); // beside password + "x"
        QTest::addColumn<QString>("decoySurname");
        QTest::addColumn<QString>("decoyLogin");
        QTest::addColumn<bool>("added");

        const QStringList none;
        QTest::newRow("apostrophes") << "О'Коннор"
                                     << "o'connor"
                                     << "it's" << none << ""
                                     << "" << true;
        QTest::newRow("double quotes") << "Иванов \"Ваня\""
                                       << "\"vanya\""
                                       << "\"\"" << none << ""
                                       << "" << true;
        // The decoy login "anyone" is what a LIKE pattern "%" would match; "%%" and the empty text
        // must not sign in with password "%".
        QTest::newRow("percent") << "100%"
                                 << "%"
                                 << "%" << QStringList { "%%", "" } << "100 процентов"
                                 << "anyone" << true;
        // "_" matches any one character in a pattern, so "a_b" would hit the decoy "axb" and the
        // surname would hit the decoy surname.
        QTest::newRow("underscore") << "Ив_нов"
                                    << "a_b"
                                    << "_" << QStringList { "a" } << "Иванов"
                                    << "axb" << true;
        QTest::newRow("comment dashes") << "Петров--Водкин"
                                        << "x--"
                                        << "--" << none << ""
                                        << "" << true;
        // The decoy surname "x" is what a statement cut at the first quote would leave.
        QTest::newRow("statement in quotes") << "x'; drop table users; --"
                                             << "'; drop table users; --"
                                             << "'; drop table users; --" << none << "x"
                                             << "" << true;
        QTest::newRow("statement in double quotes") << "\"); drop table users; --"
                                                    << "\"); drop table users; --"
                                                    << "\"" << none << ""
                                                    << "" << true;
        // "pa" is what the password becomes if cut at U+0000, and "pass" is what it becomes if the
        // character is dropped; neither may sign in.
        QTest::newRow("NUL in the password")
            << "Нулев"
            << "nul" << withNul("pa", "ss") << QStringList { "pa", "pass" } << ""
            << "" << true;
        // The decoy "ab" sits where a login cut at U+0000 would land.
        QTest::newRow("NUL in the login") << "Нулев" << withNul("ab", "cd") << "pw" << none << ""
                                          << "ab" << false;
        QTest::newRow("NUL in the surname") << withNul("Ну", "лев") << "nul2"
                                            << "pw" << none << "Ну"
                                            << "" << false;
        // This row and those down to the no-break space put control, format or blank characters
        // where the rules must refuse them, each with a decoy where dropping or trimming the
        // character would land.
        QTest::newRow("tab in the surname") << "Иванов\tПетров"
                                            << "tab"
                                            << "pw" << none << ""
                                            << "" << false;
        QTest::newRow("line break in the login") << "Иванов"
                                                 << "ivan\npetrov"
                                                 << "pw" << none << ""
                                                 << "" << false;
        QTest::newRow("bell in the login") << "Иванов"
                                           << "ivan\a"
                                           << "pw" << none << ""
                                           << "ivan" << false;
        QTest::newRow("C1 control in the surname") << QString("Иванов") + QChar(0x85) << "nel"
                                                   << "pw" << none << ""
                                                   << "" << false;
        QTest::newRow("right-to-left override in the surname") << QString("Иванов") + QChar(0x202E) << "rlo"
                                                               << "pw" << none << ""
                                                               << "" << false;
        QTest::newRow("zero-width space in the login") << "Иванов" << QString("iv") + QChar(0x200B) + "an"
                                                       << "pw" << none << ""
                                                       << "ivan" << false;
        QTest::newRow("byte order mark in the login") << "Иванов" << QString(QChar(0xFEFF)) + "ivan"
                                                      << "pw" << none << ""
                                                      << "" << false;
        QTest::newRow("soft hyphen in the surname") << QString("Ива") + QChar(0xAD) + "нов"
                                                    << "shy"
                                                    << "pw" << none << "Иванов"
                                                    << "" << false;
        QTest::newRow("blank at the start of the login") << "Иванов"
                                                         << " ivan"
                                                         << "pw" << none << ""
                                                         << "" << false;
        QTest::newRow("blank at the end of the login") << "Иванов"
                                                       << "ivan "
                                                       << "pw" << none << ""
                                                       << "ivan" << false;
        QTest::newRow("no-break space at the end of the login")
            << "Иванов" << QString("ivan") + QChar(0xA0) << "pw" << none << ""
            << "" << false;
        // Inner blanks survive: the decoys hold a single blank or none, and the password " pw "
        // must not match "pw", so no trimming happens.
        QTest::newRow("blanks inside are kept") << "Иванов  Петров"
                                                << "ivan petrov"
                                                << " pw " << QStringList { "pw" } << "Иванов Петров"
                                                << "ivanpetrov" << true;
        // A lone surrogate is not a whole character, and the rules must refuse it.
        QTest::newRow("lone surrogate in the password") << "Суррогатов"
                                                        << "surrogate" << QString(QChar(0xD800)) << none << ""
                                                        << "" << false;
        // Emoji lie outside the Basic Multilingual Plane, stored as surrogate pairs; the decoys
        // hold a neighbouring emoji.
        QTest::newRow("emoji") << "Смайликов 😀"
                               << "😀😀"
                               << "🔑" << QStringList { "🗝" } << "Смайликов 😁"
                               << "😁😁" << true;
        // A family is three emoji held together by zero-width joiners, which are format characters.
        const QString joiner(QChar(0x200D));
        // The joiners make the login refused, while the password accepts them and the same emoji
        // without joiners must not sign in.
        const QString family = QString("👨") + joiner + "👩" + joiner + "👧";
        QTest::newRow("emoji joined in the login") << "Семьёв" << family << "pw" << none << ""
                                                   << "👨👩👧" << false;
        QTest::newRow("emoji joined in the password") << "Семьёв"
                                                      << "family" << family << QStringList { "👨👩👧" } << ""
                                                      << "" << true;
        // Ё and Е must stay distinct in every field, and "ёлка" must fail: passwords compare
        // case-sensitively while logins do not.
        QTest::newRow("Cyrillic with yo") << "Ёлкин-Щёголев"
                                          << "ёжик"
                                          << "Ёлка" << QStringList { "Елка", "ёлка" } << "Елкин-Щеголев"
                                          << "ежик" << true;
        QString longLogin;
        QString longPassword;
        // The login cycles a to z, and the password cycles 32 code points from U+0430.
        for (int i = 0; i < 100000; ++i) {
            longLogin += QChar('a' + i % 26);
            longPassword += QChar(0x0430 + i % 32);
        }
        // Each wrong value is the true text less its last character, so a comparison of prefixes
        // or cut texts would match the password, decoy login or decoy surname.
        QTest::newRow("100 000 characters") << QString(100000, QChar(0x0451)) << longLogin << longPassword
                                            << QStringList { longPassword.chopped(1) }
                                            << QString(99999, QChar(0x0451)) << longLogin.chopped(1) << true;
    }
    void hostileTexts()
    {
        QFETCH(QString, surname);
        QFETCH(QString, login);
        QFETCH(QString, password);
        QFETCH(QStringList, wrongPasswords);
        QFETCH(QString, decoySurname);
        QFETCH(QString, decoyLogin);
        QFETCH(bool, added);

        ProgramFolderFixture folder;
        folder.makeUsers();
        // A decoy always exists with the password "decoy", so the count before registering is 1.
        folder.addAccount(decoySurname.isEmpty() ? "Подставной" : decoySurname, "Физика", "1",
            decoyLogin.isEmpty() ? "decoy" : decoyLogin, "decoy");
        QueryComponent query;
        query.setConnectionString(ConnectionString::forUsers());
        AccountStore store(query);
        // A raw check that a table named users still exists, which a text run as a drop statement
        // would remove.
        const auto tableIsThere = [&] {
            return folder
                       .scalar("User.mdb",
                           "select count(*) from sqlite_master where type = 'table' and name = 'users'")
                       .toInt()
                == 1;
        };

        // Nothing matches before the account is there, the decoy least of all.
        QVERIFY(!store.loginTaken(login));
        // The sign-in, surname count and search run before registering, so a hit here could only
        // come from the decoy.
        QCOMPARE(store.signInCount(login, password), 0);
        QCOMPARE(store.countSurname(surname), 0);
        QVERIFY(store.searchSurname(surname, 10).isEmpty());

        // The password also goes in as speciality and course, so the same text passes through
        // those columns too; they are read back below.
        const AccountStore::Registration r
            = store.registerAccount(surname, password, password, login, password);
        QVERIFY(tableIsThere());
        // A refused account leaves nothing: the count stays at the decoy's 1, and neither the
        // login nor the surname is found.
        if (!added) {
            QCOMPARE(r, AccountStore::Registration::Refused);
            QCOMPARE(store.count(), 1);
            QVERIFY(!store.loginTaken(login));
            QCOMPARE(store.countSurname(surname), 0);
            return;
        }
        QCOMPARE(r, AccountStore::Registration::Added);
        QCOMPARE(store.count(), 2);

        // Login lookups and sign-in ignore case, so the upper-cased login must also match.
        QVERIFY(store.loginTaken(login));
        QVERIFY(store.loginTaken(login.toUpper()));
        QCOMPARE(store.signInCount(login, password), 1);
        QCOMPARE(store.signInCount(login.toUpper(), password), 1);
        // Each wrong password must fail, and only the first 40 characters go into the message so
        // the 100 000 character row stays readable.
        for (const QString& wrong : wrongPasswords + QStringList { password + "x" })
            QVERIFY2(store.signInCount(login, wrong) == 0, qPrintable(wrong.left(40)));

        QCOMPARE(store.countSurname(surname), 1);
        // Surname counting also ignores case.
        QCOMPARE(store.countSurname(surname.toUpper()), 1);
        // Exactly one hit within a limit of 10 shows the decoy is not matched, and each field must
        // come back exactly as typed.
        const QVector<Account> found = store.searchSurname(surname, 10);
        QCOMPARE(found.size(), 1);
        QCOMPARE(found[0].surname, surname);
        QCOMPARE(found[0].login, login);
        QCOMPARE(found[0].speciality, password);
        QCOMPARE(found[0].course, password);
        // The same texts read beside the program.
        QCOMPARE(folder.scalar("User.mdb", "select fam from users where id = ?", { found[0].id }).toString(),
            surname);
        QCOMPARE(folder.scalar("User.mdb", "select log from users where id = ?", { found[0].id }).toString(),
            login);

        // A result reaches this account alone.
        store.storeResult(login, 7, "03.03.2025");
        QCOMPARE(folder.rows("User.mdb", "select id from users where bal is not null"),
            (QList<QVariantList> { { found[0].id } }));
        // Storing the result must not have dropped the table, and the file must still pass
        // sqlite's integrity check.
        QVERIFY(tableIsThere());
        QCOMPARE(folder.scalar("User.mdb", "pragma integrity_check").toString(), QStringLiteral("ok"));
    }

    // A folder the program may not write in: as root every file is writable, so the worker runs as
    // nobody. The message says what to do, and doing it is enough.
    void folderWithoutWriteAccess()
    {
        QStringList asOther;
        // As root, permission bits do not stop writes, so setpriv switches to nobody and nogroup
        // and clears the other groups. As any other user asOther stays empty, and the 0555 folder
        // already stops the worker.
        if (geteuid() == 0) {
            const QString setpriv = QStandardPaths::findExecutable("setpriv");
            if (setpriv.isEmpty() || !getpwnam("nobody"))
                QSKIP("running as root without setpriv or the user nobody: no user to lack write access");
            asOther = QStringList { setpriv, "--reuid=nobody", "--regid=nogroup", "--clear-groups" };
        }

        // Three files go into a folder whose name has blanks and Cyrillic letters, inside a
        // temporary directory that is removed when the test ends.
        ProgramFolderFixture source;
        source.makeReadyFolder();
        QTemporaryDir outer;
        QVERIFY(outer.isValid());
        const QString copy = outer.path() + "/Только для чтения/";
        QVERIFY(QDir().mkpath(copy));
        for (const char* name : { "User.mdb", "db1.mdb", "uchebnik.ini" })
            QVERIFY(QFile::copy(source.file(name), copy + name));
        // The worker itself where nobody may run it, whatever the build tree's modes.
        const QString worker = outer.path() + "/worker";
        QVERIFY(QFile::copy(kWorker, worker));
        // Wraps chmod with encodeName so the Cyrillic path reaches the system in local encoding;
        // it returns true on success.
        const auto mode = [](const QString& path, mode_t m) {
            return ::chmod(QFile::encodeName(path).constData(), m) == 0;
        };
        // The worker and outer folder are readable and runnable by anyone, and User.mdb is
        // writable by anyone. The folder at 0555 is then the only barrier: no new file, such as a
        // journal, can be created in it.
        QVERIFY(mode(worker, 0755));
        QVERIFY(mode(outer.path(), 0755));
        QVERIFY(mode(copy + "User.mdb", 0666));
        QVERIFY(mode(copy, 0555));
        // Puts write access back at exit so QTemporaryDir can delete the files inside; a folder
        // without it keeps its entries.
        auto restore = qScopeGuard([&] { mode(copy, 0755); });

        // The message must give the instruction the test expects, the file name, and the folder as
        // cleanPath writes it, without the trailing slash.
        const WorkerRun refused = runWorker({ "store", copy, "demo", "33", "04.04.2025" }, asOther, worker);
        QVERIFY2(refused.exitCode == 1, qPrintable(describe(refused)));
        QCOMPARE(refused.kind, int(DataError::Kind::ReadOnlyFolder));
        QVERIFY2(refused.message.contains("Разрешите запись в эту папку")
                && refused.message.contains("User.mdb") && refused.message.contains(QDir::cleanPath(copy)),
            qPrintable(refused.message));
        // No score for demo and no journal: the refused store changed nothing.
        QVERIFY(readScalar(copy + "User.mdb", "select bal from users where log = 'demo'").isNull());
        QVERIFY(!QFile::exists(copy + "User.mdb-journal"));

        // Writing allowed, as the message asks: the same store goes through.
        QVERIFY(mode(copy, 0777));
        // The same store again must print only "stored", and the raw read then finds 33.
        const WorkerRun stored = runWorker({ "store", copy, "demo", "33", "04.04.2025" }, asOther, worker);
        QVERIFY2(
            stored.exitCode == 0 && stored.lines == QStringList { "stored" }, qPrintable(describe(stored)));
        QCOMPARE(readScalar(copy + "User.mdb", "select bal from users where log = 'demo'").toString(),
            QStringLiteral("33"));
    }
};

// The macro supplies main for this class; the moc include is needed because the Q_OBJECT class is
// defined in this .cpp file.
UCHEBNIK_CORE_TEST_MAIN(TestReliability)
#include "tst_reliability.moc"

// uchebnik-server run as an administrator runs it, each case on a fresh database of the test cluster.
#include "core/accounts/passwordhash.h"
#include "core/classroom/storesettings.h"
#include "core/testing/bankfile.h"
#include "support/coremain.h"
#include "support/pgserver.h"
#include "support/programfolderfixture.h"

#include <QDir>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

namespace {
// Everything the ini form treats specially: the section must still give it back as it is.
const QString kStudentPassword = QStringLiteral("st;ud\"en,t = #1\\x");
// Written to its file with a plain "\n" while the student's has "\r\n", so both kinds of line end
// are covered.
const QString kTeacherPassword = QStringLiteral("teacher-pass");

// Whatever a command could have created or changed in the database and in the cluster's roles of
// this case: two equal states mean that the command changed nothing.
QString state(PgDatabase& db)
{
    // Joins into one sorted, newline-separated text the ACL of each non-system schema, of each
    // relation and function in uchebnik (with an md5 of each function's source), each extension,
    // the password of each role whose name starts with the database's name, and the database's own
    // ACL; sorting keeps the text independent of catalog order.
    QString text
        = db.scalar(
                "select string_agg(x, E'\\n' order by x) from ("
                " select 'schema ' || nspname || ' ' || coalesce(nspacl::text, '') from pg_namespace"
                "  where nspname not like 'pg\\_%' and nspname <> 'information_schema'"
                " union all select 'relation ' || c.oid::regclass::text || ' ' || coalesce(c.relacl::text, '')"
                "  from pg_class c join pg_namespace n on n.oid = c.relnamespace where n.nspname = 'uchebnik'"
                " union all select 'function ' || p.oid::regprocedure::text || ' ' || coalesce(p.proacl::text, '')"
                "  || ' ' || md5(p.prosrc) from pg_proc p join pg_namespace n on n.oid = p.pronamespace"
                "  where n.nspname = 'uchebnik'"
                " union all select 'extension ' || extname from pg_extension"
                " union all select 'role ' || rolname || ' ' || coalesce(rolpassword, '') from pg_authid"
                "  where starts_with(rolname, ?)"
                " union all select 'database ' || coalesce(datacl::text, '') from pg_database"
                "  where datname = current_database()) s(x)",
                { db.name() })
              .toString();
    // Table data is added only once the schema exists, so the same function works before and after
    // init; each table becomes an md5 of its rows in sorted text form, or '' when the table is
    // empty, since string_agg gives null over no rows.
    if (db.scalar("select to_regclass('uchebnik.meta') is not null").toBool()) {
        // Only these five tables have their rows compared; any other table of uchebnik shows up
        // only through its relation line above.
        for (const char* table : { "meta", "accounts", "questions", "test_settings", "attempts" })
            text += QStringLiteral("\n%1 ").arg(table)
                + db.scalar(
                        QStringLiteral("select coalesce(md5(string_agg(t::text, '|' order by t::text)), '') "
                                       "from uchebnik.%1 t")
                            .arg(table))
                      .toString();
    }
    return text;
}

// Joins the folder named by UCHEBNIK_PROGRAM_DIR and the file name with '/'.
QString programFile(const QString& name)
{
    return qEnvironmentVariable("UCHEBNIK_PROGRAM_DIR") + QLatin1Char('/') + name;
}

// The questions of the server's bank as (text, options, answer, page, explanation), in their order.
QList<QVariantList> serverBank(PgDatabase& db)
{
    // Ordered by id, so comparing with asRows() also checks that the questions kept their order.
    return db.rows("select vopros, var, otvet, page, explanation from uchebnik.questions order by id");
}

// Rows as text, a null shown as such, so that a null compares with a null whatever its type.
QList<QStringList> texts(const QList<QVariantList>& rows)
{
    QList<QStringList> result;
    for (const QVariantList& row : rows) {
        QStringList line;
        // A null becomes the text "NULL", so an expected "NULL" matches a null bal or dat whatever
        // QVariant type the driver gives it.
        for (const QVariant& value : row)
            line.append(value.isNull() ? QStringLiteral("NULL") : value.toString());
        result.append(line);
    }
    return result;
}

// Produces the same five columns in the same order as serverBank(), so one QCOMPARE checks text,
// options, answer, page and explanation together.
QList<QVariantList> asRows(const QVector<Question>& questions)
{
    QList<QVariantList> rows;
    for (const Question& q : questions)
        rows.append({ q.text, q.options, q.answer, q.page, q.explanation });
    return rows;
}
}

// Each case makes its own PgDatabase, so cases share no schema or roles; only m_dir and the
// password files written in initTestCase are shared.
class TestServerTool : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

    // Writes into m_dir, replacing any file of that name, and returns the path; a failed or short
    // write ends the whole run with qFatal rather than letting a case go on with a partial file.
    QString write(const QString& name, const QByteArray& bytes) const
    {
        const QString path = m_dir.filePath(name);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            qFatal("cannot write %s", qPrintable(path));
        return path;
    }

    // init with the roles of this case and their passwords from files, as a script would run it.
    QStringList initArgs(const PgDatabase& db) const
    {
        // The same arguments in every case; the password files are the ones written in
        // initTestCase, which must therefore run first.
        return { "init", "--student-role", db.roleName("student"), "--teacher-role", db.roleName("teacher"),
            "--student-password-file", m_dir.filePath("student.pw"), "--teacher-password-file",
            m_dir.filePath("teacher.pw") };
    }

    static int currentVersion(PgDatabase& db)
    {
        // Read both to check the version named in init's output and to move the stored version
        // down or up in upgradeOnlyWhenAskedAndKeepsRows.
        return db.scalar("select version from uchebnik.meta").toInt();
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // A Windows editor's line end after the password is not part of it.
        write("student.pw", kStudentPassword.toUtf8() + "\r\n");
        // initPrintsAWorkingSection later expects the password read back to equal kStudentPassword
        // exactly, so the "\r\n" after it must not become part of it.
        write("teacher.pw", kTeacherPassword.toUtf8() + "\n");
    }

    // The section printed by init is all a student computer needs: its values connect as the student
    // role over TLS, and sign_in answers.
    void initPrintsAWorkingSection()
    {
        PgDatabase db;
        // Here init runs with the TCP environment; the host and port read back from its section
        // below must equal the cluster's.
        const ToolRun r = runServerTool(initArgs(db), db.tcpEnvironment());
        QVERIFY2(r.exitCode == 0, qPrintable(r.out + r.err));
        // The version in the message is compared with the one currentVersion() reads from
        // uchebnik.meta, so the output and the table must agree.
        QVERIFY2(r.out.contains(QStringLiteral("создана схема uchebnik версии %1").arg(currentVersion(db))),
            qPrintable(r.out));
        QVERIFY2(r.out.contains("создана роль " + db.roleName("student")), qPrintable(r.out));
        QVERIFY2(r.out.contains("создана роль " + db.roleName("teacher")), qPrintable(r.out));

        // The bank of the program folder, in its order, with pages and explanations.
        const QVector<Question> bank = BankFile::read(programFile("db1.mdb"));
        // With no --bank given, the server's bank must match the program folder's db1.mdb in
        // count, in first text and answer, and must have at least one question with a page above
        // 0.
        QVERIFY(!bank.isEmpty());
        QCOMPARE(serverBank(db).size(), bank.size());
        QCOMPARE(db.rows("select vopros, otvet from uchebnik.questions order by id").first(),
            (QVariantList { bank.first().text, bank.first().answer }));
        QVERIFY(db.scalar("select count(*) from uchebnik.questions where page > 0").toInt() > 0);

        // Everything from "[Store]" on is taken as the ini section and the report before it is
        // dropped; the section is written to a file and read back with StoreSettings::read.
        const qsizetype at = r.out.indexOf("[Store]");
        QVERIFY2(at >= 0, qPrintable(r.out));
        const QString ini = write("uchebnik.ini", r.out.mid(at).toUtf8());
        const StoreSettings s = StoreSettings::read(ini);
        QCOMPARE(s.host, PgCluster::get().host);
        QCOMPARE(s.port, PgCluster::get().port);
        QCOMPARE(s.database, db.name());
        QCOMPARE(s.user, db.roleName("student"));
        // The student password with ';', '"', ',', '=', '#' and '\' must come back unchanged, and
        // without the "\r\n" of its file.
        QCOMPARE(s.password, kStudentPassword);
        QCOMPARE(s.sslMode, QStringLiteral("require"));

        QSqlDatabase student = db.connect(s.user, s.password, s.sslMode, s.host, s.port);
        QVERIFY2(student.isOpen(), qPrintable(student.lastError().text()));
        QSqlQuery q(student);
        // One query calls sign_in for a login that does not exist, expecting false, and reads this
        // backend's row of pg_stat_ssl, expecting ssl to be true.
        QVERIFY2(
            q.exec(
                "select uchebnik.sign_in('никто', 'x'), ssl from pg_stat_ssl where pid = pg_backend_pid()"),
            qPrintable(q.lastError().text()));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toBool(), false);
        QCOMPARE(q.value(1).toBool(), true);
        // The certificate of the run is what a client checking the server would trust.
        QVERIFY(db.connect(s.user, s.password, "verify-full", s.host, s.port).isOpen());
        // The teacher connection relies on connect's defaults for the SSL mode, host and port.
        QVERIFY(db.connect(db.roleName("teacher"), kTeacherPassword).isOpen());
        // The passwords are really checked.
        QVERIFY(!db.connect(s.user, s.password + "x").isOpen());
        // The student password does not open the teacher role.
        QVERIFY(!db.connect(db.roleName("teacher"), kStudentPassword).isOpen());

        // status must report the bank's size and no accounts, since init creates none.
        const ToolRun status = runServerTool({ "status" }, db.socketEnvironment());
        QCOMPARE(status.exitCode, 0);
        QVERIFY2(status.out.contains(QStringLiteral("Вопросов в банке: %1").arg(bank.size())),
            qPrintable(status.out));
        QVERIFY2(status.out.contains("Учётных записей: 0"), qPrintable(status.out));
    }

    // A second init reports that nothing changed, points to load-bank, and leaves state()
    // identical, although --bank names another file.
    void initTwiceChangesNothing()
    {
        PgDatabase db;
        const ToolRun first = runServerTool(initArgs(db), db.socketEnvironment());
        QVERIFY2(first.exitCode == 0, qPrintable(first.err));
        const QString before = state(db);
        // Another bank named the second time does not replace the one loaded.
        const QString other = write("other.txt", "Вопрос: Один?\nОтвет: 1\n");
        const ToolRun second = runServerTool(initArgs(db) << "--bank" << other, db.socketEnvironment());
        QVERIFY2(second.exitCode == 0, qPrintable(second.err));
        QVERIFY2(second.out.contains("Ничего не изменено"), qPrintable(second.out));
        QVERIFY2(!second.out.contains("Сделано"), qPrintable(second.out));
        // The output names load-bank, the command that replaces the bank, since init with --bank
        // does not.
        QVERIFY2(second.out.contains("load-bank"), qPrintable(second.out));
        QCOMPARE(state(db), before);
    }

    // A refused init leaves the database and the cluster's roles exactly as they were.
    void refusedInitCreatesNothing_data()
    {
        // For each pair, the option's value in initArgs is replaced; an empty value removes both
        // the option and its value.
        QTest::addColumn<QStringList>("replace"); // pairs of an option and its new value; "" drops it
        QTest::addColumn<QStringList>("extra");
        QTest::addColumn<QString>("connection");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("error");
        const QStringList none;
        // clang-format off
        QTest::newRow("unknown option") << none << QStringList { "--frobnicate" } << "socket" << 2 << "нет параметра --frobnicate";
        QTest::newRow("option without its value") << none << QStringList { "--bank" } << "socket" << 2 << "после --bank нужно значение";
        QTest::newRow("a file where none goes") << none << QStringList { "db1.mdb" } << "socket" << 2 << "не принимает файлов";
        // The name carries quotes and a statement; it must be refused as a name with exit 2, and
        // state() then shows that no table or role appeared.
        QTest::newRow("role name that is not a name") << QStringList { "--student-role", "x\"; drop table t; \"" } << none << "socket" << 2 << "не годится";
        // "<student>" is replaced in the case by the student role's name, so both options name one
        // role.
        QTest::newRow("one role for both") << QStringList { "--teacher-role", "<student>" } << none << "socket" << 2 << "разные роли";
        // 70000 is above the highest TCP port, 65535.
        QTest::newRow("port out of range") << none << QStringList { "--port", "70000" } << "socket" << 2 << "--port";
        QTest::newRow("password file missing") << QStringList { "--student-password-file", "/nonexistent/pw" } << none << "socket" << 1 << "/nonexistent/pw";
        // The empty value drops --teacher-password-file entirely; with no terminal to ask on, init
        // fails naming that option.
        QTest::newRow("no password and no terminal") << QStringList { "--teacher-password-file", "" } << none << "socket" << 1 << "--teacher-password-file";
        // "<cyrillic>" becomes the path of a file holding a Cyrillic password, written by the case
        // itself.
        QTest::newRow("password not in ASCII") << QStringList { "--student-password-file", "<cyrillic>" } << none << "socket" << 1 << "латинские";
        QTest::newRow("bank file missing") << none << QStringList { "--bank", "/nonexistent/db1.mdb" } << "socket" << 1 << "/nonexistent/db1.mdb";
        // The connection column picks one of the environments set up in the case instead of an
        // argument.
        QTest::newRow("unreachable server") << none << none << "wrong port" << 1 << "не удалось подключиться";
        QTest::newRow("wrong password") << none << none << "wrong password" << 1 << "не удалось подключиться";
        QTest::newRow("user without rights") << none << none << "plain role" << 1 << "недостаточно прав";
        // clang-format on
    }
    void refusedInitCreatesNothing()
    {
        QFETCH(QStringList, replace);
        QFETCH(QStringList, extra);
        QFETCH(QString, connection);
        QFETCH(int, exitCode);
        QFETCH(QString, error);

        PgDatabase db;
        QStringList args = initArgs(db);
        // i + 1 < size walks whole pairs only; an odd last element would be ignored.
        for (int i = 0; i + 1 < replace.size(); i += 2) {
            // indexOf expects the option to be in initArgs; each row names one that is.
            const qsizetype at = args.indexOf(replace.at(i));
            QString value = replace.at(i + 1);
            value.replace("<student>", db.roleName("student"));
            // cyrillic.pw is written on every pass, whether or not the value holds "<cyrillic>".
            value.replace("<cyrillic>", write("cyrillic.pw", "пароль\n"));
            if (value.isEmpty())
                args.remove(at, 2);
            else
                args[at + 1] = value;
        }
        // The extra arguments are appended after all of init's own.
        args += extra;
        // The socket environment by default; the three special rows switch to TCP and then
        // override one setting: port 1, a wrong password, or a new login role that has no rights.
        QProcessEnvironment env = db.socketEnvironment();
        if (connection == "wrong port") {
            env = db.tcpEnvironment();
            env.insert("PGPORT", "1");
        } else if (connection == "wrong password") {
            env = db.tcpEnvironment();
            env.insert("PGPASSWORD", "not-the-password");
        } else if (connection == "plain role") {
            // The plain role is created before state() is taken, so it belongs to "before" and is
            // not counted against init.
            db.exec(QStringLiteral("create role %1 login password 'plain-pass'").arg(db.roleName("plain")));
            env = db.tcpEnvironment();
            env.insert("PGUSER", db.roleName("plain"));
            env.insert("PGPASSWORD", "plain-pass");
        }
        const QString before = state(db);

        const ToolRun r = runServerTool(args, env);
        QCOMPARE(r.exitCode, exitCode);
        QVERIFY2(r.err.contains(error), qPrintable(r.err));
        // The whole state, roles and table rows included, must match what it was before the
        // refused command.
        QCOMPARE(state(db), before);
    }

    // An older schema is left alone until the administrator asks for the upgrade, which keeps every
    // row and puts the rights back on functions made anew.
    void upgradeOnlyWhenAskedAndKeepsRows()
    {
        PgDatabase db;
        QCOMPARE(runServerTool(initArgs(db), db.socketEnvironment()).exitCode, 0);
        const int version = currentVersion(db);
        // An account and changed test settings are added so the upgrade can be shown to keep them.
        db.exec("insert into uchebnik.accounts(fam, spec, kurs, log, pass, bal, dat) "
                "values('Иванов', 'Информатика', '3', 'ivanov', ?, 77, '01.09.2024')",
            { PasswordHash::make("pw") });
        db.exec("update uchebnik.test_settings set questions = 25, minutes = 30");
        // Dropping abandon and lowering the version by one makes the schema look one version older
        // with a function missing; the upgrade must make the function again and grant it.
        db.exec("drop function uchebnik.abandon(bigint, text)");
        db.exec("update uchebnik.meta set version = version - 1");
        const QString before = state(db);

        // A plain init on the older schema exits 1 and names init --upgrade; another command,
        // set-test, also exits 1 pointing to --upgrade; both leave state() unchanged.
        const ToolRun refused = runServerTool(initArgs(db), db.socketEnvironment());
        QCOMPARE(refused.exitCode, 1);
        QVERIFY2(refused.err.contains("init --upgrade"), qPrintable(refused.err));
        QCOMPARE(state(db), before);
        const ToolRun other = runServerTool({ "set-test", "--minutes", "5" }, db.socketEnvironment());
        QCOMPARE(other.exitCode, 1);
        QVERIFY2(other.err.contains("--upgrade"), qPrintable(other.err));
        QCOMPARE(state(db), before);

        const ToolRun upgraded = runServerTool(initArgs(db) << "--upgrade", db.socketEnvironment());
        QVERIFY2(upgraded.exitCode == 0, qPrintable(upgraded.err));
        QVERIFY2(upgraded.out.contains(
                     QStringLiteral("обновлена с версии %1 до %2").arg(version - 1).arg(version)),
            qPrintable(upgraded.out));
        QCOMPARE(currentVersion(db), version);
        // texts() compares by text, so bal 77 matches "77" and dat matches its string whatever the
        // columns' types.
        QCOMPARE(texts(db.rows("select fam, log, bal, dat from uchebnik.accounts")),
            (QList<QStringList> { { "Иванов", "ivanov", "77", "01.09.2024" } }));
        QCOMPARE(texts(db.rows("select questions, minutes from uchebnik.test_settings")),
            (QList<QStringList> { { "25", "30" } }));
        const QString abandon = "'uchebnik.abandon(bigint, text)'";
        // The remade function must be executable by the student role, not by the teacher role, and
        // not granted to PUBLIC (grantee 0).
        QVERIFY(db.scalar(QStringLiteral("select has_function_privilege(?, %1, 'execute')").arg(abandon),
                      { db.roleName("student") })
                    .toBool());
        QVERIFY(!db.scalar(QStringLiteral("select has_function_privilege(?, %1, 'execute')").arg(abandon),
                       { db.roleName("teacher") })
                     .toBool());
        QVERIFY(!db.scalar(QStringLiteral(
                               "select exists(select 1 from aclexplode((select proacl from pg_proc where "
                               "oid = %1::regprocedure)) where grantee = 0)")
                               .arg(abandon))
                     .toBool());

        // A schema newer than the command is never touched.
        db.exec("update uchebnik.meta set version = version + 1");
        // After the upgrade the version is current, so adding one makes it newer than the tool;
        // both init --upgrade and status must then exit 1 and leave state() as it is.
        const QString newer = state(db);
        for (const QStringList& args : { initArgs(db) << "--upgrade", QStringList { "status" } }) {
            const ToolRun r = runServerTool(args, db.socketEnvironment());
            QCOMPARE(r.exitCode, 1);
            QVERIFY2(r.err.contains("новее этой программы"), qPrintable(r.err));
        }
        QCOMPARE(state(db), newer);
    }

    // The bank from the program's own source text or from a db1.mdb holding the same questions.
    void loadBankReplacesTheBank_data()
    {
        QTest::addColumn<QString>("suffix");
        QTest::newRow("bank source") << "txt";
        QTest::newRow("db1.mdb") << "mdb";
    }
    void loadBankReplacesTheBank()
    {
        QFETCH(QString, suffix);
        // 500 copies of a 22-character phrase give 11000 characters, cut to 10000; the QCOMPARE
        // confirms that length.
        const QString longText = QString("Очень длинный вопрос. ").repeated(500).left(10000);
        QCOMPARE(longText.size(), 10000);
        // The expected bank: a 10000-character text, a text with a backslash, quotes, '%' and '_',
        // and a question with options, an explanation and the 14 that the text form gives with its
        // "# Тема 14" line.
        const QVector<Question> bank {
            { longText, {}, "8" },
            { "Back\\slash, \"quotes\" and 100% of _ wildcards?", {}, "1" },
            { "Что выбрал д'Артаньян: «алгоритм» или 'программу'?", "A) Алгоритм\nB) Программу", "B", 0, 14,
                "Потому что д'Артаньян — программист" },
        };
        QString path;
        if (suffix == "txt") {
            // The text form of the same three questions; the "# Тема 14" line before the third
            // stands for the number the mdb form keeps in the Question itself.
            path = write("bank.txt",
                "Вопрос: " + longText.toUtf8() + "\nОтвет: 8\n\n"
                    + "Вопрос: Back\\slash, \"quotes\" and 100% of _ wildcards?\nОтвет: 1\n\n"
                    + "# Тема 14\nВопрос: Что выбрал д'Артаньян: «алгоритм» или 'программу'?\nA) Алгоритм\n"
                      "B) Программу\nОтвет: B\nПояснение: Потому что д'Артаньян — программист\n");
        } else {
            path = m_dir.filePath("bank.mdb");
            // m_dir is shared across rows and cases, so any earlier bank.mdb is removed before
            // BankFile::write.
            QFile::remove(path);
            BankFile::write(path, bank);
        }

        PgDatabase db;
        QCOMPARE(runServerTool(initArgs(db), db.socketEnvironment()).exitCode, 0);
        // The count left by init's default bank, needed for the message "было вопросов N, стало
        // 3".
        const int before = db.scalar("select count(*) from uchebnik.questions").toInt();
        const ToolRun r = runServerTool({ "load-bank", path }, db.socketEnvironment());
        QVERIFY2(r.exitCode == 0, qPrintable(r.err));
        QVERIFY2(r.out.contains(QStringLiteral("было вопросов %1, стало 3").arg(before)), qPrintable(r.out));
        QCOMPARE(serverBank(db), asRows(bank));
    }

    void failedLoadLeavesTheBank()
    {
        PgDatabase db;
        QCOMPARE(runServerTool(initArgs(db), db.socketEnvironment()).exitCode, 0);
        const QString before = state(db);
        const QString good = write("good.txt", "Вопрос: Один?\nОтвет: 1\n");
        // Each second file fails in its own way: a question with no answer line, a file with a
        // topic line, and a file that does not exist. The first file is valid, so the command must
        // reject the whole call rather than load part of it.
        const QString bad = write("bad.txt", "Вопрос: a\nA) x\n\nВопрос: b\nОтвет: 1\n");
        const QString page = write("page.txt", "# Тема 17\nВопрос: a\nОтвет: 1\n");
        for (const QString& second : { bad, page, m_dir.filePath("missing.mdb") }) {
            const ToolRun r = runServerTool({ "load-bank", good, second }, db.socketEnvironment());
            QCOMPARE(r.exitCode, 1);
            QVERIFY2(r.err.contains("Ничего не изменено"), qPrintable(r.err));
            QCOMPARE(state(db), before);
        }
        // load-bank with no file is a usage error, exit 2, not a failure of loading.
        const ToolRun none = runServerTool({ "load-bank" }, db.socketEnvironment());
        QCOMPARE(none.exitCode, 2);
    }

    // Every command but init needs the schema; on a bare database it says to run init and writes nothing.
    void commandsNeedTheSchema()
    {
        // No init is run here: the database stays bare.
        PgDatabase db;
        const QString bank = write("one.txt", "Вопрос: Один?\nОтвет: 1\n");
        // A real User.mdb is given to import-accounts, so the command can fail only because the
        // schema is missing.
        ProgramFolderFixture folder;
        folder.makeUsers();
        const QString before = state(db);
        for (const QStringList& args : { QStringList { "status" },
                 QStringList { "set-test", "--minutes", "5" }, QStringList { "load-bank", bank },
                 QStringList { "import-accounts", folder.file("User.mdb") } }) {
            const ToolRun r = runServerTool(args, db.socketEnvironment());
            QCOMPARE(r.exitCode, 1);
            QVERIFY2(r.err.contains("uchebnik-server init"), qPrintable(args.first() + ": " + r.err));
        }
        QCOMPARE(state(db), before);
    }

    // Two computers that ran alone: logins that differ only in letter case (Cyrillic too) are one
    // login; the account already on the server stays, the other is named; everything else comes over.
    void importAccountsMergesAndReports()
    {
        PgDatabase db;
        QCOMPARE(runServerTool(initArgs(db), db.socketEnvironment()).exitCode, 0);
        // An account already on the server, with no score or date; the second file's lower-case
        // "админ" must not replace it.
        db.exec("insert into uchebnik.accounts(fam, spec, kurs, log, pass, bal, dat) "
                "values('Администратор', '', '', 'Админ', ?, null, null)",
            { PasswordHash::make("admin") });

        ProgramFolderFixture folder;
        // The first file is built here and copied to first.mdb before makeUsers is called again to
        // build the second.
        folder.makeUsers();
        folder.addAccount("Иванов", "Информатика", "3", "Ёжик", "ёж-пароль", 35, "01.02.2024");
        folder.addAccount("Сидоров", "Математика", "2", "sid", "sid-pass");
        // A file of an older program: the password as it was typed.
        folder.exec("User.mdb",
            "insert into users(fam, spec, kurs, log, pass, bal, dat) values('Петров', 'Физика', '1', 'petya', "
            "'plain1', 20, '15.03.2023')");
        const QString first = m_dir.filePath("first.mdb");
        QFile::remove(first);
        QVERIFY(QFile::copy(folder.file("User.mdb"), first));
        // Read now, because the same User.mdb is remade for the second file.
        const QString ivanovHash
            = folder.scalar("User.mdb", "select pass from users where log = 'Ёжик'").toString();

        folder.makeUsers();
        // Three of the four logins here clash with one already present when case is ignored:
        // "ЁЖИК" with the first file's "Ёжик", "PETYA" with "petya", "админ" with the server's
        // "Админ".
        folder.addAccount("Другой", "История", "4", "ЁЖИК", "другой", 10, "02.02.2024");
        folder.addAccount("Smith", "English", "1", "PETYA", "smith");
        folder.addAccount("Самозванец", "", "", "админ", "x", 99, "03.03.2024");
        folder.addAccount("Новикова", "Химия", "5", "Нова", "нова-пароль", 42, "04.04.2024");
        const QString second = m_dir.filePath("second.mdb");
        QFile::remove(second);
        QVERIFY(QFile::copy(folder.file("User.mdb"), second));

        const ToolRun r = runServerTool({ "import-accounts", first, second }, db.socketEnvironment());
        QVERIFY2(r.exitCode == 0, qPrintable(r.err));
        // Seven accounts in the two files, four taken (the first file's three and "Нова");
        // "заменено хешами: 1" counts the one typed password turned into a hash.
        QVERIFY2(r.out.contains("Перенесено учётных записей: 4 из 7"), qPrintable(r.out));
        QVERIFY2(r.out.contains("заменено хешами: 1"), qPrintable(r.out));
        for (const char* left : { "second.mdb: логин «ЁЖИК» (Другой) — на сервере уже есть «Ёжик»",
                 "second.mdb: логин «PETYA» (Smith) — на сервере уже есть «petya»",
                 "second.mdb: логин «админ» (Самозванец) — на сервере уже есть «Админ»" })
            QVERIFY2(r.out.contains(QString::fromUtf8(left)),
                qPrintable(QString::fromUtf8(left) + "\n---\n" + r.out));

        // Ordered by id: the server's own account first, then the first file's accounts, then the
        // one from the second.
        QCOMPARE(texts(db.rows("select fam, spec, kurs, log, bal, dat from uchebnik.accounts order by id")),
            (QList<QStringList> { { "Администратор", "", "", "Админ", "NULL", "NULL" },
                { "Иванов", "Информатика", "3", "Ёжик", "35", "01.02.2024" },
                { "Сидоров", "Математика", "2", "sid", "NULL", "NULL" },
                { "Петров", "Физика", "1", "petya", "20", "15.03.2023" },
                { "Новикова", "Химия", "5", "Нова", "42", "04.04.2024" } }));
        // A hash comes over as it was; the typed password of the old file only as a hash.
        QCOMPARE(db.scalar("select pass from uchebnik.accounts where log = 'Ёжик'").toString(), ivanovHash);
        // The typed password of the old file must now be an argon2id hash that verifies against
        // it.
        const QString petya = db.scalar("select pass from uchebnik.accounts where log = 'petya'").toString();
        QVERIFY2(petya.startsWith("$argon2id$"), qPrintable(petya));
        QVERIFY(PasswordHash::verify(petya, "plain1"));

        // And the student computers sign in with them through the server's functions.
        QSqlDatabase student = db.connect(db.roleName("student"), kStudentPassword);
        QVERIFY2(student.isOpen(), qPrintable(student.lastError().text()));
        // Signs in as a student computer does: hash_settings gives the settings for the login, the
        // password is hashed locally with them, and only the hash goes to sign_in. Returns "yes",
        // "no" or the failing step's error.
        const auto signIn = [&](const QString& login, const QString& password) {
            QSqlQuery q(student);
            q.prepare("select uchebnik.hash_settings(?)");
            q.addBindValue(login);
            if (!q.exec() || !q.next())
                return QStringLiteral("hash_settings: ") + q.lastError().text();
            const QString hash = PasswordHash::withSettings(password, q.value(0).toString());
            q.prepare("select uchebnik.sign_in(?, ?)");
            q.addBindValue(login);
            q.addBindValue(hash);
            if (!q.exec() || !q.next())
                return QStringLiteral("sign_in: ") + q.lastError().text();
            return q.value(0).toBool() ? QStringLiteral("yes") : QStringLiteral("no");
        };
        // Logins match in any letter case; each kept account answers only to its own password, and
        // the refused duplicates' passwords do not sign in.
        QCOMPARE(signIn("ёжик", "ёж-пароль"), QStringLiteral("yes"));
        QCOMPARE(signIn("ЁЖИК", "другой"), QStringLiteral("no"));
        QCOMPARE(signIn("PETYA", "plain1"), QStringLiteral("yes"));
        QCOMPARE(signIn("petya", "smith"), QStringLiteral("no"));
        QCOMPARE(signIn("НОВА", "нова-пароль"), QStringLiteral("yes"));
        QCOMPARE(signIn("sid", "sid-pass"), QStringLiteral("yes"));

        // A file that is not one of accounts stops the command before anything is written.
        const QString before = state(db);
        // A text file named .mdb, given after a valid file, must stop the whole import with exit
        // 1, naming it and writing nothing.
        const QString notAccounts = write("notes.mdb", "просто текст");
        const ToolRun bad = runServerTool({ "import-accounts", first, notAccounts }, db.socketEnvironment());
        QCOMPARE(bad.exitCode, 1);
        QVERIFY2(bad.err.contains("notes.mdb"), qPrintable(bad.err));
        QCOMPARE(state(db), before);
    }

    void setTest_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QStringList>("settings"); // questions, minutes after it
        // clang-format off
        QTest::newRow("both") << QStringList { "--questions", "30", "--minutes", "20" } << 0 << QStringList { "30", "20" };
        // The "--minutes=15" form with '=' is accepted; questions keeps init's 40.
        QTest::newRow("minutes alone") << QStringList { "--minutes=15" } << 0 << QStringList { "40", "15" };
        QTest::newRow("the bounds") << QStringList { "--questions", "200", "--minutes", "300" } << 0 << QStringList { "200", "300" };
        QTest::newRow("no time limit, one question") << QStringList { "--questions", "1", "--minutes", "0" } << 0 << QStringList { "1", "0" };
        // Refused rows expect 40 and 0, what init leaves, so they also show that nothing was
        // written.
        QTest::newRow("no questions") << QStringList { "--questions", "0" } << 2 << QStringList { "40", "0" };
        // One bad value refuses the whole command, so the valid "--minutes 10" is not applied
        // either.
        QTest::newRow("too many questions") << QStringList { "--questions", "201", "--minutes", "10" } << 2 << QStringList { "40", "0" };
        QTest::newRow("too long") << QStringList { "--minutes", "301" } << 2 << QStringList { "40", "0" };
        QTest::newRow("negative") << QStringList { "--minutes", "-1" } << 2 << QStringList { "40", "0" };
        QTest::newRow("not a number") << QStringList { "--questions", "тридцать" } << 2 << QStringList { "40", "0" };
        QTest::newRow("nothing to set") << QStringList {} << 2 << QStringList { "40", "0" };
        // clang-format on
    }
    void setTest()
    {
        QFETCH(QStringList, args);
        QFETCH(int, exitCode);
        QFETCH(QStringList, settings);
        PgDatabase db;
        QCOMPARE(runServerTool(initArgs(db), db.socketEnvironment()).exitCode, 0);
        const ToolRun r = runServerTool(QStringList { "set-test" } + args, db.socketEnvironment());
        QVERIFY2(r.exitCode == exitCode, qPrintable(r.out + r.err));
        QCOMPARE(texts(db.rows("select questions, minutes from uchebnik.test_settings")),
            QList<QStringList> { settings });
        // Only on success: the tool's own output and then status must report the new number of
        // questions.
        if (exitCode == 0) {
            QVERIFY2(r.out.contains(QStringLiteral("вопросов %1").arg(settings.at(0))), qPrintable(r.out));
            const ToolRun status = runServerTool({ "status" }, db.socketEnvironment());
            QVERIFY2(status.out.contains(QStringLiteral("Тест: вопросов %1").arg(settings.at(0))),
                qPrintable(status.out));
        }
    }
};

UCHEBNIK_CORE_TEST_MAIN(TestServerTool)
#include "tst_servertool.moc"

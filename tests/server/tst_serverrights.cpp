// What the two roles that init makes may do on the server: each calls only its own functions and
// reaches no table, so a student computer never reads a right answer nor writes a score itself.
#include "core/accounts/passwordhash.h"
#include "support/coremain.h"
#include "support/pgserver.h"

#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <memory>

namespace {
// The student role's password, written to a file for init in initTestCase and used again by as()
// and the TLS rows; it must differ from kTeacherPassword, or the row "the teacher's password"
// could not fail.
const QString kStudentPassword = QStringLiteral("student-pass");
const QString kTeacherPassword = QStringLiteral("teacher-pass");

// The SQLSTATE of the statement, or "ok" when it ran.
QString outcome(QSqlDatabase db, const QString& sql)
{
    // The query is bound to the connection it is given, so the statement runs as whichever role
    // that connection signed in with, not as the administrator behind m_db.
    QSqlQuery query(db);
    // On failure the driver's native error code is returned, not the message text, so a data row
    // compares a stable code such as "42501" rather than wording that can vary.
    return query.exec(sql) ? QStringLiteral("ok") : query.lastError().nativeErrorCode();
}
}

// All rows run against one database that init sets up once in initTestCase, so each row must leave
// it as it found it; eachRoleOnlyItsOwn checks that after every statement.
class TestServerRights : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // Created in initTestCase and reset in cleanupTestCase; every helper dereferences it, so none
    // of them may run before initTestCase.
    std::unique_ptr<PgDatabase> m_db;

    // Any role other than "student" opens as the teacher role, so a misspelt role in the data
    // table would quietly test the teacher.
    QSqlDatabase as(const QString& role)
    {
        return role == "student" ? m_db->connect(m_db->roleName("student"), kStudentPassword)
                                 : m_db->connect(m_db->roleName("teacher"), kTeacherPassword);
    }

    // Every statement in both roles' tables, with what each role gets.
    static void statements()
    {
        // Each row names the role to connect as, the statement, and either "ok" or the SQLSTATE
        // that outcome() must return.
        QTest::addColumn<QString>("role");
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("expected");
        // clang-format off
        // A student: the right answers, the scores, the accounts and the teacher's functions are out of reach.
        QTest::newRow("student reads the right answers") << "student" << "select otvet from uchebnik.questions" << "42501";
        // The answers given in attempts are refused as well, so a student cannot read another
        // student's answers from the table either.
        QTest::newRow("student reads the answers of attempts") << "student" << "select otvet from uchebnik.attempt_answers" << "42501";
        QTest::newRow("student changes a score") << "student" << "update uchebnik.accounts set bal = 100" << "42501";
        QTest::newRow("student deletes an account") << "student" << "delete from uchebnik.accounts" << "42501";
        QTest::newRow("student reads the hashes") << "student" << "select pass from uchebnik.accounts" << "42501";
        QTest::newRow("student adds a question") << "student" << "insert into uchebnik.questions(id, vopros, otvet) values (999, 'q', 'A')" << "42501";
        QTest::newRow("student changes the settings") << "student" << "update uchebnik.test_settings set minutes = 300" << "42501";
        // uchebnik.accounts() with parentheses calls a function of the same name as the table; the
        // teacher may call it (see below) while the student may not.
        QTest::newRow("student lists the accounts") << "student" << "select * from uchebnik.accounts()" << "42501";
        QTest::newRow("student removes an account") << "student" << "select uchebnik.remove_account(1, 'demo')" << "42501";
        QTest::newRow("student reads attempts") << "student" << "select * from uchebnik.attempts_of(1)" << "42501";
        QTest::newRow("student reads answers") << "student" << "select * from uchebnik.answers_of(1)" << "42501";
        // The arguments are arbitrary: only the right to call the function is checked, not what it
        // returns.
        QTest::newRow("student calls a helper") << "student" << "select uchebnik.account_of('demo', 'x')" << "42501";
        QTest::newRow("student makes a table") << "student" << "create table uchebnik.mine(x integer)" << "42501";
        // What a student computer needs works.
        QTest::newRow("student signs in") << "student" << "select uchebnik.sign_in('demo', 'x')" << "ok";
        QTest::newRow("student asks for a login") << "student" << "select uchebnik.login_taken('demo')" << "ok";
        QTest::newRow("student asks for hash settings") << "student" << "select uchebnik.hash_settings('demo')" << "ok";
        // A teacher: the table of results through functions only, and nothing of a test.
        QTest::newRow("teacher starts a test") << "teacher" << "select * from uchebnik.start_test('demo', 'x')" << "42501";
        QTest::newRow("teacher signs in as a student") << "teacher" << "select uchebnik.sign_in('demo', 'x')" << "42501";
        // Attempt 1 need not exist; the call is refused on the right alone.
        QTest::newRow("teacher finishes a test") << "teacher" << "select * from uchebnik.finish(1, 'x', '{}', 0)" << "42501";
        QTest::newRow("teacher registers") << "teacher" << "select uchebnik.register('a', 'b', 'c', 'd', 'e')" << "42501";
        QTest::newRow("teacher reads the accounts table") << "teacher" << "select * from uchebnik.accounts" << "42501";
        QTest::newRow("teacher changes a score") << "teacher" << "update uchebnik.accounts set bal = 100" << "42501";
        QTest::newRow("teacher reads the questions") << "teacher" << "select * from uchebnik.questions" << "42501";
        // The teacher reaches accounts only through this function, never through the table of the
        // same name refused above.
        QTest::newRow("teacher lists the accounts") << "teacher" << "select * from uchebnik.accounts()" << "ok";
        QTest::newRow("teacher reads statistics") << "teacher" << "select * from uchebnik.question_statistics()" << "ok";
        // clang-format on
    }

private Q_SLOTS:
    void initTestCase()
    {
        // The database comes first, because the role names that init gets come from it.
        m_db = std::make_unique<PgDatabase>();
        QFile student(m_dir.filePath("student.pw"));
        QFile teacher(m_dir.filePath("teacher.pw"));
        // A write of zero bytes fails the check, so init never gets an empty password file; both
        // files live in m_dir and go with it.
        QVERIFY(student.open(QIODevice::WriteOnly) && student.write(kStudentPassword.toUtf8()) > 0);
        QVERIFY(teacher.open(QIODevice::WriteOnly) && teacher.write(kTeacherPassword.toUtf8()) > 0);
        // Closing flushes both files before the tool, a separate process, reads them.
        student.close();
        teacher.close();
        // init runs with the socket environment, as an administrator on the server itself would
        // run it.
        const ToolRun r
            = runServerTool({ "init", "--student-role", m_db->roleName("student"), "--teacher-role",
                                m_db->roleName("teacher"), "--student-password-file", student.fileName(),
                                "--teacher-password-file", teacher.fileName() },
                m_db->socketEnvironment());
        QVERIFY2(r.exitCode == 0, qPrintable(r.err));
        // One known account with a score of 5, inserted after init through the administrator's
        // connection; eachRoleOnlyItsOwn checks after every row that it is still exactly ("demo",
        // 5).
        m_db->exec(
            "insert into uchebnik.accounts(fam, spec, kurs, log, pass, bal) values('Демо', '', '', 'demo', ?, 5)",
            { PasswordHash::make("demo") });
    }
    // Destroys the PgDatabase at the end of the test case rather than together with the test
    // object.
    void cleanupTestCase() { m_db.reset(); }

    void eachRoleOnlyItsOwn_data() { statements(); }
    void eachRoleOnlyItsOwn()
    {
        QFETCH(QString, role);
        QFETCH(QString, sql);
        QFETCH(QString, expected);
        // Each row opens its own connection as its role.
        QSqlDatabase db = as(role);
        // A connection that fails to open is reported with the driver's text instead of letting
        // outcome() return an unrelated error code.
        QVERIFY2(db.isOpen(), qPrintable(db.lastError().text()));
        QCOMPARE(outcome(db, sql), expected);
        // Nothing that was refused left a trace.
        QCOMPARE(
            m_db->rows("select log, bal from uchebnik.accounts"), (QList<QVariantList> { { "demo", 5 } }));
        // The "create table uchebnik.mine" row must have left no table; pg_tables is read through
        // the administrator's connection.
        QCOMPARE(
            m_db->scalar(
                    "select count(*) from pg_tables where schemaname = 'uchebnik' and tablename = 'mine'")
                .toInt(),
            0);
    }

    // No role holds a right on a table, and PUBLIC holds none on anything of the schema.
    void noTableRightsAtAll()
    {
        // aclexplode gives one row per grant on each relation of the schema; grants that the owner
        // holds on its own relation are left out, so any row that remains is a right given to some
        // other role.
        QCOMPARE(
            m_db->scalar("select count(*) from pg_class c join pg_namespace n on n.oid = c.relnamespace, "
                         "aclexplode(c.relacl) a where n.nspname = 'uchebnik' and a.grantee <> c.relowner")
                .toInt(),
            0);
        // A function whose proacl is null has PostgreSQL's default rights, which let PUBLIC
        // execute it; grantee 0 in an exploded ACL is PUBLIC. Either case counts, and the count
        // must be 0.
        QCOMPARE(m_db->scalar("select count(*) from pg_proc p join pg_namespace n on n.oid = p.pronamespace "
                              "where n.nspname = 'uchebnik' and (p.proacl is null or exists(select 1 from "
                              "aclexplode(p.proacl) a where a.grantee = 0))")
                     .toInt(),
            0);
    }

    // The roles' passwords are really checked, and only over TLS.
    void wrongPasswordOrPlainConnectionRefused_data()
    {
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("sslMode");
        // Whether the connection is expected to open.
        QTest::addColumn<bool>("opens");
        QTest::newRow("right password") << kStudentPassword << "require" << true;
        // Differs from the right password only in the case of one letter, so a check that ignored
        // case would let it in.
        QTest::newRow("wrong password") << "student-pasS"
                                        << "require" << false;
        // The teacher's valid password does not open the student role: each role is checked
        // against its own password.
        QTest::newRow("the teacher's password") << kTeacherPassword << "require" << false;
        // The right password with TLS disabled is expected to fail.
        QTest::newRow("no TLS") << kStudentPassword << "disable" << false;
    }
    void wrongPasswordOrPlainConnectionRefused()
    {
        QFETCH(QString, password);
        QFETCH(QString, sslMode);
        QFETCH(bool, opens);
        // connect takes the SSL mode as its third argument; every other row asks for "require".
        QSqlDatabase db = m_db->connect(m_db->roleName("student"), password, sslMode);
        QCOMPARE(db.isOpen(), opens);
    }
};

UCHEBNIK_CORE_TEST_MAIN(TestServerRights)
#include "tst_serverrights.moc"

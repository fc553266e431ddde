/*
 * Builds a classroom for one test case on its own database. The constructor fills a program folder
 * with users, a bank and two password files, then runs the server tool's init against the case's
 * database over TCP. It keeps the [Store] section of init's output in memory and in the folder's
 * uchebnik.ini, and points the two query components at the users and bank connection strings. The
 * shared server accounts and the student and teacher connections are reset on construction and
 * again on destruction, so no case sees another case's sessions.
 */
#include "support/classroomfixture.h"

#include "core/classroom/serveraccounts.h"
#include "core/classroom/serverconnection.h"
#include "core/classroom/store.h"
#include "core/data/connectionstring.h"

#include <QTest>

ClassroomFixture::ClassroomFixture(const QVector<Question>& questions)
{
    folder.makeUsers();
    folder.makeBank(questions);
    folder.writeText(QStringLiteral("student.pw"), studentPassword().toUtf8());
    folder.writeText(QStringLiteral("teacher.pw"), teacherPassword().toUtf8());
    // init reads both passwords from files, not from its arguments; the TCP environment supplies
    // the superuser password and requires SSL.
    const ToolRun run
        = runServerTool({ "init", "--student-role", studentRole(), "--teacher-role", teacherRole(),
                            "--student-password-file", folder.file("student.pw"), "--teacher-password-file",
                            folder.file("teacher.pw"), "--bank", folder.file("db1.mdb") },
            db.tcpEnvironment());
    // A failed init ends the whole test run, since no case can work without the server side.
    if (run.exitCode != 0)
        qFatal("uchebnik-server init failed: %s", qPrintable(run.err));
    const qsizetype at = run.out.indexOf(QLatin1String("[Store]"));
    if (at < 0)
        qFatal("uchebnik-server init printed no [Store] section: %s", qPrintable(run.out));
    // Everything from the first "[Store]" to the end of standard output is kept, so any lines init
    // prints after the section go into the ini as well.
    m_section = run.out.mid(at).toUtf8();
    folder.writeText(QStringLiteral("uchebnik.ini"), m_section);
    users.setConnectionString(ConnectionString::forUsers());
    bank.setConnectionString(ConnectionString::forBank());
    // Nothing of an earlier case's server lingers in this run.
    ServerAccounts::forget();
    ServerConnection::student().close();
    ServerConnection::teacher().close();
}

ClassroomFixture::~ClassroomFixture()
{
    ServerConnection::student().close();
    ServerConnection::teacher().close();
    ServerAccounts::forget();
}

void ClassroomFixture::setTest(int questions, int minutes)
{
    // With no where clause, every row of test_settings takes the new values.
    db.exec(QStringLiteral("update uchebnik.test_settings set questions = ?, minutes = ?"),
        { questions, minutes });
}

bool ClassroomFixture::signInStudent()
{
    // The && short-circuits, so a registration the server refuses skips the sign-in; the sign-in
    // must count exactly one to succeed.
    return Store::studentAccounts(users)->registerAccount("Ким", "ИВТ", "2", "kim", "pw")
        == Accounts::Registration::Added
        && Store::studentAccounts(users)->signInCount("kim", "pw") == 1;
}

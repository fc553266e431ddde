#pragma once

#include "core/data/querycomponent.h"
#include "support/pgserver.h"
#include "support/programfolderfixture.h"

// A classroom on a fresh database of the test cluster: a program folder whose bank uchebnik-server init
// loads onto the server, with the student and teacher roles of this case, and the [Store] section the
// command printed written into the folder's uchebnik.ini, so that the program works on the server.
class ClassroomFixture
{
public:
    explicit ClassroomFixture(const QVector<Question>& questions = ProgramFolderFixture::numberedBank(60));
    ~ClassroomFixture();

    PgDatabase db;
    ProgramFolderFixture folder;
    QueryComponent users; // the folder's User.mdb, as the windows hold it
    QueryComponent bank; // the folder's db1.mdb

    // Registers the student "kim" with the password "pw" and signs in as the sign-in window does;
    // false when the server refused either.
    bool signInStudent();

    QString studentRole() const { return db.roleName(QStringLiteral("student")); }
    QString teacherRole() const { return db.roleName(QStringLiteral("teacher")); }
    static QString studentPassword() { return QStringLiteral("student-pw"); }
    static QString teacherPassword() { return QStringLiteral("teacher-pw"); }

    // The test's settings on the server.
    void setTest(int questions, int minutes);
    // The section as init printed it, for another program folder.
    QByteArray storeSection() const { return m_section; }

private:
    QByteArray m_section;
};

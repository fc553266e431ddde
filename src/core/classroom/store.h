#pragma once

#include "core/accounts/accounts.h"
#include "core/results/resultssource.h"
#include "core/testing/testrecord.h"

#include <memory>

class QueryComponent;

// The store chosen by uchebnik.ini at each action: the files of the program folder, or the classroom
// server of the section [Store].
namespace Store {
bool isServer();
// The accounts as a student's computer sees them; users is the window's query component of User.mdb.
std::unique_ptr<Accounts> studentAccounts(QueryComponent& users);
// The accounts as the teacher sees them: on a server, through the teacher's own role.
std::unique_ptr<Accounts> teacherAccounts(QueryComponent& users);
// Where the tester's tests come from and go to; bank and users are the tester's components of db1.mdb
// and User.mdb.
std::unique_ptr<TestRecord> testRecord(QueryComponent& bank, QueryComponent& users);
// The teacher's history and statistics; users and bank are the window's components of the two files.
std::unique_ptr<ResultsSource> results(QueryComponent& users, QueryComponent& bank);
// Signs the teacher in on the server with the role and password typed; false when it refuses them.
// Throws DataError when the server cannot be reached.
bool signInTeacher(const QString& role, const QString& password);
// Whether the teacher may read the results now: always on the files, after a sign-in on a server.
bool teacherSignedIn();
void signOutTeacher();
}

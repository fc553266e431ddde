#pragma once

#include "core/data/connections.h"

#include <QVariant>

#include <functional>
#include <initializer_list>
#include <utility>

class QueryComponent;

// Every statement of the program, in one table. Values typed by a user are always bound (":name").
// Equality of text ignores letter case (see casefold.h); nothing is trimmed.
namespace Queries {

struct Query
{
    const char* sql;
    Connections::Touches touches;
};

inline constexpr auto kTestColumns = "vopros,var,otvet";
// Accounts are named by SQLite's rowid, which is the id where that column exists: an older file with
// the seven designed columns only is listed and deleted as well.
inline constexpr auto kAccountColumns = "fam,spec,kurs,log,bal,dat";

inline constexpr Query Q1 { "select count(*) from test;", { "test", "" } };
// The rowid names the question in the stored answers; it is the id of the designed table and exists
// in any other, so the rows and their order are those of the designed statement.
inline constexpr Query Q2 { "select rowid,vopros,var,otvet from test;", { "test", kTestColumns } };
inline constexpr Query Q3 { "update users set bal = :bal, dat = :dat where casefold(log) = casefold(:log);",
    { "users", "bal,dat,log" } };
// The sign-in counts the rows of a login, then reads their passwords and checks the typed one
// against each.
inline constexpr Query Q4 { "select count(*) from users where casefold(log) = casefold(:log);",
    { "users", "log" } };
inline constexpr Query Q4Passwords { "select rowid, pass from users where casefold(log) = casefold(:log);",
    { "users", "log,pass" } };
// A password kept in the clear (an account added by hand) is replaced by its hash once it has matched.
inline constexpr Query Q4Rehash { "update users set pass = :hash where rowid = :row and pass = :old;",
    { "users", "pass" } };
inline constexpr Query Q5 { "select count(*) from users where casefold(log) = casefold(:log);",
    { "users", "log" } };
inline constexpr Query Q6 {
    "insert into users(fam, spec, kurs, log, pass) values(:fam, :spec, :kurs, :log, :pass);",
    { "users", "fam,spec,kurs,log,pass" }
};
inline constexpr Query Q7 { "select count(*) from users;", { "users", "" } };
// The listing carries the row's id instead of its password hash: the grid shows only a mask,
// and deletion needs to name exactly one account.
inline constexpr Query Q8 { "select rowid,fam,spec,kurs,log,bal,dat from users;",
    { "users", kAccountColumns } };
inline constexpr Query Q9 { "select count(*) from users where casefold(fam) = casefold(:fam);",
    { "users", "fam" } };
inline constexpr Query Q10 {
    "select rowid,fam,spec,kurs,log,bal,dat from users where casefold(fam) = casefold(:fam);",
    { "users", kAccountColumns }
};
// The login shown beside the id must still be the row's: a grid made stale by another copy of the
// program then deletes nothing.
inline constexpr Query Q11 { "delete from users where rowid = :id and coalesce(log, '') = :log;",
    { "users", "log" } };

// Attempts and their answers (schema.h). The tables are made inside the transaction that stores the
// first attempt; reading a file without them lists nothing.
inline constexpr Query kHasAttempts { "select count(*) from sqlite_master where type = 'table' and "
                                      "name in ('attempts', 'answers');",
    {} };
inline constexpr Query kAccountOfLogin {
    "select coalesce(min(rowid), 0) from users where casefold(log) = casefold(:log);", { "users", "log" }
};
inline constexpr Query kAddAttempt { "insert into attempts(account, login, started, finished, score, total) "
                                     "values(:account, :login, :started, :finished, :score, :total);",
    { "attempts", "account,login,started,finished,score,total" } };
inline constexpr Query kLastAttempt { "select last_insert_rowid();", {} };
inline constexpr Query kAddAnswer { "insert into answers(attempt, question, vopros, given, otvet, right) "
                                    "values(:attempt, :question, :vopros, :given, :otvet, :right);",
    { "answers", "attempt,question,vopros,given,otvet,right" } };
// A result is an attempt with a score: one under way, or closed unfinished, has no finish and no score.
inline constexpr Query kCountAttempts { "select count(*) from attempts where account = :account and "
                                        "casefold(login) = casefold(:login) and score is not null;",
    { "attempts", "account,login,score" } };
inline constexpr Query kAttemptsOf { "select id,account,login,started,finished,score,total from attempts "
                                     "where account = :account and casefold(login) = casefold(:login) "
                                     "and score is not null order by finished, id;",
    { "attempts", "id,account,login,started,finished,score,total" } };
inline constexpr Query kCountAnswers { "select count(*) from answers where attempt = :attempt;",
    { "answers", "attempt" } };
inline constexpr Query kAnswersOf { "select question,vopros,given,otvet,right from answers "
                                    "where attempt = :attempt order by id;",
    { "answers", "attempt,question,vopros,given,otvet,right" } };

// A test under way (schema.h): opened at its set-up, an answer at a time, finished or closed unfinished.
inline constexpr Query kHasOpenAttempts {
    "select count(*) from sqlite_master where type = 'table' and "
    "name in ('attempts', 'answers', 'open_attempts', 'attempt_slots');",
    {}
};
inline constexpr Query kAddOpenAttempt { "insert into open_attempts(attempt, minutes, remaining_ms) "
                                         "values(:attempt, :minutes, -1);",
    { "open_attempts", "attempt,minutes,remaining_ms" } };
inline constexpr Query kAddSlot { "insert into attempt_slots(answer, attempt, slot, var) "
                                  "values(:answer, :attempt, :slot, :var);",
    { "attempt_slots", "answer,attempt,slot,var" } };
inline constexpr Query kStoreGiven { "update answers set given = :given where id = (select answer from "
                                     "attempt_slots where attempt = :attempt and slot = :slot);",
    { "answers", "id,given" } };
inline constexpr Query kStoreRemaining { "update open_attempts set remaining_ms = :remaining "
                                         "where attempt = :attempt;",
    { "open_attempts", "attempt,remaining_ms" } };
inline constexpr Query kAttemptState { "select login, score is not null, coalesce(score, 0) from attempts "
                                       "where id = :id;",
    { "attempts", "id,login,finished,score" } };
// Slot order is the order of the rows, which the opening wrote one slot after another.
inline constexpr Query kSlotsOf { "select a.id, a.question, a.vopros, s.var, a.otvet, a.given from answers a "
                                  "left join attempt_slots s on s.answer = a.id "
                                  "where a.attempt = :attempt order by a.id;",
    { "answers", "id,question,vopros,otvet,given" } };
inline constexpr Query kFinishAttempt { "update attempts set finished = :finished, score = :score, "
                                        "total = :total where id = :id and score is null;",
    { "attempts", "id,finished,score,total" } };
inline constexpr Query kSetVerdict { "update answers set given = :given, right = :right where id = :id;",
    { "answers", "id,given,right" } };
inline constexpr Query kCloseOpenAttempt { "delete from open_attempts where attempt = :attempt;",
    { "open_attempts", "attempt" } };
inline constexpr Query kUnderWayOf {
    "select o.attempt, o.minutes, o.remaining_ms, a.login from open_attempts o "
    "join attempts a on a.id = o.attempt where a.score is null and "
    "casefold(a.login) = casefold(:login) order by o.attempt desc limit 1;",
    { "open_attempts", "attempt,minutes,remaining_ms" }
};

inline constexpr Query kBeginWrite { "begin immediate;", {} };
inline constexpr Query kCommit { "commit;", {} };
inline constexpr Query kRollback { "rollback;", {} };

using Params = std::initializer_list<std::pair<const char*, QVariant>>;

// The three orders of operations; every use begins with a close.
int count(QueryComponent& query, const Query& q, Params params = {});
// Reads at most n rows and stops early at the end of the result set (rows deleted since the count).
void listing(QueryComponent& query, const Query& q, Params params, int n,
    const std::function<void(const QueryComponent&)>& row);
// Returns the number of rows changed.
int statement(QueryComponent& query, const Query& q, Params params = {});

// One write transaction on the component's file. BEGIN IMMEDIATE takes the write lock at once (waiting
// for it as any writer does), so a check and the write that depends on it see the same rows, also when
// another copy of the program writes at the same moment.
class WriteTransaction
{
public:
    explicit WriteTransaction(QueryComponent& query);
    ~WriteTransaction(); // rolls back unless committed
    WriteTransaction(const WriteTransaction&) = delete;
    WriteTransaction& operator=(const WriteTransaction&) = delete;
    void commit();

private:
    QueryComponent& m_query;
    bool m_open = true;
};

} // namespace Queries

#pragma once

// The two tables, written once; the build tool makes both files from these.
namespace Schema {
inline constexpr auto kUsers = "create table users(id integer primary key, fam text, spec text, kurs text, "
                               "log text, pass text, bal integer, dat text);";
inline constexpr auto kTest = "create table test(id integer primary key, vopros text, var text, otvet text);";

// Every finished test of User.mdb, beside users, which stays as it is. The program adds them to an
// older file on its first stored test. An answer keeps the question's text and right answer as they
// were asked, so that a rebuilt bank does not change the history.
inline constexpr auto kAttempts
    = "create table if not exists attempts(id integer primary key, account integer, "
      "login text, started text, finished text, score integer, total integer);";
inline constexpr auto kAnswers = "create table if not exists answers(id integer primary key, "
                                 "attempt integer not null, question integer, vopros text, given text, "
                                 "otvet text, right integer not null);";

// A test under way is kept answer by answer, so that it outlives the program: its attempt has no finish
// and no score until it is finished, and these two tables beside attempts and answers hold the rest.
// The time limit of the test and the time left when its last answer was stored (-1: the whole limit);
// the row goes when the test is finished or closed unfinished.
inline constexpr auto kOpenAttempts = "create table if not exists open_attempts(attempt integer primary key, "
                                      "minutes integer not null, remaining_ms integer not null);";
// The slot of each answer row and the options shown with its question, so that a test taken up again
// shows exactly what was asked, whatever has become of the bank since.
inline constexpr auto kAttemptSlots
    = "create table if not exists attempt_slots(answer integer primary key, attempt integer not null, "
      "slot integer not null, var text, unique(attempt, slot));";

// db1.mdb: the page of each question's topic, beside test, whose four columns stay as they are.
inline constexpr auto kQuestionPages = "create table question_pages(question integer primary key, "
                                       "page integer not null);";
// db1.mdb: what the review says under the right answer of a question answered wrongly.
inline constexpr auto kExplanations = "create table explanations(question integer primary key, "
                                      "text text not null);";

// Table names, as the statements use them.
inline constexpr auto kUsersTable = "users";
inline constexpr auto kTestTable = "test";
inline constexpr auto kAttemptsTable = "attempts";
inline constexpr auto kAnswersTable = "answers";
}

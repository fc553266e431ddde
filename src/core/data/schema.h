#pragma once

// The two tables, written once; the build tool makes both files from these.
namespace Schema {
inline constexpr auto kUsers = "create table users(id integer primary key, fam text, spec text, kurs text, "
                               "log text, pass text, bal integer, dat text);";
inline constexpr auto kTest = "create table test(id integer primary key, vopros text, var text, otvet text);";

// Table names, as the statements use them.
inline constexpr auto kUsersTable = "users";
inline constexpr auto kTestTable = "test";
}

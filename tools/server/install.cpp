/*
 * Creates or upgrades the uchebnik schema on a PostgreSQL server and creates the student and
 * teacher login roles. It grants those roles rights, loads the question bank when the server has
 * none, and prints the ini section for student computers. The schema script is a compiled-in
 * resource, and its version is parsed from the script's own insert into uchebnik.meta.
 * installedVersion reads the server's version, and requireCurrent compares the two for the other
 * commands. init reads files and asks for passwords first, then makes every change in one
 * transaction, checking the version again inside it. It collects the changes for the report and
 * prints the section after the commit.
 */
#include "install.h"

#include "content.h"
#include "core/data/dataerror.h"
#include "core/data/programfolder.h"
#include "scram.h"
#include "terminal.h"

#include <QFile>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QSysInfo>

namespace {
// What the student computers call, and what the teacher's computer calls; nothing else is granted.
const QStringList kStudentFunctions { "hash_settings", "sign_in", "login_taken", "register", "start_test",
    "answer", "finish", "unfinished", "abandon" };
// Names only. signatures expands each name into all of its overloads, so every overload of a
// listed name gets granted.
const QStringList kTeacherFunctions { "accounts", "search_accounts", "remove_account", "attempts_of",
    "answers_of", "question_statistics" };

QString schemaSql()
{
    // Loaded from the Qt resource system, so the script travels inside the program rather than
    // beside it.
    QFile file(QStringLiteral(":/server/schema.sql"));
    if (!file.open(QIODevice::ReadOnly))
        throw DataError(QStringLiteral("в программе нет схемы сервера"));
    return QString::fromUtf8(file.readAll());
}

constexpr int kNoSchema = -1;
// Negative values, so they can never equal a real version read from meta.
constexpr int kForeignSchema = -2; // a schema uchebnik without our version row

int installedVersion(ServerConnection& server)
{
    if (!server.scalar(QStringLiteral("select exists(select 1 from pg_namespace where nspname = 'uchebnik')"))
             .toBool())
        return kNoSchema;
    // to_regclass returns NULL for a missing table instead of raising an error, so this check
    // cannot abort the transaction.
    if (server.scalar(QStringLiteral("select to_regclass('uchebnik.meta') is null")).toBool())
        return kForeignSchema;
    // An empty meta table gives -2 through coalesce, so it is treated like a schema without meta.
    return server.scalar(QStringLiteral("select coalesce(max(version), -2) from uchebnik.meta")).toInt();
}

bool roleExists(ServerConnection& server, const QString& role)
{
    // The role name is bound as a value, so it needs no quoting here.
    return server.scalar(QStringLiteral("select exists(select 1 from pg_roles where rolname = ?)"), { role })
        .toBool();
}

// Every right anyone holds on the schema, its tables and functions, and the database: compared before
// and after the grants to tell whether they changed anything.
QString rights(ServerConnection& server)
{
    // string_agg with order by gives the same text for the same rights, so two snapshots compare
    // equal exactly when no ACL changed. A NULL ACL is turned into empty text so its row is not
    // lost from the concatenation.
    return server
        .scalar(QStringLiteral(
            "select string_agg(x, E'\\n' order by x) from ("
            " select 'schema ' || coalesce(nspacl::text, '') from pg_namespace where nspname = 'uchebnik'"
            " union all select 'relation ' || c.oid::regclass::text || ' ' || coalesce(c.relacl::text, '')"
            "  from pg_class c join pg_namespace n on n.oid = c.relnamespace where n.nspname = 'uchebnik'"
            " union all select 'function ' || p.oid::regprocedure::text || ' ' || coalesce(p.proacl::text, '')"
            "  from pg_proc p join pg_namespace n on n.oid = p.pronamespace where n.nspname = 'uchebnik'"
            " union all select 'database ' || coalesce(datacl::text, '') from pg_database"
            "  where datname = current_database()) r(x)"))
        .toString();
}

// The signatures of the named functions of the schema; one missing is a schema this command does not know.
QStringList signatures(ServerConnection& server, const QStringList& names)
{
    QStringList result;
    for (const QString& name : names) {
        // Every overload of the name is appended, since regprocedure text includes the argument
        // types that the grant needs.
        QSqlQuery query = server.exec(QStringLiteral("select p.oid::regprocedure::text from pg_proc p "
                                                     "join pg_namespace n on n.oid = p.pronamespace "
                                                     "where n.nspname = 'uchebnik' and p.proname = ?"),
            { name });
        bool found = false;
        while (query.next()) {
            result.append(query.value(0).toString());
            found = true;
        }
        // A listed function that is absent stops init before any grant is made for it.
        if (!found)
            throw DataError(QStringLiteral("в схеме на сервере нет функции uchebnik.%1").arg(name));
    }
    return result;
}

// Nobody but the owner reaches a table; each role may only call its own functions.
void grant(ServerConnection& server, const QString& student, const QString& teacher)
{
    // student and teacher arrive already quoted by init, so they are pasted into the statements as
    // they are.
    const QString roles = student + QStringLiteral(", ") + teacher;
    // Revoking from public and both roles first makes the result absolute. Rights left by earlier
    // runs or by defaults do not survive, and only the grants below remain.
    for (const QString& grantee : { QStringLiteral("public"), roles }) {
        server.exec(QStringLiteral("revoke all on schema uchebnik from ") + grantee);
        server.exec(QStringLiteral("revoke all on all tables in schema uchebnik from ") + grantee);
        server.exec(QStringLiteral("revoke all on all sequences in schema uchebnik from ") + grantee);
        // PostgreSQL lets PUBLIC execute new functions by default, so without this revoke every
        // function in the schema would be callable by anyone.
        server.exec(QStringLiteral("revoke execute on all functions in schema uchebnik from ") + grantee);
    }
    server.exec(QStringLiteral("grant usage on schema uchebnik to ") + roles);
    for (const QString& function : signatures(server, kStudentFunctions))
        server.exec(QStringLiteral("grant execute on function %1 to %2").arg(function, student));
    for (const QString& function : signatures(server, kTeacherFunctions))
        server.exec(QStringLiteral("grant execute on function %1 to %2").arg(function, teacher));
    const QString database
        = server.scalar(QStringLiteral("select quote_ident(current_database())")).toString();
    server.exec(QStringLiteral("grant connect on database %1 to %2").arg(database, roles));
}

QString newPassword(const QString& role, const QString& file, const QString& option)
{
    QString password;
    // A password file takes precedence over the prompt. At the prompt the password is asked twice,
    // and a mismatch throws. With no file and no terminal, the error names the option to use.
    if (!file.isEmpty()) {
        password = Terminal::passwordFromFile(file);
    } else if (Terminal::interactive()) {
        password = Terminal::askHidden(QStringLiteral("Пароль новой роли %1: ").arg(role));
        if (Terminal::askHidden(QStringLiteral("Повторите пароль роли %1: ").arg(role)) != password)
            throw DataError(QStringLiteral("пароли роли %1 не совпадают").arg(role));
    } else {
        throw DataError(QStringLiteral("нужен пароль новой роли %1: запустите команду в терминале или "
                                       "укажите файл с паролем (%2 ФАЙЛ)")
                            .arg(role, option));
    }
    // The same check applies to passwords from a file and from the prompt.
    if (!Scram::suits(password))
        throw DataError(QStringLiteral("пароль роли %1 пуст или содержит не только латинские буквы, цифры и "
                                       "знаки: он будет записан в uchebnik.ini и набираться на разных "
                                       "компьютерах")
                            .arg(role));
    return password;
}

// A value as QSettings reads it back unchanged: quoted when it holds anything the ini form treats
// specially.
QString iniValue(const QString& value)
{
    // Examples: "server-1.local" is returned bare, and so is the empty value. "my pass" becomes
    // "\"my pass\"". Backslashes are doubled before quotes are escaped, so the backslashes added
    // for quotes are not doubled again.
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_./:@+-]*$"));
    if (plain.match(value).hasMatch())
        return value;
    QString escaped = value;
    escaped.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    escaped.replace(QLatin1Char('"'), QStringLiteral("\\\""));
    return QLatin1Char('"') + escaped + QLatin1Char('"');
}

void printSection(ServerConnection& server, const ConnectionSettings& settings, const QString& student,
    const QString& password)
{
    // An empty host or a path starting with '/' means a Unix socket. Student computers cannot
    // reach that socket, so this machine's name is printed instead, with a warning.
    QString host = settings.effectiveHost();
    const bool local = host.isEmpty() || host.startsWith(QLatin1Char('/'));
    if (local)
        host = QSysInfo::machineHostName();
    const QString port
        = server
              .scalar(QStringLiteral("select coalesce(inet_server_port(), current_setting('port')::integer)"))
              .toString();
    const QString database = server.scalar(QStringLiteral("select current_database()")).toString();

    Terminal::say(QString());
    Terminal::say(QStringLiteral("Вставьте в uchebnik.ini каждого компьютера учеников:"));
    Terminal::say(QString());
    Terminal::say(QStringLiteral("[Store]"));
    if (local)
        Terminal::say(QStringLiteral("; подключение шло через локальный сокет: проверьте, что по этому имени "
                                     "сервер виден из класса"));
    Terminal::say(QStringLiteral("Host=") + iniValue(host));
    Terminal::say(QStringLiteral("Port=") + port);
    Terminal::say(QStringLiteral("Database=") + iniValue(database));
    Terminal::say(QStringLiteral("User=") + iniValue(student));
    // The password is empty when the student role already existed. The line is still printed, with
    // a note asking for the old password.
    if (password.isEmpty())
        Terminal::say(QStringLiteral("; роль уже была: впишите пароль, заданный при её создании"));
    Terminal::say(QStringLiteral("Password=") + iniValue(password));
    Terminal::say(QStringLiteral("SslMode=require"));
}
}

int Install::schemaVersion()
{
    // Parsed once and kept in a static. If the lambda throws, C++ leaves the static uninitialised,
    // and the next call tries again. The regex takes the digits of the first matching insert in
    // the script.
    static const int version = [] {
        static const QRegularExpression row(
            QStringLiteral(
                "insert\\s+into\\s+uchebnik\\.meta\\s*\\(\\s*version\\s*\\)\\s*values\\s*\\(\\s*(\\d+)"),
            QRegularExpression::CaseInsensitiveOption);
        const QRegularExpressionMatch match = row.match(schemaSql());
        if (!match.hasMatch())
            throw DataError(QStringLiteral("в схеме программы не найдена её версия"));
        return match.captured(1).toInt();
    }();
    return version;
}

void Install::requireCurrent(ServerConnection& server)
{
    // Checks run in this order: no schema, foreign schema, older schema, newer schema. Only an
    // exact match returns normally.
    const int installed = installedVersion(server);
    const int version = schemaVersion();
    if (installed == kNoSchema)
        throw DataError(
            QStringLiteral("на сервере нет схемы uchebnik: сначала выполните uchebnik-server init"));
    if (installed == kForeignSchema)
        throw DataError(QStringLiteral("схема uchebnik на сервере создана не этой программой"));
    if (installed < version)
        throw DataError(QStringLiteral("схема uchebnik на сервере устарела (версия %1, нужна %2): выполните "
                                       "uchebnik-server init --upgrade")
                            .arg(installed)
                            .arg(version));
    if (installed > version)
        throw DataError(QStringLiteral("схема uchebnik на сервере новее этой программы (версия %1, программа "
                                       "знает %2): обновите программу")
                            .arg(installed)
                            .arg(version));
}

bool Install::isRoleName(const QString& name)
{
    // 1 + 62 allows at most 63 characters, PostgreSQL's default identifier length. PostgreSQL
    // reserves the pg_ prefix for its own roles.
    static const QRegularExpression form(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]{0,62}$"));
    return form.match(name).hasMatch() && !name.startsWith(QLatin1String("pg_"), Qt::CaseInsensitive);
}

void Install::init(ServerConnection& server, const Options& options, const ConnectionSettings& settings)
{
    const int version = schemaVersion();
    // Quoted names go into SQL text; the raw names are used for messages and for the pg_roles
    // lookup.
    const QString student = server.quoted(options.studentRole);
    const QString teacher = server.quoted(options.teacherRole);

    // Files are read and passwords asked before the transaction: a fault in a file is found before
    // anyone types a password, and a long pause at the prompt holds no lock.
    const int before = installedVersion(server);
    // The bank is counted only when a schema with a version exists: no schema or a foreign one
    // gives a negative value and skips the query.
    const int questionsBefore
        = before >= 0 ? server.scalar(QStringLiteral("select count(*) from uchebnik.questions")).toInt() : 0;
    const QString bankFile
        = options.bank.isEmpty() ? ProgramFolder::path() + QStringLiteral("db1.mdb") : options.bank;
    // The bank file is read only when the server had no questions, so a fault in it is found
    // before any password prompt.
    const QVector<Question> bank
        = questionsBefore == 0 ? Content::readBank({ bankFile }) : QVector<Question>();
    // Only roles missing now get a password. An existing role keeps its password and gets an empty
    // string here.
    const bool newStudent = !roleExists(server, options.studentRole);
    const bool newTeacher = !roleExists(server, options.teacherRole);
    const QString studentPassword = newStudent ? newPassword(options.studentRole, options.studentPasswordFile,
                                        QStringLiteral("--student-password-file"))
                                               : QString();
    const QString teacherPassword = newTeacher ? newPassword(options.teacherRole, options.teacherPasswordFile,
                                        QStringLiteral("--teacher-password-file"))
                                               : QString();

    server.begin();
    QStringList changes;
    // Read again inside the transaction, because another administrator may have changed the schema
    // since the first read.
    const int installed = installedVersion(server);
    if (installed == kForeignSchema)
        throw DataError(QStringLiteral("на сервере уже есть схема uchebnik, но не этой программы (в ней нет "
                                       "таблицы meta): её не трогаю"));
    if (installed > version)
        throw DataError(QStringLiteral("схема uchebnik на сервере новее этой программы (версия %1, программа "
                                       "знает %2): обновите программу")
                            .arg(installed)
                            .arg(version));
    // Only an existing, older schema needs --upgrade. A missing schema falls through to creation.
    if (installed >= 0 && installed < version && !options.upgrade)
        throw DataError(QStringLiteral("схема uchebnik на сервере устарела (версия %1, нужна %2). Чтобы "
                                       "обновить её, сохранив все записи, выполните uchebnik-server init "
                                       "--upgrade")
                            .arg(installed)
                            .arg(version));
    // On a new schema the snapshot is empty text, so the grants below always count as a change.
    const QString rightsBefore = installed >= 0 ? rights(server) : QString();

    if (installed == kNoSchema) {
        server.exec(schemaSql());
        changes.append(QStringLiteral("создана схема uchebnik версии %1").arg(version));
    } else if (installed < version) {
        // The whole script is run again over the existing schema, and then every meta row is set
        // to the new version.
        server.exec(schemaSql());
        server.exec(QStringLiteral("update uchebnik.meta set version = ?"), { version });
        changes.append(QStringLiteral("схема uchebnik обновлена с версии %1 до %2, записи сохранены")
                           .arg(installed)
                           .arg(version));
    }

    const auto createRole = [&](bool isNew, const QString& name, const QString& quoted,
                                const QString& password) {
        if (!isNew) {
            Terminal::say(QStringLiteral("Роль %1 уже есть; её пароль не меняется.").arg(name));
            return;
        }
        // A verifier contains only base64, digits, '$' and ':': it goes into the statement as it is.
        server.exec(QStringLiteral("create role %1 login nosuperuser nocreatedb nocreaterole password '%2'")
                        .arg(quoted, Scram::verifier(password)));
        changes.append(QStringLiteral("создана роль %1").arg(name));
    };
    createRole(newStudent, options.studentRole, student, studentPassword);
    createRole(newTeacher, options.teacherRole, teacher, teacherPassword);

    grant(server, student, teacher);
    // The rights are reported only when the snapshot differs, so a repeated init with nothing to
    // do reports no rights change.
    if (rights(server) != rightsBefore)
        changes.append(
            QStringLiteral("права выданы: роль %1 вызывает только функции учеников (%2), роль %3 — "
                           "только функции преподавателя (%4); к таблицам доступа нет ни у кого, "
                           "кроме владельца")
                .arg(options.studentRole)
                .arg(kStudentFunctions.size())
                .arg(options.teacherRole)
                .arg(kTeacherFunctions.size()));

    // Counted again inside the transaction, so the decision to load rests on the current state.
    const int questions = server.scalar(QStringLiteral("select count(*) from uchebnik.questions")).toInt();
    if (questions == 0) {
        // Another administrator may have emptied the bank since it was looked at: read it now.
        const QVector<Question> loaded = bank.isEmpty() ? Content::readBank({ bankFile }) : bank;
        Content::replaceBank(server, loaded);
        changes.append(
            QStringLiteral("загружен банк вопросов из %1: вопросов %2").arg(bankFile).arg(loaded.size()));
    } else if (!options.bank.isEmpty()) {
        Terminal::say(
            QStringLiteral("Банк вопросов на сервере уже есть (вопросов: %1); init его не заменяет: "
                           "для этого есть uchebnik-server load-bank.")
                .arg(questions));
    }
    server.commit();

    if (changes.isEmpty()) {
        Terminal::say(QStringLiteral("Ничего не изменено: схема uchebnik версии %1, роли %2 и %3, их права и "
                                     "банк вопросов (вопросов: %4) уже на месте.")
                          .arg(version)
                          .arg(options.studentRole, options.teacherRole)
                          .arg(questions));
    } else {
        for (const QString& change : std::as_const(changes))
            Terminal::say(QStringLiteral("Сделано: ") + change + QLatin1Char('.'));
    }
    // Printed on every successful run, after the commit, so the section describes a committed
    // setup.
    printSection(server, settings, options.studentRole, studentPassword);
}

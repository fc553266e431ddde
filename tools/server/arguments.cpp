/*
 * Turns the command line into an Arguments value by checking each word against a fixed table of
 * command forms. parse takes the first word as the command and finds its form. It then walks the
 * remaining words. A word without "--" is a file. A name listed as a flag is recorded bare. Any
 * other name must be one of the command's options or a connection option, and its value follows
 * "=" or is the next word. Every other case throws UsageError, so a returned result holds only
 * names that its command's form allows.
 */
#include "arguments.h"

namespace {
// One command's accepted words: the option names that take a value, the bare flag names, and
// whether plain words are accepted as files (and then at least one is required).
struct CommandForm
{
    const char* name;
    QStringList options; // take a value
    QStringList flags;
    bool files = false;
};

// Where the server is: the same as libpq's variables PGHOST, PGPORT, PGUSER, PGDATABASE.
const QStringList kConnectionOptions { "host", "port", "user", "dbname" };

// Built once, on the first call. Each name appears once, so parse can match at most one form.
const QList<CommandForm>& commands()
{
    static const QList<CommandForm> forms {
        { "init",
            { "student-role", "teacher-role", "student-password-file", "teacher-password-file", "bank" },
            { "upgrade" }, false },
        { "load-bank", {}, {}, true },
        { "import-accounts", {}, {}, true },
        { "set-test", { "questions", "minutes" }, {}, false },
        { "status", {}, {}, false },
    };
    return forms;
}
}

Arguments Arguments::parse(const QStringList& args)
{
    Arguments result;
    if (args.isEmpty())
        throw UsageError(QStringLiteral("не указана команда"));
    result.command = args.first();
    const CommandForm* form = nullptr;
    // The loop does not stop at a match, but with unique names the last match is the only one.
    for (const CommandForm& f : commands()) {
        if (result.command == QLatin1String(f.name))
            form = &f;
    }
    if (!form)
        throw UsageError(QStringLiteral("неизвестная команда «%1»").arg(result.command));

    // Example: "set-test --questions=30 --minutes 45" gives options {questions: "30", minutes:
    // "45"}. The separated value is read by advancing i, so that word is not parsed again.
    for (int i = 1; i < args.size(); ++i) {
        const QString& arg = args.at(i);
        // Any word not starting with "--" counts as a file, including "-x" or a lone "-".
        if (!arg.startsWith(QLatin1String("--"))) {
            if (!form->files)
                throw UsageError(
                    QStringLiteral("команда %1 не принимает файлов: «%2»").arg(result.command, arg));
            result.files.append(arg);
            continue;
        }
        QString name = arg.mid(2);
        QString value;
        // Only the first '=' splits, so "--bank=a=b" gives the name "bank" and the value "a=b". A
        // bare "--" leaves an empty name, which no form lists, so it is refused at the option
        // check.
        const qsizetype eq = name.indexOf(QLatin1Char('='));
        const bool inline_ = eq >= 0;
        if (inline_) {
            value = name.mid(eq + 1);
            name.truncate(eq);
        }
        // Flags are matched before options. A flag given twice is accepted without error, because
        // it goes into a set.
        if (form->flags.contains(name)) {
            if (inline_)
                throw UsageError(QStringLiteral("у --%1 не бывает значения").arg(name));
            result.flags.insert(name);
            continue;
        }
        // The connection options are accepted by every command, in addition to the command's own
        // options.
        if (!form->options.contains(name) && !kConnectionOptions.contains(name))
            throw UsageError(QStringLiteral("у команды %1 нет параметра --%2").arg(result.command, name));
        if (!inline_) {
            if (i + 1 >= args.size())
                throw UsageError(QStringLiteral("после --%1 нужно значение").arg(name));
            // The next word is taken even if it starts with "--": "--host --port" gives host the
            // value "--port".
            value = args.at(++i);
        }
        // A repeated option is refused whether it was written inline or with a separate value.
        if (result.options.contains(name))
            throw UsageError(QStringLiteral("--%1 указан дважды").arg(name));
        result.options.insert(name, value);
    }
    // Only commands that take files get here with files, because any other command refuses a file
    // at once.
    if (form->files && result.files.isEmpty())
        throw UsageError(QStringLiteral("команде %1 нужен хотя бы один файл").arg(result.command));
    return result;
}

QString usageText()
{
    return QStringLiteral(
        "Команда администратора сервера PostgreSQL компьютерного класса.\n"
        "\n"
        "  uchebnik-server init [--student-role ИМЯ] [--teacher-role ИМЯ]\n"
        "                       [--student-password-file ФАЙЛ] [--teacher-password-file ФАЙЛ]\n"
        "                       [--bank ФАЙЛ] [--upgrade]\n"
        "      создаёт схему uchebnik, роли учеников и преподавателя, выдаёт права, загружает банк\n"
        "      вопросов и печатает раздел [Store] для uchebnik.ini компьютеров учеников\n"
        "  uchebnik-server load-bank ФАЙЛ...\n"
        "      заменяет банк вопросов на сервере (db1.mdb или исходные файлы банка)\n"
        "  uchebnik-server import-accounts User.mdb...\n"
        "      переносит на сервер учётные записи компьютеров, работавших поодиночке\n"
        "  uchebnik-server set-test [--questions 1..200] [--minutes 0..300]\n"
        "      задаёт число вопросов теста и время на него (0 — без ограничения)\n"
        "  uchebnik-server status\n"
        "      показывает версию схемы, число учётных записей и вопросов, настройки теста\n"
        "\n"
        "Сервер задают переменные PGHOST, PGPORT, PGUSER, PGDATABASE, PGPASSWORD, PGSSLMODE\n"
        "или параметры --host, --port, --user, --dbname.\n");
}

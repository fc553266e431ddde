// The administrator's command of the classroom server: uchebnik-server init | load-bank |
// import-accounts | set-test | status (see usageText()). Exit code 0 on success, 1 when the server
// refused or a file could not be read, 2 for a command line that cannot be run; on any failure the
// server is left as it was, since each command writes in one transaction.
#include "arguments.h"
#include "content.h"
#include "core/accounts/passwordhash.h"
#include "core/data/dataerror.h"
#include "install.h"
#include "serverconnection.h"
#include "terminal.h"

#include <QCoreApplication>

#include <cstdio>

namespace {
int number(const Arguments& args, const QString& name, int low, int high)
{
    if (!args.has(name))
        return -1;
    bool ok = false;
    const int value = args.option(name).toInt(&ok);
    if (!ok || value < low || value > high)
        throw UsageError(QStringLiteral("--%1: нужно целое число от %2 до %3, а не «%4»")
                             .arg(name)
                             .arg(low)
                             .arg(high)
                             .arg(args.option(name)));
    return value;
}

ConnectionSettings connectionSettings(const Arguments& args)
{
    ConnectionSettings s;
    s.host = args.option(QStringLiteral("host"));
    s.user = args.option(QStringLiteral("user"));
    s.database = args.option(QStringLiteral("dbname"));
    s.port = number(args, QStringLiteral("port"), 1, 65535);
    return s;
}

Install::Options initOptions(const Arguments& args)
{
    Install::Options o;
    if (args.has(QStringLiteral("student-role")))
        o.studentRole = args.option(QStringLiteral("student-role"));
    if (args.has(QStringLiteral("teacher-role")))
        o.teacherRole = args.option(QStringLiteral("teacher-role"));
    for (const QString& role : { o.studentRole, o.teacherRole }) {
        if (!Install::isRoleName(role))
            throw UsageError(QStringLiteral("имя роли «%1» не годится: нужны латинские буквы, цифры и «_», "
                                            "не больше 63 знаков, не с цифры и не с «pg_»")
                                 .arg(role));
    }
    if (o.studentRole == o.teacherRole)
        throw UsageError(QStringLiteral("у учеников и преподавателя должны быть разные роли"));
    o.studentPasswordFile = args.option(QStringLiteral("student-password-file"));
    o.teacherPasswordFile = args.option(QStringLiteral("teacher-password-file"));
    o.bank = args.option(QStringLiteral("bank"));
    o.upgrade = args.has(QStringLiteral("upgrade"));
    return o;
}

void run(const Arguments& args)
{
    const ConnectionSettings settings = connectionSettings(args);
    // Everything that the command line alone can refuse is refused before connecting.
    if (args.command == QLatin1String("init")) {
        const Install::Options options = initOptions(args);
        ServerConnection server(settings);
        Install::init(server, options, settings);
    } else if (args.command == QLatin1String("load-bank")) {
        ServerConnection server(settings);
        Content::loadBank(server, args.files);
    } else if (args.command == QLatin1String("import-accounts")) {
        ServerConnection server(settings);
        Content::importAccounts(server, args.files);
    } else if (args.command == QLatin1String("set-test")) {
        const int questions = number(args, QStringLiteral("questions"), 1, 200);
        const int minutes = number(args, QStringLiteral("minutes"), 0, 300);
        if (questions < 0 && minutes < 0)
            throw UsageError(QStringLiteral("укажите --questions, --minutes или оба"));
        ServerConnection server(settings);
        Content::setTest(server, questions, minutes);
    } else if (args.command == QLatin1String("status")) {
        ServerConnection server(settings);
        Content::status(server);
    }
}

// The driver's own warnings (a statement it could not free after a failure) are not the
// administrator's business: every failure reaches them once, in Russian, as the command's message.
void quietDriver(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    if (type == QtCriticalMsg || type == QtFatalMsg)
        std::fputs(qPrintable(message + QLatin1Char('\n')), stderr);
}

void fail(const QString& message)
{
    std::fflush(stdout);
    std::fputs(qPrintable(QStringLiteral("uchebnik-server: %1\n").arg(message)), stderr);
}
}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    qInstallMessageHandler(quietDriver);
    const QStringList args = app.arguments().mid(1);
    if (args.size() == 1
        && (args.first() == QLatin1String("--help") || args.first() == QLatin1String("-h"))) {
        std::fputs(qPrintable(usageText()), stdout);
        return 0;
    }
    try {
        run(Arguments::parse(args));
    } catch (const UsageError& e) {
        fail(e.message());
        std::fputs(qPrintable(QLatin1Char('\n') + usageText()), stderr);
        return 2;
    } catch (const DataError& e) {
        fail(e.message() + QStringLiteral("\nНичего не изменено."));
        return 1;
    } catch (const PasswordHash::Failure& e) {
        fail(e.message() + QStringLiteral("\nНичего не изменено."));
        return 1;
    }
    return 0;
}

// Changes the teacher's login and password in uchebnik.ini beside this command.
// Only the password's Argon2id hash is written; the password is read without echo.
#include "core/accounts/passwordhash.h"
#include "core/accounts/teachersettings.h"
#include "core/data/dataerror.h"
#include "core/data/programfolder.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <cstdio>
#include <iostream>
#include <string>
#include <termios.h>
#include <unistd.h>

namespace {
std::string readLine(bool echo)
{
    // Echo is hidden only when asked and standard input is a terminal. From a pipe or a file the
    // line is read as is.
    termios saved {};
    const bool terminal = isatty(STDIN_FILENO) && tcgetattr(STDIN_FILENO, &saved) == 0;
    if (terminal && !echo) {
        termios quiet = saved;
        quiet.c_lflag &= ~tcflag_t(ECHO);
        tcsetattr(STDIN_FILENO, TCSANOW, &quiet);
    }
    std::string line;
    const bool ok = bool(std::getline(std::cin, line));
    if (terminal && !echo) {
        tcsetattr(STDIN_FILENO, TCSANOW, &saved);
        // A newline is printed because the user's Enter was not echoed, so the next prompt starts
        // on its own line.
        std::printf("\n");
    }
    if (!ok)
        throw DataError(QStringLiteral("ввод прерван"));
    // Input from a file or a pipe written on another system may end its lines with CR LF.
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return line;
}
}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // The settings file is the first argument when given, else TeacherSettings::filePath().
    const QString file = app.arguments().size() > 1 ? app.arguments().at(1) : TeacherSettings::filePath();
    try {
        // The current login is read first so it can be offered in brackets as the default answer.
        const QString current = TeacherSettings::login(file);
        std::printf("Файл настроек: %s\n", qPrintable(QFileInfo(file).absoluteFilePath()));
        if (current.isEmpty())
            std::printf("Логин преподавателя: ");
        else
            std::printf("Логин преподавателя [%s]: ", qPrintable(current));
        std::fflush(stdout);
        QString login = QString::fromStdString(readLine(true));
        // An empty answer keeps the current login. If there is none, the command stops with exit
        // code 1 and writes nothing.
        if (login.isEmpty())
            login = current;
        if (login.isEmpty()) {
            std::fprintf(stderr, "Логин не может быть пустым; ничего не изменено.\n");
            return 1;
        }
        std::printf("Новый пароль: ");
        std::fflush(stdout);
        const QString password = QString::fromStdString(readLine(false));
        std::printf("Повторите пароль: ");
        std::fflush(stdout);
        const QString again = QString::fromStdString(readLine(false));
        // Both passwords are read before any check. An empty password is reported before a
        // mismatch, so two empty answers give the empty-password message.
        if (password.isEmpty()) {
            std::fprintf(stderr, "Пароль не может быть пустым; ничего не изменено.\n");
            return 1;
        }
        if (password != again) {
            std::fprintf(stderr, "Пароли не совпадают; ничего не изменено.\n");
            return 1;
        }
        // The file is written only after every check has passed, so each early return leaves it
        // untouched.
        TeacherSettings::write(file, login, password);
        std::printf("Логин и пароль преподавателя сохранены.\n");
    } catch (const DataError& e) {
        std::fprintf(stderr, "Ошибка: %s\n", qPrintable(e.message()));
        return 1;
    } catch (const PasswordHash::Failure& e) {
        std::fprintf(stderr, "Ошибка: %s\n", qPrintable(e.message()));
        return 1;
    }
    return 0;
}

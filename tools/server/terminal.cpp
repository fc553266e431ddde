/*
 * Serves the administrator's console. say writes a line to standard output and flushes it at once.
 * askHidden reads one line with echo off while standard input is a terminal, and passwordFromFile
 * takes the first line of a file. askHidden saves the terminal's settings in g_saved so that
 * restoreAndQuit can put them back before re-raising the signal with its default action. That
 * handler is installed for SIGINT and SIGTERM only during the read.
 */
#include "terminal.h"

#include "core/data/dataerror.h"

#include <QFile>

#include <csignal>
#include <cstdio>
#include <iostream>
#include <string>
#include <termios.h>
#include <unistd.h>

namespace {
termios g_saved {};

// Ctrl+C at the prompt must not leave the terminal without echo.
extern "C" void restoreAndQuit(int signal)
{
    tcsetattr(STDIN_FILENO, TCSANOW, &g_saved);
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}
}

void Terminal::say(const QString& line)
{
    std::fputs(qPrintable(line + QLatin1Char('\n')), stdout);
    std::fflush(stdout);
}

bool Terminal::interactive()
{
    return isatty(STDIN_FILENO);
}

QString Terminal::askHidden(const QString& prompt)
{
    // The prompt goes to standard error, so the reports on standard output are not mixed with it.
    std::fputs(qPrintable(prompt), stderr);
    std::fflush(stderr);
    const bool terminal = isatty(STDIN_FILENO) && tcgetattr(STDIN_FILENO, &g_saved) == 0;
    if (terminal) {
        std::signal(SIGINT, restoreAndQuit);
        std::signal(SIGTERM, restoreAndQuit);
        termios quiet = g_saved;
        quiet.c_lflag &= ~tcflag_t(ECHO);
        // TCSAFLUSH discards anything typed before echo went off.
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
    }
    std::string line;
    const bool ok = bool(std::getline(std::cin, line));
    if (terminal) {
        tcsetattr(STDIN_FILENO, TCSANOW, &g_saved);
        std::signal(SIGINT, SIG_DFL);
        std::signal(SIGTERM, SIG_DFL);
        std::fputs("\n", stderr);
    }
    if (!ok)
        throw DataError(QStringLiteral("ввод пароля прерван"));
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return QString::fromStdString(line);
}

QString Terminal::passwordFromFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw DataError(
            QStringLiteral("не удалось прочитать файл пароля %1: %2").arg(path, file.errorString()),
            DataError::Kind::MissingFile);
    QByteArray line = file.readLine();
    // Every trailing CR and LF is removed, so "secret\r\n" gives "secret".
    while (line.endsWith('\n') || line.endsWith('\r'))
        line.chop(1);
    if (line.isEmpty())
        throw DataError(QStringLiteral("в первой строке файла %1 нет пароля").arg(path));
    return QString::fromUtf8(line);
}

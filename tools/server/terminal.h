#pragma once

#include <QString>

// The administrator's terminal: reports, and passwords typed without echo or read from files.
namespace Terminal {
void say(const QString& line);
bool interactive(); // standard input is a terminal
// Asks without echo; throws DataError when the input ends.
QString askHidden(const QString& prompt);
// The first line of the file without its line end; throws DataError when it is missing or empty.
QString passwordFromFile(const QString& path);
}

#pragma once

#include <QString>

// The folder of the running executable, ending in '/'. Every data file and page is addressed from it.
namespace ProgramFolder {
QString path();
// Tests and tools point the program at another folder.
void setPath(const QString& folder);
}

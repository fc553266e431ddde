#pragma once

#include "core/testing/bank.h"

#include <QString>
#include <QVector>

// A bank file (db1.mdb) as a whole: made from questions, read back as the program reads it.
namespace BankFile {
// Builds the file under a temporary name beside path and renames it over path only when it is whole,
// so a failure leaves a bank that was there untouched. Throws DataError.
void write(const QString& path, const QVector<Question>& questions);
// Every question, through the program's own reader. Throws DataError.
QVector<Question> read(const QString& path);
// A "# Тема N" heading must name a page of the topic tree, or a mistake's link would lead nowhere.
// Throws DataError naming the first question whose page the tree lacks.
void checkPages(const QVector<Question>& questions);
}

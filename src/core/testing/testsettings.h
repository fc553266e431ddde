#pragma once

#include <QString>
#include <QStringList>

// How long a test is and how much time it has: section [Test] of uchebnik.ini in the program folder.
//
//   [Test]
//   Questions=40   questions in a test, 1 to 200 (a smaller bank gives as many as it has)
//   Minutes=0      the time limit, 0 to 300; 0 is no limit
//
// A value that is not a whole number in range is ignored, the default holds, and problems says why.
struct TestSettings
{
    static constexpr int kDefaultQuestions = 40;
    static constexpr int kMinQuestions = 1;
    static constexpr int kMaxQuestions = 200;
    static constexpr int kDefaultMinutes = 0;
    static constexpr int kMaxMinutes = 300;

    int questions = kDefaultQuestions;
    int minutes = kDefaultMinutes;
    // One sentence for each setting that was ignored, naming it; empty when all is well.
    QStringList problems;

    // Read at each set-up. A missing file or section gives the defaults without a word; so does a file
    // that someone else than the folder's owner or the administrator made, as for the teacher's settings.
    static TestSettings read(const QString& file);
    // All problems in one message, one line each; empty when there are none.
    QString message() const { return problems.join(QLatin1Char('\n')); }
};

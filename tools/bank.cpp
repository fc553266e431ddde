// The question bank from the teacher's files, and back:
//   uchebnik-bank build OUT.mdb FILE...    makes a bank of the program's own format, GIFT and Aiken files
//   uchebnik-bank check FILE...            reads the files and reports, writing nothing
//   uchebnik-bank export BANK.mdb OUT      writes a bank out as GIFT (OUT.gift) or as the own form (OUT.txt)
// Every question left out and every part dropped gets a line of the report. The exit code is non-zero
// only when nothing can be built, and then nothing is written.
#include "core/data/dataerror.h"
#include "core/reader/topics.h"
#include "core/testing/bankexport.h"
#include "core/testing/bankfile.h"
#include "core/testing/bankimport.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QSaveFile>
#include <QSet>

#include <algorithm>
#include <cstdio>

namespace {
void say(const QString& line)
{
    std::fputs(qPrintable(line + QLatin1Char('\n')), stdout);
}

// Reads every file; throws DataError at the first that cannot be read on.
QVector<Question> readAll(const QStringList& files)
{
    QVector<Question> questions;
    int skipped = 0;
    // Explanations are counted, so that a teacher sees that the lines "Пояснение: " were taken.
    const auto explained = [](const QVector<Question>& rows) {
        return std::count_if(
            rows.cbegin(), rows.cend(), [](const Question& q) { return !q.explanation.isEmpty(); });
    };
    for (const QString& file : files) {
        const BankImport::Result result = BankImport::readFile(file);
        for (const BankImport::Note& note : result.notes)
            say(note.text());
        say(QStringLiteral("%1: перенесено вопросов: %2, пропущено: %3, с пояснением: %4")
                .arg(QFileInfo(file).fileName(), QString::number(result.questions.size()),
                    QString::number(result.skipped()), QString::number(explained(result.questions))));
        questions += result.questions;
        skipped += result.skipped();
    }
    say(QStringLiteral("Итого перенесено вопросов: %1, пропущено: %2, с пояснением: %3")
            .arg(questions.size())
            .arg(skipped)
            .arg(explained(questions)));
    if (questions.isEmpty())
        throw DataError(QStringLiteral("нет ни одного вопроса, который можно задать: банк не собран"));
    return questions;
}

void build(const QString& out, const QStringList& files)
{
    const QVector<Question> questions = readAll(files);
    BankFile::checkPages(questions);
    BankFile::write(out, questions);
    say(QStringLiteral("%1: записано вопросов: %2").arg(out, QString::number(questions.size())));
}

void exportBank(const QString& bank, const QString& out)
{
    const QString suffix = QFileInfo(out).suffix().toLower();
    if (suffix != QLatin1String("gift") && suffix != QLatin1String("txt"))
        throw DataError(QStringLiteral("%1: файл выгрузки должен кончаться на .gift (GIFT) или .txt (формат "
                                       "программы)")
                            .arg(out));
    const BankExport::Result result = BankExport::write(BankFile::read(bank),
        suffix == QLatin1String("gift") ? BankExport::Format::Gift : BankExport::Format::Own);
    for (const QString& note : result.notes)
        say(QFileInfo(out).fileName() + QStringLiteral(": ") + note);
    QSaveFile file(out);
    if (!file.open(QIODevice::WriteOnly) || file.write(result.text.toUtf8()) < 0 || !file.commit())
        throw DataError(QStringLiteral("%1: не удалось записать файл: %2").arg(out, file.errorString()));
    say(QStringLiteral("%1: выгружено вопросов: %2").arg(out, QString::number(result.written)));
}
}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    const QString command = args.value(0);
    try {
        if (command == QLatin1String("build") && args.size() >= 3)
            build(args.at(1), args.mid(2));
        else if (command == QLatin1String("check") && args.size() >= 2)
            readAll(args.mid(1));
        else if (command == QLatin1String("export") && args.size() == 3)
            exportBank(args.at(1), args.at(2));
        else {
            std::fputs("usage: uchebnik-bank build OUT.mdb FILE...\n"
                       "       uchebnik-bank check FILE...\n"
                       "       uchebnik-bank export BANK.mdb OUT.gift|OUT.txt\n",
                stderr);
            return 2;
        }
    } catch (const DataError& e) {
        std::fflush(stdout);
        std::fprintf(stderr, "uchebnik-bank: %s\n", qPrintable(e.message()));
        return 1;
    }
    return 0;
}

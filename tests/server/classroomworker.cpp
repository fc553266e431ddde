// One computer of a classroom under load: registers its student and a login every computer wants,
// signs in and takes several whole tests, each answer kept as it is given. Works on whichever store the
// uchebnik.ini of the program folder names. Prints what it stored; any failure ends it with code 1.
//
//   uchebnik-classroom-worker FOLDER NUMBER TESTS
#include "core/classroom/store.h"
#include "core/data/connectionstring.h"
#include "core/data/dataerror.h"
#include "core/data/programfolder.h"
#include "core/data/querycomponent.h"

#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 4) {
        QTextStream(stderr) << "usage: uchebnik-classroom-worker FOLDER NUMBER TESTS\n";
        return 2;
    }
    ProgramFolder::setPath(args.at(1));
    const int number = args.at(2).toInt();
    const int tests = args.at(3).toInt();
    QTextStream out(stdout);
    try {
        QueryComponent users, bank;
        users.setConnectionString(ConnectionString::forUsers());
        bank.setConnectionString(ConnectionString::forBank());
        const auto accounts = Store::studentAccounts(users);
        const QString login = QStringLiteral("ученик%1").arg(number);
        const QString password = QStringLiteral("пароль %1").arg(number);
        if (accounts->registerAccount(QStringLiteral("Фамилия%1").arg(number), "ИВТ", "1", login, password)
            != Accounts::Registration::Added)
            throw DataError(QStringLiteral("not added: ") + login);
        const bool shared = accounts->registerAccount("Общий", "ИВТ", "1", "Общий", "общий")
            == Accounts::Registration::Added;
        out << "shared " << (shared ? "added" : "taken") << Qt::endl;
        if (accounts->signInCount(login.toUpper(), password) != 1)
            throw DataError(QStringLiteral("sign-in refused: ") + login);

        const auto record = Store::testRecord(bank, users);
        for (int t = 0; t < tests; ++t) {
            const RecordedTest test
                = record->start(login, record->settings(), std::uint32_t(number * 1000 + t));
            if (test.questions.isEmpty())
                throw DataError(QStringLiteral("nothing drawn"));
            QVector<QString> answers;
            for (int slot = 0; slot < test.questions.size(); ++slot) {
                answers.append(QString(QChar(u'A' + (slot + t + number) % 5)));
                record->answer(test.attempt, slot, answers.last(), -1);
            }
            const FinishedTest finished = record->finish(test.attempt, answers, -1);
            out << "finished " << finished.attempt << ' ' << finished.score << Qt::endl;
        }
    } catch (const DataError& e) {
        QTextStream(stderr) << e.message() << '\n';
        return 1;
    }
    return 0;
}

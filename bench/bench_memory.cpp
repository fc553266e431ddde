// Resident memory of a run in which one student takes test after test in the real tester window:
// set-up, a few answers, the finish that stores the result. A run of a whole lesson must not grow
// with the number of tests.
//
//   bench_memory [TESTS]   the last figure after TESTS tests (100 unless given)
#include "core/accounts/passwordhash.h"
#include "core/data/programfolder.h"
#include "core/data/schema.h"
#include "forms/kit/messages.h"
#include "forms/testing/Unit4.h"

#include <QApplication>
#include <QFile>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

namespace {
// VmRSS of /proc/self/status, in KiB.
long residentKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    }
    return -1;
}

void fail(const char* what)
{
    std::fprintf(stderr, "bench_memory: %s\n", what);
    std::exit(1);
}

void exec(QSqlQuery& query, const QString& sql, const QVariantList& values = {})
{
    query.prepare(sql);
    for (const QVariant& v : values)
        query.addBindValue(v);
    if (!query.exec())
        fail(qPrintable(sql));
}

// A program folder as installed: a bank of 300 questions and the demo account.
void makeFolder(const QString& folder)
{
    const QString name = QStringLiteral("bench-memory");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(folder + QStringLiteral("db1.mdb"));
        if (!db.open())
            fail("cannot make db1.mdb");
        QSqlQuery query(db);
        exec(query, QString::fromUtf8(Schema::kTest));
        db.transaction();
        for (int i = 0; i < 300; ++i) {
            exec(query, QStringLiteral("insert into test(vopros, var, otvet) values(?, ?, ?)"),
                { QStringLiteral("Вопрос номер %1 о методике преподавания информатики?").arg(i),
                    QStringLiteral("A) первый\nB) второй\nC) третий\nD) четвёртый\nE) пятый"),
                    QString(QLatin1Char("ABCDE"[i % 5])) });
        }
        db.commit();
        db.close();
        db.setDatabaseName(folder + QStringLiteral("User.mdb"));
        if (!db.open())
            fail("cannot make User.mdb");
        exec(query, QString::fromUtf8(Schema::kUsers));
        exec(query, QStringLiteral("insert into users(fam, spec, kurs, log, pass) values(?, ?, ?, ?, ?)"),
            { QStringLiteral("Демонстрационный"), QStringLiteral("Демонстрация"), QStringLiteral("1"),
                QStringLiteral("demo"), PasswordHash::make(QStringLiteral("demo")) });
    }
    QSqlDatabase::removeDatabase(name);
}

// One test as a student takes it: every fifth question answered, finished, one answer reviewed.
void takeTest(TForm4& tester, int round)
{
    tester.FormCreate();
    const QVector<QPushButton*> buttons = tester.navigator();
    if (!tester.isReady() || buttons.size() != 40)
        fail("the tester did not set up a test");
    void (TForm4::*const answers[])() = { &TForm4::Button1Click, &TForm4::Button2Click, &TForm4::Button3Click,
        &TForm4::Button4Click, &TForm4::Button5Click };
    for (int i = 0; i < 40; i += 5) {
        tester.vopClick(buttons.at(i));
        (tester.*answers[(i + round) % 5])();
    }
    tester.Button6Click();
    tester.vopClick(buttons.at(0));
    // The program's event loop paints and frees the previous row of numbered buttons; here none runs
    // between tests.
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
}

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int total = argc > 1 ? std::atoi(argv[1]) : 100;
    if (total < 1)
        fail("the number of tests must be positive");

    QTemporaryDir dir;
    const QString folder = dir.path() + QLatin1Char('/');
    makeFolder(folder);
    ProgramFolder::setPath(folder);
    Messages::setRecorder([](Messages::Kind, const QString& text) { fail(qPrintable(text)); });

    TForm4 tester;
    tester.StudentLogin = QStringLiteral("demo");
    tester.show();
    QCoreApplication::processEvents();

    const long atStart = residentKiB();
    std::printf("Resident memory (VmRSS) while the tester window takes tests for the demo account\n");
    std::printf("%8s  %10s  %18s\n", "tests", "VmRSS, MiB", "since 1 test, MiB");
    std::printf("%8s  %10.1f  %18s\n", "window", atStart / 1024.0, "");
    long afterFirst = 0;
    long last = 0;
    for (int done = 1; done <= total; ++done) {
        takeTest(tester, done);
        if (done == 1 || done == 10 || done == 100 || done == total) {
            last = residentKiB();
            if (done == 1)
                afterFirst = last;
            std::printf("%8d  %10.1f  %+18.1f\n", done, last / 1024.0, (last - afterFirst) / 1024.0);
            std::fflush(stdout);
        }
    }

    // Every finished test must have reached the file.
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("bench-check"));
    db.setDatabaseName(folder + QStringLiteral("User.mdb"));
    if (!db.open())
        fail("cannot read User.mdb");
    QSqlQuery check(db);
    exec(check, QStringLiteral("select bal, dat from users where log = 'demo'"));
    if (!check.next() || check.value(1).toString().isEmpty())
        fail("no result stored for demo");
    std::printf("growth from 1 to %d tests: %.1f MiB; last stored score %d on %s\n", total,
        (last - afterFirst) / 1024.0, check.value(0).toInt(), qPrintable(check.value(1).toString()));
    return 0;
}

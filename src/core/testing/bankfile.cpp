/*
 * Builds and reads SQLite bank files. write creates a temporary file beside the target. fill
 * creates the test, question_pages and explanations tables there in one transaction, and the
 * finished file is then renamed over the target. read opens a file through the program's own
 * connection and Bank::load, and drops the file's entry in Connections on both success and
 * failure. checkPages checks question pages against the topic tree before a bank is built.
 */
#include "core/testing/bankfile.h"

#include "core/data/connections.h"
#include "core/data/connectionstring.h"
#include "core/data/dataerror.h"
#include "core/data/querycomponent.h"
#include "core/data/schema.h"
#include "core/reader/topics.h"
#include "core/testing/bankimport.h"

#include <QFileInfo>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryFile>

#include <cstdio>

namespace {
void fill(const QString& path, const QVector<Question>& questions)
{
    // The connection name includes the path, so each file gets its own named connection;
    // removeDatabase at the end uses the same name.
    const QString name = QStringLiteral("bank file ") + path;
    {
        // db and query live in the inner block so that they are destroyed before removeDatabase is
        // called; Qt expects no handles to a connection to remain when it is removed.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        // Every failure throws a CannotOpen DataError whose message starts with the file path.
        auto fail = [&](const QString& what) {
            throw DataError(QStringLiteral("%1: %2").arg(path, what), DataError::Kind::CannotOpen);
        };
        if (!db.open())
            fail(db.lastError().text());
        QSqlQuery query(db);
        // The error texts of the query and of the database are joined, because either the schema
        // statement or the transaction start can fail.
        if (!query.exec(QString::fromUtf8(Schema::kTest)) || !db.transaction())
            fail(query.lastError().text() + db.lastError().text());
        // The statement is prepared once and run once per question. The values are bound by
        // position in the column order vopros, var, otvet.
        query.prepare(QStringLiteral("insert into test(vopros, var, otvet) values(?, ?, ?)"));
        for (const Question& q : questions) {
            query.addBindValue(q.text);
            query.addBindValue(q.options);
            query.addBindValue(q.answer);
            if (!query.exec())
                fail(query.lastError().text());
        }
        // Rows went in one after another into a new table, so question i has the id i + 1.
        if (!query.exec(QString::fromUtf8(Schema::kQuestionPages)))
            fail(query.lastError().text());
        query.prepare(QStringLiteral("insert into question_pages(question, page) values(?, ?)"));
        // Questions without a topic page (0 or below) get no row in question_pages.
        for (int i = 0; i < questions.size(); ++i) {
            if (questions.at(i).page <= 0)
                continue;
            query.addBindValue(i + 1);
            query.addBindValue(questions.at(i).page);
            if (!query.exec())
                fail(query.lastError().text());
        }
        // Only the questions that have one; the program takes a missing row for no explanation.
        if (!query.exec(QString::fromUtf8(Schema::kExplanations)))
            fail(query.lastError().text());
        query.prepare(QStringLiteral("insert into explanations(question, text) values(?, ?)"));
        for (int i = 0; i < questions.size(); ++i) {
            if (questions.at(i).explanation.isEmpty())
                continue;
            query.addBindValue(i + 1);
            query.addBindValue(questions.at(i).explanation);
            if (!query.exec())
                fail(query.lastError().text());
        }
        // Until the commit, none of the rows are stored in the file; a failure here throws before
        // the file is renamed into place.
        if (!db.commit())
            fail(db.lastError().text());
        // The statement is finished before the database is closed so that no query is still active
        // on the connection.
        query.finish();
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
}
}

void BankFile::write(const QString& path, const QVector<Question>& questions)
{
    const QFileInfo target(path);
    // The temporary file sits in the target's folder under a hidden name, so the rename stays on
    // one file system. For example, db1.mdb gets .db1.mdb.XXXXXX, and QTemporaryFile fills in the
    // Xs.
    QTemporaryFile temp(
        target.absolutePath() + QStringLiteral("/.") + target.fileName() + QStringLiteral(".XXXXXX"));
    if (!temp.open())
        throw DataError(QStringLiteral("не удалось создать временный файл в папке %1: %2")
                            .arg(target.absolutePath(), temp.errorString()),
            DataError::Kind::ReadOnlyFolder);
    // The file is closed but stays on disk, so SQLite can open it by name.
    temp.close();
    try {
        fill(temp.fileName(), questions);
    } catch (...) {
        // The temporary file itself is still auto-removed when temp goes out of scope; only
        // SQLite's journal file beside it needs removing by hand.
        QFile::remove(temp.fileName() + QStringLiteral("-journal"));
        throw;
    }
    // A temporary file is private to its owner; the bank is read by whoever runs the program.
    const auto readable
        = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther;
    // A replaced bank keeps its own permissions; a new one gets rw-r--r--.
    temp.setPermissions(target.exists() ? QFile::permissions(path) : readable);
    // rename() replaces the old file in one step: a reader sees the old bank or the new one.
    if (std::rename(QFile::encodeName(temp.fileName()).constData(), QFile::encodeName(path).constData()) != 0)
        throw DataError(QStringLiteral("не удалось записать %1").arg(path), DataError::Kind::ReadOnlyFolder);
    // Turns auto-removal off so the destructor does not try to delete the temporary name, which no
    // longer exists after the rename.
    temp.setAutoRemove(false);
}

QVector<Question> BankFile::read(const QString& path)
{
    // The same absolute path goes into the connection string and into Connections::drop.
    const QString file = QFileInfo(path).absoluteFilePath();
    QueryComponent query;
    query.setConnectionString(QString::fromUtf8(ConnectionString::kProvider) + file
        + QStringLiteral(";Persist Security Info=False"));
    try {
        // The rows are counted first, and load reserves room for that count and reads at most that
        // many rows.
        QVector<Question> questions = Bank::load(query, Bank::count(query));
        query.close();
        Connections::drop(file);
        return questions;
    } catch (const DataError&) {
        Connections::drop(file);
        throw;
    }
}

void BankFile::checkPages(const QVector<Question>& questions)
{
    QSet<int> pages;
    // Only the pages of the topics inside each group are collected, not the pages of the groups
    // themselves.
    for (const TopicNode& group : Topics::tree())
        for (const TopicNode& topic : group.topics)
            pages.insert(topic.page);
    for (const Question& q : questions) {
        // Page 0 means the question had no "# Тема N" heading, and it is never checked.
        if (q.page > 0 && !pages.contains(q.page))
            throw DataError(QStringLiteral("«%1»: в дереве тем нет страницы %2")
                                .arg(BankImport::startOf(q.text))
                                .arg(q.page));
    }
}

#pragma once

#include "core/data/dataerror.h"
#include "core/testing/bank.h"

#include <QStringList>
#include <QTemporaryDir>
#include <QVariant>

#include <functional>

// A temporary program folder (its path holds a blank and Cyrillic letters) with real database files,
// made with the program's own schema; the program is pointed at it for the fixture's life.
class ProgramFolderFixture
{
public:
    ProgramFolderFixture();
    ~ProgramFolderFixture();

    QString path() const { return m_path; } // ends in '/'
    QString file(const QString& name) const { return m_path + name; }

    void makeUsers(); // empty users table
    // The teacher's settings as the build writes them: login and password "tulpe".
    void makeSettings();
    // Both files as a fresh install has them: one demo/demo account and a bank of 45 questions,
    // so that start-up shows no message.
    void makeReadyFolder();
    // The bank as the build writes it: test, and explanations when a question has one.
    void makeBank(const QVector<Question>& rows);
    // A bank of n numbered choice questions; question i has right answer "ABCDE"[i % 5].
    static QVector<Question> numberedBank(int n);
    // Inserts an account with the password hashed as the program stores it; returns its id.
    qint64 addAccount(const QString& fam, const QString& spec, const QString& kurs, const QString& login,
        const QString& password, const QVariant& bal = {}, const QVariant& dat = {});
    // Plain reads and writes beside the program, for checking what it stored.
    QVariant scalar(const QString& fileName, const QString& sql, const QVariantList& params = {}) const;
    QList<QVariantList> rows(
        const QString& fileName, const QString& sql, const QVariantList& params = {}) const;
    void exec(const QString& fileName, const QString& sql, const QVariantList& params = {}) const;
    void remove(const QString& fileName) const;
    void writeText(const QString& fileName, const QByteArray& text) const;
    // Copies the pages of the source tree (content/html) into the folder's html/.
    void copyPages() const;

private:
    QTemporaryDir m_dir;
    QString m_path;
};

// The message of the DataError an action throws; empty when it throws none.
QString dataFailureOf(const std::function<void()>& action);
// The same with the kind of the failure; Other with an empty message when it throws none.
std::pair<DataError::Kind, QString> dataFailureKindOf(const std::function<void()>& action);

/*
 * Shows the program's message, error and question boxes or, once a test has set a recorder, passes
 * their text to it instead. Failure::reportCurrent rethrows the exception being handled to choose
 * its text by type, and guard runs a handler with reportCurrent as its catch.
 */
#include "forms/kit/messages.h"

#include "core/accounts/passwordhash.h"
#include "core/data/dataerror.h"

#include <QMessageBox>
#include <QPushButton>

#include <exception>

namespace {
// These function-local statics start empty, so the real boxes are used until setRecorder gives a
// recorder.
Messages::Recorder& recorder()
{
    static Messages::Recorder r;
    return r;
}

Messages::Answerer& answerer()
{
    static Messages::Answerer a;
    return a;
}

void box(QMessageBox::Icon icon, const QString& text)
{
    QMessageBox box(icon, QString::fromUtf8(Messages::kTitle), text, QMessageBox::Ok);
    // A file or folder name may look like markup; it is shown as it is.
    box.setTextFormat(Qt::PlainText);
    box.exec();
}
}

void Messages::show(const QString& text)
{
    if (recorder())
        recorder()(Kind::Message, text);
    else
        box(QMessageBox::NoIcon, text);
}

void Messages::error(const QString& text)
{
    if (recorder())
        recorder()(Kind::Error, text);
    else
        box(QMessageBox::Critical, text);
}

bool Messages::ask(const QString& text)
{
    if (recorder()) {
        recorder()(Kind::Question, text);
        // With no answerer a recorded question counts as refused.
        return answerer() && answerer()(text);
    }
    QMessageBox box(QMessageBox::NoIcon, QString::fromUtf8(kTitle), text, QMessageBox::Yes | QMessageBox::No);
    box.setTextFormat(Qt::PlainText);
    // The buttons speak Russian whatever translations the toolkit has.
    box.button(QMessageBox::Yes)->setText(QStringLiteral("Да"));
    box.button(QMessageBox::No)->setText(QStringLiteral("Нет"));
    // Enter picks Yes; Escape or closing the box picks No.
    box.setDefaultButton(QMessageBox::Yes);
    box.setEscapeButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

void Messages::setRecorder(Recorder r, Answerer a)
{
    recorder() = std::move(r);
    answerer() = std::move(a);
}

void Failure::reportCurrent()
{
    try {
        // Must be called from inside a catch block: the bare rethrow recovers the current
        // exception so the catch clauses below can pick its text by type.
        throw;
    } catch (const DataError& e) {
        Messages::error(e.message());
    } catch (const PasswordHash::Failure& e) {
        Messages::error(e.message());
    } catch (const std::exception& e) {
        Messages::error(QString::fromUtf8(e.what()));
    } catch (...) {
        // An exception of any other type still shows an error box, with empty text.
        Messages::error(QString());
    }
}

void Failure::guard(const std::function<void()>& handler)
{
    try {
        handler();
    } catch (...) {
        reportCurrent();
    }
}

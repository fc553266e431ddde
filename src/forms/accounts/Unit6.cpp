/*
 * Registers a new student account. The constructor lays out the window, and FormCreate points
 * ADOQuery1 at the users' database. The Add button checks that all five fields are filled, then
 * hands them to the store's registerAccount and turns its outcome, or any store or hashing
 * failure, into a message. The Clear and Cancel buttons share clearFields.
 */
#include "forms/accounts/Unit6.h"

#include "core/accounts/passwordhash.h"
#include "core/classroom/store.h"
#include "core/data/connectionstring.h"
#include "core/data/dataerror.h"
#include "forms/kit/messages.h"
#include "forms/kit/windowplacement.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

TForm6::TForm6()
{
    setObjectName(QStringLiteral("Form6"));
    setWindowTitle(QStringLiteral("Добавление пользователя"));
    setFont(designFont());
    placeAsDesigned(this, { 495, 143, 532, 391 });
    const QFont captionFont = designFontPixels(16, true);
    const QFont editFont = designFontPixels(13, true);

    // Made in tab order: the buttons, then the panel's edits from the bottom up.
    Button1 = makeButton(
        QStringLiteral("Button1"), QStringLiteral("Добавить"), this, { 80, 280, 97, 25 }, captionFont);
    Button2 = makeButton(
        QStringLiteral("Button2"), QStringLiteral("Очистить поля"), this, { 192, 280, 137, 25 }, captionFont);
    Button3 = makeButton(
        QStringLiteral("Button3"), QStringLiteral("Отмена"), this, { 336, 280, 75, 25 }, captionFont);

    // The labels and edits below take Panel1 as parent, so their rectangles are measured from the
    // panel's corner, not the window's.
    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setAccessibleName(QStringLiteral("Данные нового пользователя"));
    Panel1->setGeometry(48, 56, 401, 193);
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Raised);

    Label1 = makeLabel(
        QStringLiteral("Label1"), QStringLiteral("Фамилия :"), Panel1, { 18, 16, 90, 20 }, captionFont);
    Label2 = makeLabel(
        QStringLiteral("Label2"), QStringLiteral("Сециальность:"), Panel1, { 14, 48, 128, 20 }, captionFont);
    Label3 = makeLabel(
        QStringLiteral("Label3"), QStringLiteral("Курс:"), Panel1, { 14, 80, 44, 20 }, captionFont);
    Label4 = makeLabel(
        QStringLiteral("Label4"), QStringLiteral("Логин:"), Panel1, { 15, 112, 57, 20 }, captionFont);
    Label5 = makeLabel(
        QStringLiteral("Label5"), QStringLiteral("Пароль:"), Panel1, { 16, 148, 70, 20 }, captionFont);
    Edit5 = makeEdit(
        QStringLiteral("Edit5"), QStringLiteral("Пароль"), Panel1, { 160, 148, 217, 24 }, editFont);
    hidePassword(Edit5);
    Edit4
        = makeEdit(QStringLiteral("Edit4"), QStringLiteral("Логин"), Panel1, { 160, 112, 217, 24 }, editFont);
    Edit3 = makeEdit(QStringLiteral("Edit3"), QStringLiteral("Курс"), Panel1, { 160, 80, 217, 24 }, editFont);
    Edit2 = makeEdit(
        QStringLiteral("Edit2"), QStringLiteral("Специальность"), Panel1, { 160, 48, 217, 24 }, editFont);
    Edit1 = makeEdit(
        QStringLiteral("Edit1"), QStringLiteral("Фамилия"), Panel1, { 160, 16, 217, 24 }, editFont);

    // Tab order runs from the buttons into the panel bottom up: Button1, Button2, Button3, then
    // Edit5 (password) up to Edit1 (surname).
    setTabOrder(Button1, Button2);
    setTabOrder(Button2, Button3);
    setTabOrder(Button3, Edit5);
    setTabOrder(Edit5, Edit4);
    setTabOrder(Edit4, Edit3);
    setTabOrder(Edit3, Edit2);
    setTabOrder(Edit2, Edit1);

    onClick(Button1, &TForm6::Button1Click);
    onClick(Button2, &TForm6::Button2Click);
    onClick(Button3, &TForm6::Button3Click);
}

void TForm6::FormCreate()
{
    // Must run before the first click. With an empty connection string, the Connection finds no
    // file path and throws a DataError, which Button1Click shows as the generic refusal.
    ADOQuery1.setConnectionString(ConnectionString::forUsers());
}

void TForm6::Button1Click()
{
    // Text is not trimmed, so a field holding only spaces counts as filled.
    for (const QLineEdit* field : { Edit1, Edit2, Edit3, Edit4, Edit5 }) {
        if (field->text().isEmpty()) {
            Messages::show(QStringLiteral("Необходимо заполнить все поля"));
            return;
        }
    }
    // Whatever goes wrong with the store or the hashing here, the student sees one message and keeps
    // the fields; anything else is a fault of the program and reaches the error box.
    const auto refuse = [] { Messages::show(QStringLiteral("Некорректное значение поля")); };
    Accounts::Registration result = Accounts::Registration::Refused;
    try {
        result = Store::studentAccounts(ADOQuery1)->registerAccount(
            Edit1->text(), Edit2->text(), Edit3->text(), Edit4->text(), Edit5->text());
    } catch (const DataError&) {
        // refuse returns void, so returning its call both shows the message and leaves the handler
        // with the fields kept.
        return refuse();
    } catch (const PasswordHash::Failure&) {
        return refuse();
    }
    // LoginTaken keeps the fields so the student can pick another login; only Added clears them
    // and closes the window.
    switch (result) {
    case Accounts::Registration::Refused:
        return refuse();
    case Accounts::Registration::LoginTaken:
        Messages::show(QStringLiteral("Такой логин уже существует"));
        return;
    case Accounts::Registration::Added:
        Messages::show(QStringLiteral("Пользователь успешно добавлен"));
        clearFields();
        Close();
        return;
    }
}

void TForm6::Button2Click()
{
    clearFields();
}

void TForm6::Button3Click()
{
    // Cancel also clears, so the window opens empty the next time.
    clearFields();
    Close();
}

// Shared by Add after a success, by Clear and by Cancel.
void TForm6::clearFields()
{
    Edit1->clear();
    Edit2->clear();
    Edit3->clear();
    Edit4->clear();
    Edit5->clear();
}

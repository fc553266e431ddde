/*
 * Builds the teacher's sign-in window and checks the typed login and password: on a classroom
 * server Store checks them, otherwise TeacherSettings does. A successful check goes through
 * accepted, which opens the results window, empties both fields and hides this window, so the next
 * sign-in starts blank. A refusal or an unset settings file leaves the fields as typed and shows a
 * message.
 */
#include "forms/accounts/Unit7.h"

#include "core/accounts/teachersettings.h"
#include "core/classroom/store.h"
#include "forms/kit/messages.h"
#include "forms/kit/registry.h"
#include "forms/kit/windowplacement.h"
#include "forms/results/Unit8.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

TForm7::TForm7()
{
    setObjectName(QStringLiteral("Form7"));
    setWindowTitle(QStringLiteral("Вход для преподавателя"));
    const QFont font = designFontPixels(11, true);
    setFont(font);
    // The designed outer rectangle of 334 by 130 leaves a client area of 326 by 96 once
    // placeAsDesigned takes off the 8 and 34 of the frame and title bar.
    placeAsDesigned(this, { 531, 237, 334, 130 });

    Label1 = makeLabel(QStringLiteral("Label1"), QStringLiteral("Логин:"), this, { 8, 8, 41, 13 });
    Label2 = makeLabel(QStringLiteral("Label2"), QStringLiteral("Пароль:"), this, { 8, 48, 49, 13 });
    Edit1 = makeEdit(QStringLiteral("Edit1"), QStringLiteral("Логин"), this, { 80, 8, 121, 21 });
    Edit2 = makeEdit(QStringLiteral("Edit2"), QStringLiteral("Пароль"), this, { 80, 40, 121, 21 });
    hidePassword(Edit2);
    Button1 = makeButton(QStringLiteral("Button1"), QStringLiteral("Войти"), this, { 216, 8, 75, 25 });
    Button2
        = makeButton(QStringLiteral("Button2"), QStringLiteral("Очистить поля"), this, { 216, 40, 89, 25 });

    // Tab runs from login to password to the sign-in button to the clear button.
    setTabOrder(Edit1, Edit2);
    setTabOrder(Edit2, Button1);
    setTabOrder(Button1, Button2);

    // Both handlers are connected through onClick, so an exception in either reaches the error box
    // instead of the event loop.
    onClick(Button1, &TForm7::Button1Click);
    onClick(Button2, &TForm7::Button2Click);
}

void TForm7::Button1Click()
{
    // On a classroom server the teacher signs in with the server's own role for the teacher; its
    // password lives only there.
    if (Store::isServer()) {
        // A successful server sign-in never consults the settings file.
        if (Store::signInTeacher(Edit1->text(), Edit2->text()))
            return accepted();
        Messages::show(QStringLiteral("Ошибка авторизации, проверте правильнось логина и пароля"));
        return;
    }
    // The settings file is read at each attempt, so a changed password holds at once.
    switch (TeacherSettings::check(TeacherSettings::filePath(), Edit1->text(), Edit2->text())) {
    case TeacherSettings::Check::Accepted:
        return accepted();
    case TeacherSettings::Check::Refused:
        Messages::show(QStringLiteral("Ошибка авторизации, проверте правильнось логина и пароля"));
        return;
    // NotSet is kept apart from Refused, so the user learns that no teacher login is configured
    // instead of hearing that the password is wrong.
    case TeacherSettings::Check::NotSet:
        Messages::show(
            QStringLiteral("Вход преподавателя не настроен: логин и пароль преподавателя не заданы "
                           "или повреждены. Задайте их командой uchebnik-teacher-password "
                           "в папке программы."));
        return;
    }
}

// Form8 is shown before this window hides, and both fields are emptied so a typed password is not
// left in the hidden window.
void TForm7::accepted()
{
    Form8->Show();
    Edit1->clear();
    Edit2->clear();
    Close();
}

void TForm7::Button2Click()
{
    Edit1->clear();
    Edit2->clear();
}

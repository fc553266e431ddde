/*
 * Builds the add-user window: a raised panel holding five labelled edits, the last one masked for
 * the password, and three buttons under it. FormCreate points the query at the users store, and it
 * must run before Add is clicked. Add first requires every field to be filled. It then rejects a
 * login the store already counts, and otherwise adds the account, clears the fields and closes.
 * Clear only empties the five edits; Cancel empties them and then closes.
 */
#include "Unit6.h"

#include "../app/messages.h"
#include "../data/connectionstring.h"
#include "../data/queries.h"
#include "../shell/windowplacement.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {
// Creates a named label in the panel at its designed rectangle, in a bold 16-pixel font, then
// resizes it to its text, so the rectangle's size is only a starting point.
QLabel* label(QWidget* parent, const char* name, const QString& text, const QRect& place)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setGeometry(place);
    l->setFont(designFontPixels(16, true));
    // Labels fit their text, wherever the platform's substitute font is wider than the designed one.
    l->adjustSize();
    return l;
}

// Edits share one bold 13-pixel font and keep their designed rectangle as given, with no resizing.
QLineEdit* edit(QWidget* parent, const char* name, const QRect& place)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setGeometry(place);
    e->setFont(designFontPixels(13, true));
    return e;
}

QPushButton* button(QWidget* parent, const char* name, const QString& text, const QRect& place)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setGeometry(place);
    b->setFont(designFontPixels(16, true));
    // Auto-default is off, so a focused button is not promoted to the default button that Enter
    // would press.
    b->setAutoDefault(false);
    return b;
}
}

TForm6::TForm6()
{
    setObjectName(QStringLiteral("Form6"));
    setWindowTitle(QStringLiteral("Добавление пользователя"));
    setFont(designFont());
    // Designed outer size 532 x 391; the client area is that less the frame and the title bar.
    resize(524, 357);
    // The window opens at a fixed screen position, not centred.
    move(495, 143);

    // Made in tab order: the buttons, then the panel's edits from the bottom up.
    Button1 = button(this, "Button1", QStringLiteral("Добавить"), { 80, 280, 97, 25 });
    Button2 = button(this, "Button2", QStringLiteral("Очистить поля"), { 192, 280, 137, 25 });
    Button3 = button(this, "Button3", QStringLiteral("Отмена"), { 336, 280, 75, 25 });

    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setGeometry(48, 56, 401, 193);
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Raised);

    Label1 = label(Panel1, "Label1", QStringLiteral("Фамилия :"), { 18, 16, 90, 20 });
    Label2 = label(Panel1, "Label2", QStringLiteral("Сециальность:"), { 14, 48, 128, 20 });
    Label3 = label(Panel1, "Label3", QStringLiteral("Курс:"), { 14, 80, 44, 20 });
    Label4 = label(Panel1, "Label4", QStringLiteral("Логин:"), { 15, 112, 57, 20 });
    Label5 = label(Panel1, "Label5", QStringLiteral("Пароль:"), { 16, 148, 70, 20 });
    Edit5 = edit(Panel1, "Edit5", { 160, 148, 217, 24 });
    hidePassword(Edit5);
    Edit4 = edit(Panel1, "Edit4", { 160, 112, 217, 24 });
    Edit3 = edit(Panel1, "Edit3", { 160, 80, 217, 24 });
    Edit2 = edit(Panel1, "Edit2", { 160, 48, 217, 24 });
    Edit1 = edit(Panel1, "Edit1", { 160, 16, 217, 24 });

    // The chain matches the creation order: Tab goes Button1, Button2, Button3, then Edit5 up to
    // Edit1.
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

// The connection is set here and not in the constructor, so the query has no store until this
// runs.
void TForm6::FormCreate()
{
    ADOQuery1.setConnectionString(ConnectionString::forUsers());
}

void TForm6::Button1Click()
{
    // The first empty field stops the click with one message; nothing is read from or written to
    // the store.
    for (const QLineEdit* field : { Edit1, Edit2, Edit3, Edit4, Edit5 }) {
        if (field->text().isEmpty()) {
            Messages::show(QStringLiteral("Необходимо заполнить все поля"));
            return;
        }
    }
    // Whatever goes wrong with the store here, the student sees one message and keeps the fields.
    try {
        // Any nonzero count means the login is taken. The fields are kept so the student can
        // change only the login.
        if (Store::countLogin(ADOQuery1, Edit4->text()) != 0) {
            Messages::show(QStringLiteral("Такой логин уже существует"));
            return;
        }
        Store::addAccount(
            ADOQuery1, Edit1->text(), Edit2->text(), Edit3->text(), Edit4->text(), Edit5->text());
        Messages::show(QStringLiteral("Пользователь успешно добавлен"));
        // The fields are cleared before closing, so the window opens empty the next time.
        clearFields();
        Close();
    } catch (...) {
        Messages::show(QStringLiteral("Некорректное значение поля"));
    }
}

void TForm6::Button2Click()
{
    clearFields();
}

void TForm6::Button3Click()
{
    clearFields();
    Close();
}

// Clears the five edits and leaves focus and the window's visibility as they are.
void TForm6::clearFields()
{
    Edit1->clear();
    Edit2->clear();
    Edit3->clear();
    Edit4->clear();
    Edit5->clear();
}

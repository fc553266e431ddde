#include "Unit7.h"

#include "../app/messages.h"
#include "../app/registry.h"
#include "../results/Unit8.h"
#include "../shell/windowplacement.h"
#include "teachersettings.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

TForm7::TForm7()
{
    setObjectName(QStringLiteral("Form7"));
    setWindowTitle(QStringLiteral("Вход для преподавателя"));
    const QFont font = designFontPixels(11, true);
    setFont(font);
    // Designed outer size 334 x 130; the client area is that less the frame and the title bar.
    resize(326, 96);
    move(531, 237);

    Label1 = new QLabel(QStringLiteral("Логин:"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(8, 8, 41, 13);
    Label2 = new QLabel(QStringLiteral("Пароль:"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setGeometry(8, 48, 49, 13);
    // Labels fit their text, wherever the platform's substitute font is wider than the designed one.
    Label1->adjustSize();
    Label2->adjustSize();

    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setGeometry(80, 8, 121, 21);
    Edit2 = new QLineEdit(this);
    Edit2->setObjectName(QStringLiteral("Edit2"));
    Edit2->setGeometry(80, 40, 121, 21);
    hidePassword(Edit2);

    Button1 = new QPushButton(QStringLiteral("Войти"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setGeometry(216, 8, 75, 25);
    Button1->setAutoDefault(false);
    Button2 = new QPushButton(QStringLiteral("Очистить поля"), this);
    Button2->setObjectName(QStringLiteral("Button2"));
    Button2->setGeometry(216, 40, 89, 25);
    Button2->setAutoDefault(false);

    setTabOrder(Edit1, Edit2);
    setTabOrder(Edit2, Button1);
    setTabOrder(Button1, Button2);

    onClick(Button1, &TForm7::Button1Click);
    onClick(Button2, &TForm7::Button2Click);
}

void TForm7::Button1Click()
{
    // The settings file is read at each attempt, so a changed password holds at once.
    if (TeacherSettings::accepts(TeacherSettings::filePath(), Edit1->text(), Edit2->text())) {
        Form8->Show();
        Edit1->clear();
        Edit2->clear();
        Close();
    } else {
        Messages::show(QStringLiteral("Ошибка авторизации, проверте правильнось логина и пароля"));
    }
}

void TForm7::Button2Click()
{
    Edit1->clear();
    Edit2->clear();
}

/*
 * Builds the frameless splash window with its title picture and two buttons: "Запустить" shows
 * Form2, and "Выйти" closes this window.
 */
#include "forms/shell/Unit9.h"

#include "forms/kit/pictures.h"
#include "forms/kit/registry.h"
#include "forms/kit/windowplacement.h"
#include "forms/reader/Unit2.h"

#include <QLabel>
#include <QPixmap>
#include <QPushButton>

TForm9::TForm9()
{
    setObjectName(QStringLiteral("Form9"));
    setWindowTitle(QStringLiteral("Form9"));
    setWindowFlag(Qt::FramelessWindowHint);
    setFont(designFont());
    resize(1015, 690);

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setAccessibleName(QStringLiteral("Электронный учебник"));
    Image1->setPixmap(QPixmap(QString::fromLatin1(Pictures::kTitle)));
    Image1->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    Button1 = new QPushButton(QStringLiteral("Запустить"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setAccessibleName(Button1->text());
    Button1->setGeometry(48, 680, 75, 25);
    Button2 = new QPushButton(QStringLiteral("Выйти"), this);
    Button2->setObjectName(QStringLiteral("Button2"));
    Button2->setAccessibleName(Button2->text());
    Button2->setGeometry(896, 680, 75, 25);
    setTabOrder(Button1, Button2);

    onClick(Button1, &TForm9::Button1Click);
    onClick(Button2, &TForm9::Button2Click);

    fillWorkArea(this);
    // The picture is sized after fillWorkArea, so it takes the window height set there rather than
    // the designed height of 690.
    Image1->setGeometry(0, 0, 1024, height());
}

void TForm9::Button1Click()
{
    Form2->Show();
}

void TForm9::Button2Click()
{
    Close();
}

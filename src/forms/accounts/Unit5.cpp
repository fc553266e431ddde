#include "forms/accounts/Unit5.h"

#include "core/classroom/store.h"
#include "core/data/casefold.h"
#include "core/data/connectionstring.h"
#include "forms/accounts/Unit6.h"
#include "forms/kit/messages.h"
#include "forms/kit/registry.h"
#include "forms/kit/windowplacement.h"
#include "forms/reader/Unit2.h"
#include "forms/testing/Unit4.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <optional>

TForm5::TForm5()
{
    setObjectName(QStringLiteral("Form5"));
    setWindowTitle(QStringLiteral("Вход в тестирование"));
    setFont(designFont());
    setBackgroundRole(QPalette::Button);
    setAutoFillBackground(true);
    placeAsDesigned(this, { 671, 330, 534, 222 });
    const QFont largeFont = designFontPixels(16, true);
    const QFont smallFont = designFontPixels(13, true);

    Label3 = makeLabel(QStringLiteral("Label3"), QStringLiteral("Пожалуйста, авторизуйтесь!"), this,
        QRect(96, 8, 245, 20), largeFont);
    Label1 = makeLabel(
        QStringLiteral("Label1"), QStringLiteral("Логин"), this, QRect(24, 48, 52, 20), largeFont);
    Label2 = makeLabel(
        QStringLiteral("Label2"), QStringLiteral("Пароль"), this, QRect(24, 80, 65, 20), largeFont);
    Edit1 = makeEdit(
        QStringLiteral("Edit1"), QStringLiteral("Логин"), this, QRect(112, 40, 153, 28), largeFont);
    Edit2 = makeEdit(
        QStringLiteral("Edit2"), QStringLiteral("Пароль"), this, QRect(112, 80, 153, 28), largeFont);
    hidePassword(Edit2);
    Button4 = makeButton(
        QStringLiteral("Button4"), QStringLiteral("Очистить поля"), this, QRect(288, 40, 201, 25), largeFont);
    Button1 = makeButton(QStringLiteral("Button1"), QStringLiteral("Начать тестирование"), this,
        QRect(288, 80, 201, 25), largeFont);
    Button2 = makeButton(QStringLiteral("Button2"), QStringLiteral("Добавить нового пользователя"), this,
        QRect(32, 136, 249, 25), smallFont);
    Button3 = makeButton(
        QStringLiteral("Button3"), QStringLiteral("Отмена"), this, QRect(304, 136, 75, 25), smallFont);

    setTabOrder(Button1, Button2);
    setTabOrder(Button2, Button3);
    setTabOrder(Button3, Edit1);
    setTabOrder(Edit1, Edit2);
    setTabOrder(Edit2, Button4);

    onClick(Button1, &TForm5::Button1Click);
    onClick(Button2, &TForm5::Button2Click);
    onClick(Button3, &TForm5::Button3Click);
    onClick(Button4, &TForm5::Button4Click);
}

void TForm5::FormCreate()
{
    ADOQuery1.setConnectionString(ConnectionString::forUsers());
}

void TForm5::Button1Click()
{
    // The lookup comes first: a store that cannot be read is reported even for empty fields.
    const int found = Store::studentAccounts(ADOQuery1)->signInCount(Edit1->text(), Edit2->text());

    if (Edit1->text().isEmpty() || Edit2->text().isEmpty()) {
        Messages::show(QStringLiteral("Необходимо авторизироваться, введите логин и пароль"));
        return;
    }

    if (found <= 0) {
        Messages::show(QStringLiteral("Ошибка авторизации, проверте правильнось логина и пароля"));
        Edit1->clear();
        Edit2->clear();
        return;
    }

    const QString login = Edit1->text();
    // A test this student left unfinished (the program ended, or the student left it) is offered
    // again; one turned down is closed, and never offered again.
    std::optional<RecordedTest> unfinished = Form4->record().unfinished(login);
    if (unfinished && !Messages::ask(QStringLiteral("Продолжить незаконченный тест?"))) {
        Form4->record().abandon(unfinished->attempt);
        unfinished.reset();
    }

    // The marks of the last test in the topic tree belong to its student.
    if (Form2 && CaseFold::fold(Form4->StudentLogin) != CaseFold::fold(login))
        Form2->clearTopicMarks();
    // The tester keeps the test under the login from its set-up on.
    Form4->StudentLogin = login;
    Form4->resumeNext(std::move(unfinished));
    // A tester still open holds another test: this student gets the own one.
    if (Form4->isVisible())
        Failure::guard([] { Form4->FormCreate(); });
    Form4->Show();
    Close();
    Edit1->clear();
    Edit2->clear();
}

void TForm5::Button2Click()
{
    Form6->Show();
}

void TForm5::Button3Click()
{
    Edit1->clear();
    Edit2->clear();
    Close();
}

void TForm5::Button4Click()
{
    Edit1->clear();
    Edit2->clear();
}

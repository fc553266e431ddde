// The message and error boxes as the user sees them, not through the tests' recorder.
#include "forms/kit/messages.h"
#include "support/testmain.h"

#include <QAbstractButton>
#include <QLabel>
#include <QMessageBox>
#include <QTimer>

class TestMessages : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // A folder's name may look like markup; the box shows it character for character.
    void textIsShownAsItIs_data()
    {
        QTest::addColumn<bool>("error");
        QTest::newRow("message") << false;
        QTest::newRow("error") << true;
    }
    void textIsShownAsItIs()
    {
        QFETCH(bool, error);
        const QString text = QStringLiteral(
            "Не найден файл «User.mdb» (/tmp/<h1><font color=red>Папка</font></h1>/User.mdb)");
        QString shown;
        Qt::TextFormat format = Qt::AutoText;
        QString title;
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box)
                return;
            format = box->textFormat();
            shown = box->text();
            title = box->windowTitle();
            if (const auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label")))
                shown = label->text()
                    + (label->textFormat() == Qt::PlainText ? QString() : QStringLiteral(" (rich)"));
            box->accept();
        });
        if (error)
            Messages::error(text);
        else
            Messages::show(text);
        QCOMPARE(format, Qt::PlainText);
        QCOMPARE(shown, text);
        QCOMPARE(title, QStringLiteral("Электронный учебник"));
    }

    // A question: the title of the program, no icon, the buttons "Да" and "Нет"; closing it is "Нет".
    void questionAnswersYesOrNo_data()
    {
        QTest::addColumn<QString>("press"); // the caption of the button pressed, or empty to close the box
        QTest::addColumn<bool>("answer");
        QTest::newRow("yes") << "Да" << true;
        QTest::newRow("no") << "Нет" << false;
        QTest::newRow("closed") << "" << false;
    }
    void questionAnswersYesOrNo()
    {
        QFETCH(QString, press);
        QFETCH(bool, answer);
        QString title;
        QStringList buttons;
        QMessageBox::Icon icon = QMessageBox::Warning;
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box)
                return;
            title = box->windowTitle();
            icon = box->icon();
            for (QAbstractButton* b : box->buttons())
                buttons << b->text();
            if (press.isEmpty()) {
                box->reject();
                return;
            }
            for (QAbstractButton* b : box->buttons()) {
                if (b->text() == press)
                    b->click();
            }
        });
        QCOMPARE(Messages::ask(QStringLiteral("Продолжить незаконченный тест?")), answer);
        QCOMPARE(title, QStringLiteral("Электронный учебник"));
        QCOMPARE(icon, QMessageBox::NoIcon);
        buttons.sort();
        QCOMPARE(buttons, (QStringList { "Да", "Нет" }));
    }
};

UCHEBNIK_TEST_MAIN(TestMessages)
#include "tst_messages.moc"

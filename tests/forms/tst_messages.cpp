// The message and error boxes as the user sees them, not through the tests' recorder.
#include "forms/kit/messages.h"
#include "support/testmain.h"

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
};

UCHEBNIK_TEST_MAIN(TestMessages)
#include "tst_messages.moc"

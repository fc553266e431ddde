// The registration window: the empty-field check, a taken login, the insert, the one message for any
// failure of the store, and the fields and visibility afterwards.
#include "core/accounts/accountstore.h"
#include "core/accounts/passwordhash.h"
#include "core/data/connectionstring.h"
#include "core/data/querycomponent.h"
#include "forms/accounts/Unit6.h"
#include "forms/kit/registry.h"
#include "support/programfolderfixture.h"
#include "support/testmain.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>
#include <memory>

namespace {
// Expected alone whenever any one field is empty: the tests compare the whole message list, so a
// second message after it would fail them.
const QString kFill = QStringLiteral("Необходимо заполнить все поля");
const QString kTaken = QStringLiteral("Такой логин уже существует");
const QString kAdded = QStringLiteral("Пользователь успешно добавлен");
// Expected both for texts the window refuses and for every store failure in storeFailure, so those
// cases differ only in the rows and field texts checked afterwards.
const QString kBad = QStringLiteral("Некорректное значение поля");

struct Typed
{
    // The five texts in the order of Edit1 to Edit5; fill and fieldTexts pair them with the fields
    // by index, so changing this order breaks every comparison.
    QString fam, spec, kurs, log, pass;
};
}
// Registers Typed with the meta-type system so that Typed and QList<Typed> can be data columns
// read back by QFETCH.
Q_DECLARE_METATYPE(Typed)

class TestRegistration : public QObject
{
    Q_OBJECT

    std::unique_ptr<ProgramFolderFixture> fx;
    // Made anew in init for each test function, so messages and errors from one row never reach
    // the next.
    std::unique_ptr<MessageLog> log;

    QList<QLineEdit*> edits() const
    {
        // The order here is the index order that fill, fieldTexts and all data rows rely on:
        // surname, speciality, course, login, password.
        return { control<QLineEdit>(Form6, "Edit1"), control<QLineEdit>(Form6, "Edit2"),
            control<QLineEdit>(Form6, "Edit3"), control<QLineEdit>(Form6, "Edit4"),
            control<QLineEdit>(Form6, "Edit5") };
    }
    void fill(const Typed& a)
    {
        const QStringList texts { a.fam, a.spec, a.kurs, a.log, a.pass };
        for (int i = 0; i < 5; ++i) {
            // Characters no key types (format and control characters) come in by pasting.
            const QString& text = texts.at(i);
            if (std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.isPrint(); }))
                typeInto(edits().at(i), text);
            else
                edits().at(i)->insert(text);
        }
    }
    QStringList fieldTexts() const
    {
        // Read back in the same order as edits, so the result compares directly with the list the
        // test filled in.
        QStringList texts;
        for (const QLineEdit* e : edits())
            texts.append(e->text());
        return texts;
    }
    QList<QVariantList> accounts() const
    {
        // Ordered by id, so the last row is the newest insert; registration reads the seven
        // columns by position 0 to 6.
        return fx->rows(QStringLiteral("User.mdb"),
            QStringLiteral("select fam, spec, kurs, log, pass, bal, dat "
                           "from users order by id"));
    }

private slots:
    void init()
    {
        // A fresh program folder with a users store exists before the window is made, and the
        // window gets FormCreate before Show, as the rows expect.
        fx = std::make_unique<ProgramFolderFixture>();
        fx->makeUsers();
        log = std::make_unique<MessageLog>();
        Form6 = new TForm6();
        Form6->FormCreate();
        Form6->Show();
        QVERIFY(Form6->isVisible());
    }
    void cleanup()
    {
        // Windows go first, then the log, then the folder: the reverse of the order init builds
        // them in.
        Startup::destroyWindows();
        log.reset();
        fx.reset();
    }

    // One field left empty: the message, nothing else; the store is not even opened.
    void emptyField_data()
    {
        QTest::addColumn<int>("empty");
        QTest::newRow("surname") << 0;
        QTest::newRow("speciality") << 1;
        QTest::newRow("course") << 2;
        QTest::newRow("login") << 3;
        QTest::newRow("password") << 4;
    }
    void emptyField()
    {
        QFETCH(int, empty);
        // With the store file gone, the check at the end proves the click neither created nor
        // opened it.
        fx->remove(QStringLiteral("User.mdb"));
        QStringList texts { QStringLiteral("Иванов"), QStringLiteral("ИВТ"), QStringLiteral("2"),
            QStringLiteral("ivanov"), QStringLiteral("secret") };
        // Clears exactly one chosen field; for the row "login", empty is 3 and "ivanov" becomes
        // empty while the other four stay filled.
        texts[empty].clear();
        // The same list is then the expected field texts, so nothing may change any of them, the
        // empty one included.
        fill({ texts[0], texts[1], texts[2], texts[3], texts[4] });

        QTest::mouseClick(control<QPushButton>(Form6, "Button1"), Qt::LeftButton);

        QCOMPARE(log->messages, QStringList { kFill });
        QVERIFY(log->errors.isEmpty());
        QCOMPARE(fieldTexts(), texts);
        QVERIFY(Form6->isVisible());
        QVERIFY(!QFile::exists(fx->file(QStringLiteral("User.mdb"))));
    }

    // Registrations that go through, logins that are refused as taken, and texts that would deceive
    // the teacher.
    void registration_data()
    {
        // Accounts listed here go straight into the store through the fixture before anything is
        // typed, giving the taken-login rows something to collide with.
        QTest::addColumn<QList<Typed>>("existing");
        QTest::addColumn<Typed>("typed");
        QTest::addColumn<QString>("message");

        const Typed ivanov { QStringLiteral("Иванов"), QStringLiteral("ИВТ"), QStringLiteral("2"),
            QStringLiteral("ivanov"), QStringLiteral("pw1") };
        QTest::newRow("first account")
            << QList<Typed> {}
            << Typed { QStringLiteral("Петров"), QStringLiteral("Математика"), QStringLiteral("3"),
                   QStringLiteral("petrov"), QStringLiteral("Пароль 1") }
            << kAdded;
        // Blanks are not empty text, so all five fields count as filled and the account is added
        // with the blanks as typed.
        QTest::newRow("blanks only count as filled")
            << QList<Typed> {}
            << Typed { QStringLiteral(" "), QStringLiteral("  "), QStringLiteral(" "), QStringLiteral("x"),
                   QStringLiteral(" ") }
            << kAdded;
        QTest::newRow("course is not tested for a number")
            << QList<Typed> {}
            << Typed { QStringLiteral("Сидоров"), QStringLiteral("ИВТ"), QStringLiteral("второй"),
                   QStringLiteral("sid"), QStringLiteral("x") }
            << kAdded;
        QTest::newRow("same surname, speciality and course, another login")
            << QList<Typed> { ivanov }
            << Typed { ivanov.fam, ivanov.spec, ivanov.kurs, QStringLiteral("ivanov2"),
                   QStringLiteral("pw2") }
            << kAdded;
        QTest::newRow("apostrophes") << QList<Typed> {}
                                     << Typed { QStringLiteral("О'Коннор"), QStringLiteral("ИВТ"),
                                            QStringLiteral("1"), QStringLiteral("o'connor"),
                                            QStringLiteral("it's'me") }
                                     << kAdded;
        QTest::newRow("taken login, same case")
            << QList<Typed> { ivanov }
            << Typed { QStringLiteral("Другой"), QStringLiteral("ФМ"), QStringLiteral("1"), ivanov.log,
                   QStringLiteral("other") }
            << kTaken;
        // The stored login is "ivanov" and "IvAnOv" is still refused as taken, so the comparison
        // ignores Latin case.
        QTest::newRow("taken login, Latin capitals")
            << QList<Typed> { ivanov }
            << Typed { QStringLiteral("Другой"), QStringLiteral("ФМ"), QStringLiteral("1"),
                   QStringLiteral("IvAnOv"), QStringLiteral("other") }
            << kTaken;
        // The same for Cyrillic: "ЁЛКИН" collides with the stored "ёлкин", Ё and ё included.
        QTest::newRow("taken login, Cyrillic capitals")
            << QList<Typed> { { QStringLiteral("Ёлкин"), QStringLiteral("ИВТ"), QStringLiteral("1"),
                   QStringLiteral("ёлкин"), QStringLiteral("pw") } }
            << Typed { QStringLiteral("Другой"), QStringLiteral("ФМ"), QStringLiteral("1"),
                   QStringLiteral("ЁЛКИН"), QStringLiteral("other") }
            << kTaken;
        // Expects kBad rather than kTaken, even though without its trailing blank this login
        // equals the stored one.
        QTest::newRow("a login with a trailing blank")
            << QList<Typed> { ivanov }
            << Typed { QStringLiteral("Другой"), QStringLiteral("ФМ"), QStringLiteral("1"),
                   QStringLiteral("ivanov "), QStringLiteral("other") }
            << kBad;
        // Texts that would show one account as another are refused; the fields stay.
        const struct
        {
            const char* tag;
            QString fam;
            QString log;
        } deceiving[] = {
            { "right-to-left override in the login", QStringLiteral("Иванов"), QStringLiteral("ab\u202Ecd") },
            { "zero-width space in the login", QStringLiteral("Иванов"), QStringLiteral("iva\u200Bnov") },
            { "line break in the surname", QStringLiteral("Ива\nнов"), QStringLiteral("ivanov") },
            { "Cyrillic е among Latin letters", QStringLiteral("Демов"), QStringLiteral("d\u0435mo") },
            { "blank before the login", QStringLiteral("Иванов"), QStringLiteral(" ivanov") },
            { "lone surrogate", QStringLiteral("Иванов"), QString(QChar(0xD800)) + QStringLiteral("x") },
        };
        // Each deceiving text gets its own row with no existing accounts, expecting kBad and no
        // insert.
        for (const auto& d : deceiving)
            QTest::newRow(d.tag) << QList<Typed> {}
                                 << Typed { d.fam, QStringLiteral("ИВТ"), QStringLiteral("1"), d.log,
                                        QStringLiteral("pw") }
                                 << kBad;
        // Other texts go in exactly as typed, Latin and Cyrillic each on their own.
        QTest::newRow("Cyrillic login with digits and signs")
            << QList<Typed> {}
            << Typed { QStringLiteral("Ёлкина-Иванова"), QStringLiteral("ИВТ (очно)"), QStringLiteral("1"),
                   QStringLiteral("ёлка_2024"), QStringLiteral("pw") }
            << kAdded;
    }

    void registration()
    {
        QFETCH(QList<Typed>, existing);
        QFETCH(Typed, typed);
        QFETCH(QString, message);
        for (const Typed& a : existing)
            fx->addAccount(a.fam, a.spec, a.kurs, a.log, a.pass);

        fill(typed);
        QTest::mouseClick(control<QPushButton>(Form6, "Button1"), Qt::LeftButton);
        // No row, refused or accepted, may produce an error message from the window.
        QVERIFY(log->errors.isEmpty());

        const QList<QVariantList> rows = accounts();
        // Any expected message other than kAdded means a refusal: row count unchanged, fields as
        // typed and the window still shown.
        if (message != kAdded) {
            QCOMPARE(log->messages, QStringList { message });
            QCOMPARE(rows.size(), existing.size());
            QCOMPARE(
                fieldTexts(), (QStringList { typed.fam, typed.spec, typed.kurs, typed.log, typed.pass }));
            QVERIFY(Form6->isVisible());
            return;
        }

        QCOMPARE(log->messages, QStringList { kAdded });
        // On success all five fields are emptied and the window is hidden.
        QCOMPARE(fieldTexts(), QStringList(5, QString()));
        QVERIFY(!Form6->isVisible());
        QCOMPARE(rows.size(), existing.size() + 1);
        // The newest row, because accounts orders by id; with one existing account it is the
        // second of two rows.
        const QVariantList row = rows.last();
        QCOMPARE(row.at(0).toString(), typed.fam);
        QCOMPARE(row.at(1).toString(), typed.spec);
        QCOMPARE(row.at(2).toString(), typed.kurs);
        QCOMPARE(row.at(3).toString(), typed.log);
        const QString pass = row.at(4).toString();
        // The stored password must differ from the typed one, yet PasswordHash::verify must accept
        // the typed one against it.
        QVERIFY(pass != typed.pass);
        QVERIFY(PasswordHash::verify(pass, typed.pass));
        // A new account starts with bal and dat both null.
        QVERIFY(row.at(5).isNull());
        QVERIFY(row.at(6).isNull());

        // The new student can sign in with exactly the login and password typed.
        QueryComponent query;
        query.setConnectionString(ConnectionString::forUsers());
        // Sign-in with the exact login and password finds one account; adding one character to the
        // password finds none.
        QCOMPARE(AccountStore(query).signInCount(typed.log, typed.pass), 1);
        QCOMPARE(AccountStore(query).signInCount(typed.log, typed.pass + QLatin1Char('x')), 0);
    }

    // Any failure of the store, in the lookup or in the insert, gives one message and keeps everything.
    void storeFailure_data()
    {
        QTest::addColumn<QString>("breakage");
        QTest::newRow("User.mdb missing") << QStringLiteral("missing");
        QTest::newRow("not a database") << QStringLiteral("garbage");
        QTest::newRow("insert refused") << QStringLiteral("refuse insert");
    }
    void storeFailure()
    {
        QFETCH(QString, breakage);
        // Each breakage is prepared before typing, so the click meets a store that is already
        // broken.
        if (breakage == QLatin1String("missing")) {
            fx->remove(QStringLiteral("User.mdb"));
        } else if (breakage == QLatin1String("garbage")) {
            fx->remove(QStringLiteral("User.mdb"));
            // 4096 bytes of 'x' take the place of the store, so it exists as a file but does not
            // open as a database.
            fx->writeText(QStringLiteral("User.mdb"), QByteArray(4096, 'x'));
        } else {
            // The trigger aborts every insert into users, so the login lookup still works and only
            // the insert fails.
            fx->exec(QStringLiteral("User.mdb"),
                QStringLiteral("create trigger refuse before insert on users begin select raise(abort, "
                               "'refused'); end;"));
        }
        const QStringList typed { QStringLiteral("Иванов"), QStringLiteral("ИВТ"), QStringLiteral("2"),
            QStringLiteral("ivanov"), QStringLiteral("secret") };
        fill({ typed[0], typed[1], typed[2], typed[3], typed[4] });

        QTest::mouseClick(control<QPushButton>(Form6, "Button1"), Qt::LeftButton);

        QCOMPARE(log->messages, QStringList { kBad });
        QVERIFY(log->errors.isEmpty());
        QCOMPARE(fieldTexts(), typed);
        QVERIFY(Form6->isVisible());
        // Only in this case can the store still be read, and zero rows shows the aborted insert
        // left nothing behind.
        if (breakage == QLatin1String("refuse insert"))
            QCOMPARE(accounts().size(), 0);
    }

    // "Очистить поля" keeps the window; "Отмена" hides it; both empty every field and touch no file.
    void clearAndCancel_data()
    {
        QTest::addColumn<bool>("cancel");
        QTest::newRow("Очистить поля") << false;
        QTest::newRow("Отмена") << true;
    }
    void clearAndCancel()
    {
        QFETCH(bool, cancel);
        fill({ QStringLiteral("Иванов"), QStringLiteral("ИВТ"), QStringLiteral("2"), QStringLiteral("ivanov"),
            QStringLiteral("secret") });
        QTest::mouseClick(
            cancel ? control<QPushButton>(Form6, "Button3") : control<QPushButton>(Form6, "Button2"),
            Qt::LeftButton);
        QCOMPARE(fieldTexts(), QStringList(5, QString()));
        QCOMPARE(Form6->isVisible(), !cancel);
        QVERIFY(log->messages.isEmpty());
        QVERIFY(log->errors.isEmpty());
        // No account row appears, whichever button was pressed.
        QCOMPARE(accounts().size(), 0);
    }

    // The title bar hides the window and keeps what was typed.
    void closeKeepsFields()
    {
        typeInto(control<QLineEdit>(Form6, "Edit1"), QStringLiteral("Иванов"));
        // Unlike "Отмена", closing through the title bar hides the window but leaves the field
        // texts as they were.
        Form6->close();
        QVERIFY(!Form6->isVisible());
        Form6->Show();
        QCOMPARE(control<QLineEdit>(Form6, "Edit1")->text(), QStringLiteral("Иванов"));
    }

    // Tab runs over the buttons first, then the fields from the password up to the surname.
    void tabOrder()
    {
        // Focus changes only take effect in an active window; QTRY_COMPARE then retries until
        // focus has reached Button1.
        QVERIFY(QTest::qWaitForWindowActive(Form6));
        control<QPushButton>(Form6, "Button1")->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), control<QPushButton>(Form6, "Button1"));
        const QList<QWidget*> expected { control<QPushButton>(Form6, "Button2"),
            control<QPushButton>(Form6, "Button3"), control<QLineEdit>(Form6, "Edit5"),
            control<QLineEdit>(Form6, "Edit4"), control<QLineEdit>(Form6, "Edit3"),
            control<QLineEdit>(Form6, "Edit2"), control<QLineEdit>(Form6, "Edit1"),
            control<QPushButton>(Form6, "Button1") };
        for (QWidget* next : expected) {
            // Each Tab is sent to whatever widget has focus at the time; the last step wraps from
            // Edit1 back round to Button1.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), next);
        }
        // The password shows as asterisks only.
        typeInto(control<QLineEdit>(Form6, "Edit5"), QStringLiteral("пароль"));
        // Six Cyrillic letters show as six asterisks, one for each character typed.
        QCOMPARE(control<QLineEdit>(Form6, "Edit5")->displayText(), QStringLiteral("******"));
    }
};

UCHEBNIK_TEST_MAIN(TestRegistration)
#include "tst_registration.moc"

// The results window: listing, search, deletion of exactly the selected account, the grid's rows.
// The road from a new student's registration to the teacher deleting the account is in tst_roads.
#include "core/accounts/passwordhash.h"
#include "core/data/connectionstring.h"
#include "core/data/querycomponent.h"
#include "core/results/accounttablemodel.h"
#include "core/results/attempts.h"
#include "forms/kit/messages.h"
#include "forms/kit/registry.h"
#include "forms/results/Unit8.h"
#include "forms/results/historywindow.h"
#include "forms/results/statisticswindow.h"
#include "forms/results/stringgrid.h"
#include "support/programfolderfixture.h"
#include "support/testmain.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>

#include <memory>

namespace {
// The message the results window logs when the users table has no rows; emptyTable and
// deleteLastAccount expect the log to hold exactly this one text.
const QString kNoRecords = QStringLiteral("Запись отсутствует");
// The message expected when a search finds nothing; search_data expects it for a prefix, a
// trailing blank and an unknown surname, but not for empty text.
const QString kNotFound = QStringLiteral("По данному запросу ничего не найдено");
// The password column shows this fixed eight-character mask for every account, whatever is stored,
// so neither the hash nor a password length shows through.
const QString kMask = QStringLiteral("********");

// One users-table row as add() inserts it. bal and dat are QVariant so that a default-constructed
// value stores NULL, the state of an account that has not finished a test.
struct Row
{
    QString fam, spec, kurs, log;
    QVariant bal, dat;
};
}

class TestResults : public QObject
{
    Q_OBJECT

    std::unique_ptr<ProgramFolderFixture> fx;
    // Collects what the windows report as messages and as errors. It is made fresh in init(), so
    // each test starts with both lists empty, and cleanup() frees it before the fixture.
    std::unique_ptr<MessageLog> log;
    // Made once in initTestCase and given to every account that add() inserts; the export test
    // checks that its bytes never reach the saved file.
    QString hash; // one hash for every account: the grid never shows it anyway

    // Looks the grid up by object name on every call, so it follows the Form8 the current test
    // created; it is meaningful only between createWindow() and cleanup().
    StringGrid* grid() const { return control<StringGrid>(Form8, "StringGrid1"); }

    // Inserts r with the shared hash as its password, then returns max(id) as the new account's
    // id, which holds because each insert gets a higher id; staleRowDeletesNothing keeps this id
    // to reuse it.
    qint64 add(const Row& r)
    {
        fx->exec(QStringLiteral("User.mdb"),
            QStringLiteral(
                "insert into users(fam, spec, kurs, log, pass, bal, dat) values(?, ?, ?, ?, ?, ?, ?)"),
            { r.fam, r.spec, r.kurs, r.log, hash, r.bal, r.dat });
        return fx->scalar(QStringLiteral("User.mdb"), QStringLiteral("select max(id) from users"))
            .toLongLong();
    }
    // Reads the logins straight from the store in id order, so a test can compare what was really
    // deleted with what the grid claims.
    QStringList logins() const
    {
        QStringList result;
        for (const QVariantList& row :
            fx->rows(QStringLiteral("User.mdb"), QStringLiteral("select log from users order by id")))
            result.append(row.at(0).toString());
        return result;
    }
    // The logins shown in the grid's data rows, down to the first empty row.
    QStringList shownLogins() const
    {
        QStringList result;
        // Row 0 is the header, so data starts at row 1; the scan stops at the first empty login
        // cell, which is where the blank padding rows begin. With 2 accounts in a 10-row grid it
        // returns 2 logins.
        for (int r = 1; r < grid()->RowCount() && !grid()->Cells(3, r).isEmpty(); ++r)
            result.append(grid()->Cells(3, r));
        return result;
    }
    void verifyEmptyGrid() const
    {
        // An empty grid still has ten rows: the header plus nine blank rows, all seven columns
        // empty.
        QCOMPARE(grid()->RowCount(), 10);
        for (int r = 1; r < 10; ++r)
            for (int c = 0; c < 7; ++c)
                QVERIFY2(
                    grid()->Cells(c, r).isEmpty(), qPrintable(QStringLiteral("cell %1,%2").arg(c).arg(r)));
    }
    void createWindow()
    {
        // As start-up does: the creation handler runs at once, its failures go to the error box.
        Form8 = new TForm8();
        Failure::guard([] { Form8->FormCreate(); });
    }
    // Grid rows count the header as row 0 but the model has no header row, so grid row r is model
    // row r - 1; grid row 1, column 3 is model index (0, 3). The cell is scrolled into view first
    // so the returned point lies inside the viewport.
    QPoint cellCentre(int col, int row) const
    {
        const QModelIndex index = grid()->model()->index(row - 1, col);
        grid()->scrollTo(index);
        return grid()->visualRect(index).center();
    }
    void clickCell(int col, int row, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        // Clicks the viewport at the cell's centre, as a user would, so the grid's own selection
        // handling runs; with Shift the selection stretches from the previously clicked cell.
        QTest::mouseClick(grid()->viewport(), Qt::LeftButton, modifiers, cellCentre(col, row));
    }

private slots:
    // Hashing runs once for the whole class rather than once per account.
    void initTestCase() { hash = PasswordHash::make(QStringLiteral("secret")); }
    void init()
    {
        // A fresh program folder for every test; makeUsers prepares the users store that add(),
        // logins() and the window all use.
        fx = std::make_unique<ProgramFolderFixture>();
        fx->makeUsers();
        log = std::make_unique<MessageLog>();
    }
    void cleanup()
    {
        // Windows go first, so none is left reporting into a freed log or holding the store while
        // the fixture removes the folder.
        Startup::destroyWindows();
        log.reset();
        fx.reset();
    }

    // Every account in the order of the store, one grid row each, never fewer than ten rows.
    void listing_data()
    {
        QTest::addColumn<int>("accounts");
        QTest::addColumn<int>("rows");
        // rows is the larger of 10 and accounts + 1: 3 and 9 accounts fit in the ten minimum rows,
        // 10 accounts need 11 with the header, 15 need 16.
        QTest::newRow("3 accounts") << 3 << 10;
        QTest::newRow("9 accounts") << 9 << 10;
        QTest::newRow("10 accounts") << 10 << 11;
        QTest::newRow("15 accounts") << 15 << 16;
    }
    void listing()
    {
        QFETCH(int, accounts);
        QFETCH(int, rows);
        for (int i = 0; i < accounts; ++i) {
            // Odd accounts have finished a test, even ones have not.
            const bool tested = i % 2 == 1;
            // The course cycles through 1 to 5 as i % 5 + 1; a tested account gets score i + 20
            // and a date whose day is 0 followed by i % 9 + 1, so i = 3 gives 23 and 04.03.2024.
            // Untested accounts store NULL for both.
            add({ QStringLiteral("Фамилия %1").arg(i), QStringLiteral("Спец %1").arg(i),
                QString::number(i % 5 + 1), QStringLiteral("login%1").arg(i),
                tested ? QVariant(i + 20) : QVariant(),
                tested ? QVariant(QStringLiteral("0%1.03.2024").arg(i % 9 + 1)) : QVariant() });
        }
        createWindow();
        // A table with accounts logs nothing at creation, unlike emptyTable.
        QVERIFY(log->messages.isEmpty());
        QVERIFY(log->errors.isEmpty());

        QCOMPARE(grid()->ColCount(), 7);
        QCOMPARE(grid()->RowCount(), rows);
        const QStringList header { QStringLiteral("Фамилия"), QStringLiteral("Специальность"),
            QStringLiteral("Курс"), QStringLiteral("Логин"), QStringLiteral("Пароль"),
            QStringLiteral("Результат"), QStringLiteral("Дата") };
        // The header text must be both the text of grid row 0 and the model's horizontal header
        // data.
        for (int c = 0; c < 7; ++c) {
            QCOMPARE(grid()->Cells(c, 0), header.at(c));
            QCOMPARE(grid()->model()->headerData(c, Qt::Horizontal).toString(), header.at(c));
        }
        for (int i = 0; i < accounts; ++i) {
            const int r = i + 1;
            const bool tested = i % 2 == 1;
            QCOMPARE(grid()->Cells(0, r), QStringLiteral("Фамилия %1").arg(i));
            QCOMPARE(grid()->Cells(1, r), QStringLiteral("Спец %1").arg(i));
            QCOMPARE(grid()->Cells(2, r), QString::number(i % 5 + 1));
            QCOMPARE(grid()->Cells(3, r), QStringLiteral("login%1").arg(i));
            QCOMPARE(grid()->Cells(4, r), kMask);
            // A NULL score or date shows as an empty cell, not as 0.
            QCOMPARE(grid()->Cells(5, r), tested ? QString::number(i + 20) : QString());
            QCOMPARE(grid()->Cells(6, r), tested ? QStringLiteral("0%1.03.2024").arg(i % 9 + 1) : QString());
        }
        // Padding rows below the last account are blank in every column.
        for (int r = accounts + 1; r < rows; ++r)
            for (int c = 0; c < 7; ++c)
                QVERIFY(grid()->Cells(c, r).isEmpty());
        // What the view shows is what Cells says.
        QCOMPARE(grid()->model()->index(accounts - 1, 3).data().toString(),
            QStringLiteral("login%1").arg(accounts - 1));
    }

    // The designed columns; a long list scrolls down to its last account.
    void gridShape()
    {
        // Fifteen accounts are more than the visible area holds, so the grid has to scroll.
        for (int i = 0; i < 15; ++i)
            add({ QStringLiteral("Фамилия %1").arg(i), QStringLiteral("ИВТ"), QStringLiteral("1"),
                QStringLiteral("l%1").arg(i), {}, {} });
        createWindow();
        Form8->Show();
        // The width in pixels of each column from surname to date, compared once the window has
        // been shown.
        const int widths[] = { 256, 146, 65, 181, 173, 63, 64 };
        for (int c = 0; c < 7; ++c)
            QCOMPARE(grid()->columnWidth(c), widths[c]);
        // A scroll range above zero proves the rows do not all fit.
        QVERIFY(grid()->verticalScrollBar()->maximum() > 0);
        const QModelIndex last = grid()->model()->index(14, 0);
        grid()->scrollTo(last);
        // After scrolling to model row 14 the last account is wholly visible and the first row has
        // scrolled out of the viewport.
        QVERIFY(grid()->viewport()->rect().contains(grid()->visualRect(last)));
        QVERIFY(!grid()->viewport()->rect().contains(grid()->visualRect(grid()->model()->index(0, 0))));
    }

    // The password column is a fixed mask: never the hash, never the length of a password.
    void passwordMask()
    {
        // These accounts come from the fixture's addAccount with their own passwords, one
        // character against many, so a mask that followed the length would differ between the
        // rows.
        fx->addAccount(QStringLiteral("Иванов"), QStringLiteral("ИВТ"), QStringLiteral("1"),
            QStringLiteral("a"), QStringLiteral("x"));
        fx->addAccount(QStringLiteral("Петров"), QStringLiteral("ИВТ"), QStringLiteral("1"),
            QStringLiteral("b"), QStringLiteral("a much longer password"));
        createWindow();
        QCOMPARE(grid()->Cells(4, 1), kMask);
        QCOMPARE(grid()->Cells(4, 2), kMask);
        // Only two accounts exist, so row 3 is padding and carries no mask.
        QVERIFY(grid()->Cells(4, 3).isEmpty());
        // No data cell may contain the hash algorithm's name, which would mean a stored hash
        // leaked into the grid.
        for (int r = 1; r <= 2; ++r)
            for (int c = 0; c < 7; ++c)
                QVERIFY(!grid()->Cells(c, r).contains(QLatin1String("argon2")));
    }

    // An empty table: the message already at creation, ten empty rows.
    void emptyTable()
    {
        createWindow();
        // The message is logged during createWindow itself, before any Show.
        QCOMPARE(log->messages, QStringList { kNoRecords });
        QVERIFY(log->errors.isEmpty());
        verifyEmptyGrid();
        // The header row is filled even when there are no accounts.
        QCOMPARE(grid()->Cells(0, 0), QStringLiteral("Фамилия"));
    }

    // A failing store: its text in the error box, the grid emptied.
    void missingStore()
    {
        add({ QStringLiteral("Иванов"), QStringLiteral("ИВТ"), QStringLiteral("1"), QStringLiteral("a"), {},
            {} });
        createWindow();
        // The account is listed before the store is removed, so an emptied grid afterwards can
        // only come from the failed reload.
        QCOMPARE(grid()->Cells(0, 1), QStringLiteral("Иванов"));
        fx->remove(QStringLiteral("User.mdb"));
        // Button2 clears the search field and reads the store again, as clearAndClose shows, so
        // this click makes the window read the removed store.
        QTest::mouseClick(control<QPushButton>(Form8, "Button2"), Qt::LeftButton);
        QCOMPARE(log->errors.size(), 1);
        // The error text names the store's file.
        QVERIFY(log->errors.first().contains(QLatin1String("User.mdb")));
        QVERIFY(log->messages.isEmpty());
        // The failed read leaves ten blank rows instead of the old account.
        verifyEmptyGrid();
    }

    // A whole surname in any letter case; nothing else finds anything.
    void search_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("found");
        QTest::addColumn<QStringList>("messages");
        // A match is the whole surname ignoring letter case, Cyrillic or Latin; "Ивановский" never
        // matches "Иванов", and the found logins keep store order.
        QTest::newRow("same case") << QStringLiteral("Иванов") << QStringList { "iv1", "iv2" }
                                   << QStringList {};
        QTest::newRow("capitals") << QStringLiteral("ИВАНОВ") << QStringList { "iv1", "iv2" }
                                  << QStringList {};
        QTest::newRow("mixed case") << QStringLiteral("пЕТРОВ") << QStringList { "pe" } << QStringList {};
        QTest::newRow("Latin surname, other case")
            << QStringLiteral("SMITH") << QStringList { "sm" } << QStringList {};
        QTest::newRow("part of a surname")
            << QStringLiteral("Иван") << QStringList {} << QStringList { kNotFound };
        QTest::newRow("trailing blank")
            << QStringLiteral("Иванов ") << QStringList {} << QStringList { kNotFound };
        QTest::newRow("no such surname")
            << QStringLiteral("Сидоров") << QStringList {} << QStringList { kNotFound };
        // Empty text finds nothing and logs no message, so the grid shows no data rows.
        QTest::newRow("empty text") << QString() << QStringList {} << QStringList {};
    }
    void search()
    {
        QFETCH(QString, typed);
        QFETCH(QStringList, found);
        QFETCH(QStringList, messages);
        add({ QStringLiteral("Иванов"), QStringLiteral("ИВТ"), QStringLiteral("1"), QStringLiteral("iv1"), {},
            {} });
        add({ QStringLiteral("Петров"), QStringLiteral("ИВТ"), QStringLiteral("1"), QStringLiteral("pe"), {},
            {} });
        add({ QStringLiteral("Иванов"), QStringLiteral("ФМ"), QStringLiteral("2"), QStringLiteral("iv2"), {},
            {} });
        add({ QStringLiteral("Smith"), QStringLiteral("ИВТ"), QStringLiteral("3"), QStringLiteral("sm"), {},
            {} });
        add({ QStringLiteral("Ивановский"), QStringLiteral("ИВТ"), QStringLiteral("3"), QStringLiteral("ivs"),
            {}, {} });
        createWindow();
        // All five accounts are listed before the search.
        QCOMPARE(shownLogins().size(), 5);

        typeInto(control<QLineEdit>(Form8, "Edit1"), typed);
        QTest::mouseClick(control<QPushButton>(Form8, "Button1"), Qt::LeftButton);

        QCOMPARE(log->messages, messages);
        QVERIFY(log->errors.isEmpty());
        QCOMPARE(shownLogins(), found);
        // A search result keeps the ten-row minimum, with blank rows after the matches.
        QCOMPARE(grid()->RowCount(), 10);
        for (int r = found.size() + 1; r < 10; ++r)
            QVERIFY(grid()->Cells(0, r).isEmpty());
        // The typed text stays in the field after searching.
        QCOMPARE(control<QLineEdit>(Form8, "Edit1")->text(), typed);
    }

    // "Очистить поле ввода" brings the whole list back; "Закрыть" empties everything and hides.
    void clearAndClose()
    {
        add({ QStringLiteral("Иванов"), QStringLiteral("ИВТ"), QStringLiteral("1"), QStringLiteral("iv"), {},
            {} });
        add({ QStringLiteral("Петров"), QStringLiteral("ИВТ"), QStringLiteral("1"), QStringLiteral("pe"), {},
            {} });
        createWindow();
        Form8->Show();
        // Lower case finds the capitalised surname.
        typeInto(control<QLineEdit>(Form8, "Edit1"), QStringLiteral("петров"));
        QTest::mouseClick(control<QPushButton>(Form8, "Button1"), Qt::LeftButton);
        QCOMPARE(shownLogins(), QStringList { "pe" });

        QTest::mouseClick(control<QPushButton>(Form8, "Button2"), Qt::LeftButton);
        QVERIFY(control<QLineEdit>(Form8, "Edit1")->text().isEmpty());
        // Button2 empties the field and restores the whole list in store order.
        QCOMPARE(shownLogins(), (QStringList { "iv", "pe" }));

        typeInto(control<QLineEdit>(Form8, "Edit1"), QStringLiteral("петров"));
        // Button3 closes: the window hides, the field empties and the grid goes blank.
        QTest::mouseClick(control<QPushButton>(Form8, "Button3"), Qt::LeftButton);
        QVERIFY(!Form8->isVisible());
        QVERIFY(control<QLineEdit>(Form8, "Edit1")->text().isEmpty());
        verifyEmptyGrid();
        // Unlike an empty table, closing logs no message even though the grid is blank.
        QVERIFY(log->messages.isEmpty());
        QVERIFY(log->errors.isEmpty());
    }

    // Each showing rebuilds the full list, whatever search text was left behind.
    void showingRebuilds()
    {
        add({ QStringLiteral("Иванов"), QStringLiteral("ИВТ"), QStringLiteral("1"), QStringLiteral("iv"), {},
            {} });
        createWindow();
        // Text is typed but no search is run, and the second account is added after creation, so
        // the grid still shows only the first.
        typeInto(control<QLineEdit>(Form8, "Edit1"), QStringLiteral("Иванов"));
        add({ QStringLiteral("Петров"), QStringLiteral("ИВТ"), QStringLiteral("1"), QStringLiteral("pe"), {},
            {} });
        QCOMPARE(shownLogins(), QStringList { "iv" });
        // Showing the hidden window reads the store again and lists every account, ignoring the
        // text, which stays in the field.
        Form8->Show();
        QCOMPARE(shownLogins(), (QStringList { "iv", "pe" }));
        QCOMPARE(control<QLineEdit>(Form8, "Edit1")->text(), QStringLiteral("Иванов"));

        // Already visible: showing again does not rebuild.
        add({ QStringLiteral("Сидоров"), QStringLiteral("ИВТ"), QStringLiteral("1"), QStringLiteral("si"), {},
            {} });
        // Show on a visible window leaves the grid as it was; only after close does Show read the
        // store again and pick up the third account.
        Form8->Show();
        QCOMPARE(shownLogins(), (QStringList { "iv", "pe" }));
        Form8->close();
        Form8->Show();
        QCOMPARE(shownLogins(), (QStringList { "iv", "pe", "si" }));
    }

    // "Удалить запись" removes the account of the topmost selected row and nothing else.
    void deletion_data()
    {
        QTest::addColumn<QString>("selection");
        QTest::addColumn<QStringList>("remaining");
        // Accounts in order: a1 and a2 share surname and speciality, then b, c.
        QTest::newRow("nothing chosen: the first account")
            << QStringLiteral("none") << QStringList { "a2", "b", "c" };
        QTest::newRow("second of a shared surname and speciality")
            << QStringLiteral("click 2") << QStringList { "a1", "b", "c" };
        QTest::newRow("first of a shared surname and speciality")
            << QStringLiteral("click 1") << QStringList { "a2", "b", "c" };
        // Only the topmost selected row counts: the rectangle over rows 4 and 3 starts at row 3,
        // account b, and the one over rows 2 to 4 starts at row 2, account a2.
        QTest::newRow("rectangle drawn upwards from row 4 to row 3")
            << QStringLiteral("shift 4 to 3") << QStringList { "a1", "a2", "c" };
        QTest::newRow("rectangle drawn downwards from row 2 to row 4")
            << QStringLiteral("shift 2 to 4") << QStringList { "a1", "b", "c" };
        // Row 7 is padding with no account, so nothing is deleted and nothing is logged.
        QTest::newRow("a row without an account")
            << QStringLiteral("click 7") << QStringList { "a1", "a2", "b", "c" };
    }
    void deletion()
    {
        QFETCH(QString, selection);
        QFETCH(QStringList, remaining);
        // a1 and a2 agree in surname, speciality and course, so the row must decide which account
        // goes; only a1 has a score and date.
        add({ QStringLiteral("Иванов"), QStringLiteral("ИВТ"), QStringLiteral("2"), QStringLiteral("a1"), 30,
            "01.02.2024" });
        add({ QStringLiteral("Иванов"), QStringLiteral("ИВТ"), QStringLiteral("2"), QStringLiteral("a2"), {},
            {} });
        add({ QStringLiteral("Петров"), QStringLiteral("ФМ"), QStringLiteral("1"), QStringLiteral("b"), {},
            {} });
        add({ QStringLiteral("Сидоров"), QStringLiteral("ИВТ"), QStringLiteral("3"), QStringLiteral("c"), {},
            {} });
        createWindow();
        Form8->Show();

        if (selection == QLatin1String("click 2")) {
            clickCell(3, 2);
        } else if (selection == QLatin1String("click 1")) {
            // Row 3 is clicked first and row 1 last; the last click decides the selection.
            clickCell(2, 3);
            clickCell(5, 1);
        } else if (selection == QLatin1String("shift 4 to 3")) {
            // A plain click on row 4, then Shift on row 3, selects the rectangle between them.
            clickCell(1, 4);
            clickCell(4, 3, Qt::ShiftModifier);
        } else if (selection == QLatin1String("shift 2 to 4")) {
            clickCell(6, 2);
            clickCell(0, 4, Qt::ShiftModifier);
        } else if (selection == QLatin1String("click 7")) {
            clickCell(0, 7);
        }
        // Button4 deletes the selected account and then reloads the grid.
        QTest::mouseClick(control<QPushButton>(Form8, "Button4"), Qt::LeftButton);

        // A successful deletion logs nothing.
        QVERIFY(log->messages.isEmpty());
        QVERIFY(log->errors.isEmpty());
        QCOMPARE(logins(), remaining);
        QCOMPARE(shownLogins(), remaining);
        // After the rebuild the selection is the first cell of data row 1 again.
        QCOMPARE(grid()->topSelectedRow(), 1);
        // Model index (0, 0) is grid row 1, column 0.
        QCOMPARE(grid()->currentIndex(), grid()->model()->index(0, 0));
    }

    // The grid always has a current cell: a click beside the cells keeps it and the selection, so
    // "Удалить запись" acts on the row the teacher sees selected.
    void clickBesideTheCellsKeepsTheSelection()
    {
        add({ QStringLiteral("Иванов"), QStringLiteral("ИВТ"), QStringLiteral("2"), QStringLiteral("a1"), {},
            {} });
        add({ QStringLiteral("Петров"), QStringLiteral("ФМ"), QStringLiteral("1"), QStringLiteral("b"), {},
            {} });
        createWindow();
        Form8->Show();
        clickCell(1, 2);
        // A point 4 pixels from the viewport's right edge at row 2's height; the next line checks
        // it lies beside the cells rather than on one.
        const QPoint beside(grid()->viewport()->width() - 4, cellCentre(1, 2).y());
        QVERIFY(!grid()->indexAt(beside).isValid());
        QTest::mouseClick(grid()->viewport(), Qt::LeftButton, Qt::NoModifier, beside);
        // Neither the click nor the double-click beside the cells moves the current cell or clears
        // the selection.
        QTest::mouseDClick(grid()->viewport(), Qt::LeftButton, Qt::NoModifier, beside);
        // Model index (1, 1) is grid row 2, column 1, the cell clicked before.
        QCOMPARE(grid()->currentIndex(), grid()->model()->index(1, 1));
        QCOMPARE(grid()->topSelectedRow(), 2);
        QTest::mouseClick(control<QPushButton>(Form8, "Button4"), Qt::LeftButton);
        // Row 2 was still selected, so b goes and a1 stays.
        QCOMPARE(logins(), QStringList { "a1" });
    }

    // Another copy of the program deleted the selected student and registered another, who took the
    // same id: the stale grid deletes nothing, is filled again, and says so.
    void staleRowDeletesNothing()
    {
        // The id is kept so the new account below can take it over.
        const qint64 id = add({ QStringLiteral("Иванов"), QStringLiteral("ИВТ"), QStringLiteral("2"),
            QStringLiteral("a1"), {}, {} });
        add({ QStringLiteral("Петров"), QStringLiteral("ФМ"), QStringLiteral("1"), QStringLiteral("b"), {},
            {} });
        createWindow();
        Form8->Show();
        clickCell(0, 1);
        // Removing a1 and inserting another account with the same id, from outside the window,
        // makes the grid's row 1 stale while its id still exists in the store.
        fx->exec(QStringLiteral("User.mdb"), QStringLiteral("delete from users where id = ?"), { id });
        fx->exec(QStringLiteral("User.mdb"),
            QStringLiteral(
                "insert into users(id, fam, spec, kurs, log) values(?, 'Новиков', 'ФМ', '1', 'new')"),
            { id });
        // The stale row removes nothing: the new account and b stay, the grid shows both, and one
        // message is logged.
        QTest::mouseClick(control<QPushButton>(Form8, "Button4"), Qt::LeftButton);
        QCOMPARE(logins(), (QStringList { "new", "b" }));
        QCOMPARE(shownLogins(), (QStringList { "new", "b" }));
        QCOMPARE(log->messages.size(), 1);
        // The failure output prints the message's full text.
        QVERIFY2(
            log->messages.first().contains(QStringLiteral("устарел")), qPrintable(log->messages.first()));
        QVERIFY(log->errors.isEmpty());
        // The list read again is current: the same row now deletes its own account.
        log->clear();
        // Row 1 now holds the new account, which this deletion removes, leaving b.
        clickCell(0, 1);
        QTest::mouseClick(control<QPushButton>(Form8, "Button4"), Qt::LeftButton);
        QCOMPARE(logins(), QStringList { "b" });
        QVERIFY(log->messages.isEmpty());
    }

    // Deleting after a search shows the whole list again and keeps the search text.
    void deletionAfterSearch()
    {
        add({ QStringLiteral("Иванов"), QStringLiteral("ИВТ"), QStringLiteral("2"), QStringLiteral("a1"), {},
            {} });
        add({ QStringLiteral("Петров"), QStringLiteral("ИВТ"), QStringLiteral("2"), QStringLiteral("b"), {},
            {} });
        add({ QStringLiteral("Петров"), QStringLiteral("ИВТ"), QStringLiteral("2"), QStringLiteral("c"), {},
            {} });
        createWindow();
        Form8->Show();
        typeInto(control<QLineEdit>(Form8, "Edit1"), QStringLiteral("ПЕТРОВ"));
        // The search shows b and c in grid rows 1 and 2, so clicking row 2 picks c even though the
        // full list would put b there.
        QTest::mouseClick(control<QPushButton>(Form8, "Button1"), Qt::LeftButton);
        QCOMPARE(shownLogins(), (QStringList { "b", "c" }));
        clickCell(0, 2);
        QTest::mouseClick(control<QPushButton>(Form8, "Button4"), Qt::LeftButton);
        QCOMPARE(logins(), (QStringList { "a1", "b" }));
        QCOMPARE(shownLogins(), (QStringList { "a1", "b" }));
        // The grid shows the whole list again but the search text is kept.
        QCOMPARE(control<QLineEdit>(Form8, "Edit1")->text(), QStringLiteral("ПЕТРОВ"));
    }

    // The last account deleted: the empty-table message, an empty grid.
    void deleteLastAccount()
    {
        add({ QStringLiteral("Иванов"), QStringLiteral("ИВТ"), QStringLiteral("2"), QStringLiteral("a1"), {},
            {} });
        createWindow();
        Form8->Show();
        // With no click the current cell in row 1 deletes the only account; the reload then finds
        // an empty table and logs the no-records message.
        QTest::mouseClick(control<QPushButton>(Form8, "Button4"), Qt::LeftButton);
        QCOMPARE(logins(), QStringList {});
        QCOMPARE(log->messages, QStringList { kNoRecords });
        QVERIFY(log->errors.isEmpty());
        verifyEmptyGrid();
    }

    // A failing deletion leaves the grid as it was.
    void deletionFailure()
    {
        add({ QStringLiteral("Иванов"), QStringLiteral("ИВТ"), QStringLiteral("2"), QStringLiteral("a1"), {},
            {} });
        createWindow();
        // The store is removed after the list was read, so the deletion fails and logs exactly one
        // error while the grid keeps showing a1.
        fx->remove(QStringLiteral("User.mdb"));
        QTest::mouseClick(control<QPushButton>(Form8, "Button4"), Qt::LeftButton);
        QCOMPARE(log->errors.size(), 1);
        QCOMPARE(shownLogins(), QStringList { "a1" });
    }

    // The cells are read-only: a double-click and typing change nothing.
    void readOnlyCells()
    {
        add({ QStringLiteral("Иванов"), QStringLiteral("ИВТ"), QStringLiteral("2"), QStringLiteral("a1"), {},
            {} });
        createWindow();
        Form8->Show();
        const QPoint centre = cellCentre(0, 1);
        // Double-click, typing, F2 and Return are the usual ways to start editing a cell; none may
        // open an editor.
        QTest::mouseDClick(grid()->viewport(), Qt::LeftButton, Qt::NoModifier, centre);
        QTest::keyClicks(grid(), QStringLiteral("xyz"));
        QTest::keyClick(grid(), Qt::Key_F2);
        QTest::keyClick(grid(), Qt::Key_Return);
        // An editor would be a QLineEdit child of the viewport.
        QVERIFY(!grid()->viewport()->findChild<QLineEdit*>()); // no editor was opened
        QCOMPARE(grid()->Cells(0, 1), QStringLiteral("Иванов"));
    }
    // "История" sits below the designed controls, moving none; it lists the selected account's
    // attempts with the latest chosen, and choosing another shows that one's questions, read only.
    void historyOfTheSelectedAccount()
    {
        // ivan has a stored score and date; petr has neither.
        add({ "Иванов", "ИВТ", "3", "ivan", 30, "16.12.2026" });
        add({ "Петров", "ИВТ", "3", "petr", {}, {} });
        // The attempt store uses the same users connection that the window reads.
        QueryComponent query;
        query.setConnectionString(ConnectionString::forUsers());
        AttemptStore store(query);
        // The start time is the date part of finished plus 09:00:00: left(11) keeps "2026-12-15T",
        // so the start is 2026-12-15T09:00:00; every attempt is out of 40.
        const auto attempt = [](const QString& login, int score, const QString& finished) {
            Attempt a;
            a.login = login;
            a.started = finished.left(11) + QStringLiteral("09:00:00");
            a.finished = finished;
            a.score = score;
            a.total = 40;
            return a;
        };
        // The login is stored in capitals, yet the history below lists this attempt for ivan, so
        // the attempts are matched to the account without regard to case.
        store.store(
            attempt("IVAN", 12, "2026-12-15T09:30:00"), { { 5, "Вопрос пять", "B", "C", false } }, "d");
        // The second answer was left empty and shows in the history as the no-answer text.
        store.store(attempt("ivan", 30, "2026-12-16T09:45:00"),
            { { 1, "Вопрос «один»", "A", "A", true }, { 2, "Вопрос два", "", "Москва", false } }, "d");
        store.store(attempt("petr", 40, "2026-12-16T10:00:00"), {}, "d");
        createWindow();
        Form8->Show();

        auto* button = control<QPushButton>(Form8, "Button5");
        QCOMPARE(button->text(), QStringLiteral("История"));
        // Button2 keeps its designed geometry after History is added.
        QCOMPARE(control<QPushButton>(Form8, "Button2")->geometry(), QRect(8, 320, 169, 25));
        // Button5 starts at or below Button2's bottom edge and lies wholly inside the form.
        QVERIFY(button->geometry().top() >= control<QPushButton>(Form8, "Button2")->geometry().bottom());
        QVERIFY(Form8->rect().contains(button->geometry()));

        auto* history = control<HistoryWindow>(Form8, "HistoryForm");
        auto* attempts = control<QTableWidget>(history, "AttemptGrid");
        auto* answers = control<QTableWidget>(history, "AnswerGrid");
        // Gathers each cell's text and marks any editable item, so one editable cell makes the
        // comparison fail.
        const auto texts = [](QTableWidget* table) {
            QList<QStringList> rows;
            for (int r = 0; r < table->rowCount(); ++r) {
                QStringList row;
                // An editable cell would show up as a difference.
                for (int c = 0; c < table->columnCount(); ++c)
                    row << table->item(r, c)->text()
                            + (table->item(r, c)->flags() & Qt::ItemIsEditable ? "[editable]" : "");
                rows << row;
            }
            return rows;
        };

        // A click in row 1 selects ivan.
        clickCell(2, 1);
        QTest::mouseClick(button, Qt::LeftButton);
        QVERIFY(history->isVisible());
        QVERIFY(log->messages.isEmpty() && log->errors.isEmpty());
        // Attempts are listed oldest first, with start and end as day.month.year hour:minute and
        // the score as score of total.
        QCOMPARE(texts(attempts),
            (QList<QStringList> { { "15.12.2026 09:00", "15.12.2026 09:30", "12 из 40" },
                { "16.12.2026 09:00", "16.12.2026 09:45", "30 из 40" } }));
        // The latest attempt, row 1, is current, so the answers show its two questions.
        QCOMPARE(attempts->currentRow(), 1);
        // Each answer row holds the question, the given answer, the right answer and whether it
        // was right.
        QCOMPARE(texts(answers),
            (QList<QStringList> {
                { "Вопрос «один»", "A", "A", "да" }, { "Вопрос два", "(нет ответа)", "Москва", "нет" } }));
        QCOMPARE(answers->editTriggers(), QAbstractItemView::NoEditTriggers);

        // Choosing row 0 switches the answers to the first attempt's single question.
        attempts->setCurrentCell(0, 0);
        QCOMPARE(texts(answers), (QList<QStringList> { { "Вопрос пять", "B", "C", "нет" } }));

        // Another account: only its own attempt, which has no stored questions.
        clickCell(0, 2);
        // Row 2 selects petr, whose one attempt stored no questions.
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(
            texts(attempts), (QList<QStringList> { { "16.12.2026 09:00", "16.12.2026 10:00", "40 из 40" } }));
        QCOMPARE(answers->rowCount(), 0);

        // An empty grid row names no account: a message, and the history stays as it was.
        clickCell(0, 5);
        QTest::mouseClick(button, Qt::LeftButton);
        // The padding row logs one message, and the history still holds petr's one attempt.
        QCOMPARE(log->messages.size(), 1);
        QCOMPARE(attempts->rowCount(), 1);

        // Closing the results closes the history with it.
        QTest::mouseClick(control<QPushButton>(Form8, "Button3"), Qt::LeftButton);
        // Button3 closing the results hides the history too.
        QVERIFY(!history->isVisible());
    }
    // "Статистика" counts every stored answer; each column sorts by its values, numbers as numbers.
    void statisticsSortByEveryColumn()
    {
        // Only ivan exists, and all three attempts are his; they are default-constructed apart
        // from the login.
        add({ "Иванов", "ИВТ", "3", "ivan", {}, {} });
        QueryComponent query;
        query.setConnectionString(ConnectionString::forUsers());
        Attempt a;
        a.login = "ivan";
        // Question 9 right twice of two, question 10 once of three, question 2 never of one.
        AttemptStore(query).store(a,
            { { 9, "Девятый", "A", "A", true }, { 10, "Десятый", "B", "C", false },
                { 2, "Второй", "E", "D", false } },
            "d");
        AttemptStore(query).store(
            a, { { 9, "Девятый", "A", "A", true }, { 10, "Десятый", "C", "C", true } }, "d");
        AttemptStore(query).store(a, { { 10, "Десятый", "B", "C", false } }, "d");
        createWindow();
        Form8->Show();
        // Button6 opens the statistics window.
        QTest::mouseClick(control<QPushButton>(Form8, "Button6"), Qt::LeftButton);
        QVERIFY(log->errors.isEmpty());
        auto* statistics = control<StatisticsWindow>(Form8, "StatisticsForm");
        QVERIFY(statistics->isVisible());
        auto* grid = control<QTableWidget>(statistics, "QuestionGrid");
        const auto column = [grid](int c) {
            QStringList texts;
            for (int r = 0; r < grid->rowCount(); ++r)
                texts << grid->item(r, c)->text();
            return texts;
        };
        // Share is a percentage to one decimal: question 10 was right 1 of 3 times, giving 33.3.
        // The most common wrong answer of question 10 is B, given twice, and question 9 has none.
        QCOMPARE(column(StatisticsWindow::Text), (QStringList { "Второй", "Девятый", "Десятый" }));
        QCOMPARE(column(StatisticsWindow::Asked), (QStringList { "1", "2", "3" }));
        QCOMPARE(column(StatisticsWindow::Share), (QStringList { "0", "100", "33.3" }));
        QCOMPARE(column(StatisticsWindow::CommonWrong), (QStringList { "E", "", "B" }));
        // None right and all right stand out; the others do not.
        QVERIFY(grid->item(0, 0)->background() != grid->item(2, 0)->background());
        QVERIFY(grid->item(1, 0)->background() != grid->item(2, 0)->background());
        QVERIFY(grid->item(0, 0)->background() != grid->item(1, 0)->background());

        // Expected Id order for each sort: by share ascending 0, 33.3, 100 gives 2, 10, 9; by
        // asked descending 3, 2, 1 gives 10, 9, 2; by text ascending gives 2, 9, 10.
        const struct
        {
            int column;
            Qt::SortOrder order;
            QStringList ids;
        } sorts[] = {
            { StatisticsWindow::Id, Qt::DescendingOrder, { "10", "9", "2" } }, // 10 after 9: as numbers
            { StatisticsWindow::Share, Qt::AscendingOrder, { "2", "10", "9" } },
            { StatisticsWindow::Share, Qt::DescendingOrder, { "9", "10", "2" } },
            { StatisticsWindow::Asked, Qt::DescendingOrder, { "10", "9", "2" } },
            { StatisticsWindow::Text, Qt::AscendingOrder, { "2", "9", "10" } },
        };
        // Each sort is checked through the order of the Id column.
        for (const auto& sort : sorts) {
            grid->sortItems(sort.column, sort.order);
            QCOMPARE(column(StatisticsWindow::Id), sort.ids);
        }
        // A click on a header sorts too.
        QTest::mouseClick(grid->horizontalHeader()->viewport(), Qt::LeftButton, {},
            QPoint(grid->horizontalHeader()->sectionViewportPosition(StatisticsWindow::Right) + 5, 5));
        // A click 5 pixels inside the Right header section puts the sort indicator on that column.
        QCOMPARE(grid->horizontalHeader()->sortIndicatorSection(), int(StatisticsWindow::Right));
        // The fixture's bank has no pages: no topic rows, and no error.
        QCOMPARE(control<QTableWidget>(statistics, "TopicGrid")->rowCount(), 0);
    }
    // "Экспорт…" saves the rows on view: after a search only those found, never a password hash;
    // a cancelled dialog writes nothing.
    void exportTakesTheRowsOnView()
    {
        // Two surnames that differ only in case; a search for ИВАНОВ finds both.
        add({ "Иванов", "ИВТ", "3", "ivan", 30, "16.12.2026" });
        add({ "Петров", "ИВТ", "3", "petr", {}, {} });
        add({ "иванов", "ПМ", "1", "ivan2", 12, "15.12.2026" });
        createWindow();
        Form8->Show();
        QString chosen;
        // Stands in for the file dialog: while chosen is empty it returns an empty path, the case
        // of a cancelled dialog.
        Form8->setExportFileChooser([&chosen](QWidget*) { return chosen; });
        auto* button = control<QPushButton>(Form8, "Button7");
        QCOMPARE(button->text(), QStringLiteral("Экспорт…"));

        QTest::mouseClick(button, Qt::LeftButton);
        QVERIFY(log->messages.isEmpty() && log->errors.isEmpty());
        // The cancelled export wrote no csv or xlsx file into the program folder.
        QCOMPARE(QDir(fx->path()).entryList({ "*.csv", "*.xlsx" }, QDir::Files), QStringList());

        typeInto(control<QLineEdit>(Form8, "Edit1"), QStringLiteral("ИВАНОВ"));
        QTest::mouseClick(control<QPushButton>(Form8, "Button1"), Qt::LeftButton);
        // After the search only the two matching rows are on view.
        chosen = fx->file("найдено.csv");
        QTest::mouseClick(button, Qt::LeftButton);
        QVERIFY(log->errors.isEmpty());
        // A successful save logs exactly one message.
        QCOMPARE(log->messages.size(), 1);
        QFile csv(chosen);
        QVERIFY(csv.open(QIODevice::ReadOnly));
        const QByteArray bytes = csv.readAll();
        QVERIFY(!bytes.contains(hash.toUtf8()));
        // The file starts with the UTF-8 byte order mark, uses semicolons and CRLF line ends, and
        // has six columns: the password column is left out, and the found rows keep store order.
        QCOMPARE(bytes,
            "\xEF\xBB\xBF"
                + QStringLiteral("Фамилия;Специальность;Курс;Логин;Результат;Дата\r\n"
                                 "Иванов;ИВТ;3;ivan;30;16.12.2026\r\nиванов;ПМ;1;ivan2;12;15.12.2026\r\n")
                      .toUtf8());

        // An .xlsx name gives the other format; the test only checks that the file is not empty.
        chosen = fx->file("найдено.xlsx");
        QTest::mouseClick(button, Qt::LeftButton);
        QVERIFY(log->errors.isEmpty());
        QVERIFY(QFileInfo(chosen).size() > 0);
    }
};

UCHEBNIK_TEST_MAIN(TestResults)
#include "tst_results.moc"

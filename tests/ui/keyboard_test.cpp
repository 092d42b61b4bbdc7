// The window from the keyboard: the board's cursor with flips, lifts and
// drops, Esc with a piece lifted, and the shortcuts that work from anywhere
// in the window.

#include "boardpointer.h"
#include "boardwidget.h"
#include "duvoradlg.h"
#include "helpdlg.h"
#include "movelistwindow.h"
#include "setdialog.h"
#include "uitestsupport.h"

#include <QAbstractSpinBox>
#include <QAccessible>
#include <QComboBox>
#include <QScrollBar>

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QFileDialog>
#include <QMenuBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace uitest;

namespace {

// The controls under root that a screen reader would announce without a
// name: neither their own accessible name, nor a text, nor a label's.
QStringList UnnamedControls(QWidget* root)
{
    QStringList unnamed;
    for (QWidget* w : root->findChildren<QWidget*>()) {
        // A button counts as a control even with Qt::NoFocus, since it can still be clicked and
        // announced; other widgets count only when they can take the focus in some way.
        const bool control = w->focusPolicy() != Qt::NoFocus || qobject_cast<QAbstractButton*>(w);
        // Parts of a composite control and scroll bars are named by their owner.
        const bool part = qobject_cast<QScrollBar*>(w) || qobject_cast<QAbstractSpinBox*>(w->parentWidget())
                          || qobject_cast<QComboBox*>(w->parentWidget());
        // isVisibleTo(root) asks whether w would show if root were shown, so a dialog that was
        // never shown can be checked too; explicitly hidden children are left out.
        if (!control || part || !w->isVisibleTo(root))
            continue;
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(w);
        if (!a || a->text(QAccessible::Name).trimmed().isEmpty())
            unnamed << QStringLiteral("%1 %2").arg(QString::fromLatin1(w->metaObject()->className()), w->objectName());
    }
    return unnamed;
}

}  // namespace

// init() gives every test a new window with the board focused and cleanup() destroys it, so no
// cursor, lift or game carries over; only the data folder with its pictures is shared. Keys are
// sent to a widget and the result is read back from the controller's state or the window.
class CKeyboardTest : public QObject {
    Q_OBJECT
private:
    QTemporaryDir m_dir;
    std::filesystem::path m_data;
    std::unique_ptr<CDuvoraDlg> m_dlg;

    CBoardWidget* Board() { return m_dlg->BoardWidget(); }
    const GameState& State() { return m_dlg->Controller().State(); }
    void Key(Qt::Key key, int times = 1)
    {
        for (int i = 0; i < times; ++i)
            QTest::keyClick(Board(), key);
    }
    // Menu actions carry their command number as object name: 32777 is looked up as "32777". The
    // result is null when no action has that name.
    QAction* MenuAction(int id) { return m_dlg->MenuBar()->findChild<QAction*>(QString::number(id)); }
    // The lift tests rely on the white Car this leaves at row 3, column 3. A failed QCOMPARE in
    // here ends only this helper; the test that called it runs on, marked as failed.
    void StartTestPosition()
    {
        m_dlg->findChild<QAbstractButton*>(QStringLiteral("1018"))->click();   // easy
        m_dlg->findChild<QAbstractButton*>(QStringLiteral("1014"))->click();   // the fixed end game
        QCOMPARE(State().board[3][3].piece, std::uint8_t(WhiteCar));
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_data = std::filesystem::path(m_dir.path().toStdString());
        WriteFixturePictures(m_data / "pic");
    }
    void init()
    {
        m_dlg = std::make_unique<CDuvoraDlg>(m_data);
        m_dlg->findChild<QCheckBox*>(QStringLiteral("1025"))->setChecked(false);
        m_dlg->show();
        QApplication::setActiveWindow(m_dlg.get());
        // The focus check below holds only in an active window, so activation is awaited before
        // setFocus().
        QVERIFY(QTest::qWaitForWindowActive(m_dlg.get()));
        Board()->setFocus();
        QVERIFY(Board()->hasFocus());
    }
    void cleanup() { m_dlg.reset(); }

    void theBoardIsReachedWithTab()
    {
        QVERIFY(Board()->focusPolicy() & Qt::TabFocus);
        QVERIFY(!Board()->accessibleName().isEmpty());
    }

    void everyControlHasAnAccessibleName()
    {
        QCOMPARE(UnnamedControls(m_dlg.get()), QStringList{});
        m_dlg->ShowMoveList();
        QVERIFY(m_dlg->MoveList());
        QCOMPARE(UnnamedControls(m_dlg->MoveList()), QStringList{});
        CSetDialog settings;
        settings.ShowValues(GameSettingsValues{});
        QCOMPARE(UnnamedControls(&settings), QStringList{});
    }

    // Focus alone shows no cursor; the first Space only shows it.
    void theFirstKeyShowsTheCursor()
    {
        QVERIFY(!Board()->IsCursorShown());
        Key(Qt::Key_Space);
        QVERIFY(Board()->IsCursorShown());
        // The cursor starts on row 3, column 0; this square still face down shows that the first
        // Space was used up by showing the cursor.
        QCOMPARE(State().board[3][0].cover, std::uint8_t(FaceDown));
        Key(Qt::Key_Space);
        QCOMPARE(State().board[3][0].cover, std::uint8_t(FaceUp));
    }

    void spaceFlipsTheSquareUnderTheCursor()
    {
        QCOMPARE(Board()->CursorRow(), 3);
        QCOMPARE(Board()->CursorCol(), 0);
        // Rows count from the top: five presses from row 3 go 2, 1, 0 and then stay at 0.
        Key(Qt::Key_Up, 5);   // stops at the top row
        Key(Qt::Key_Right, 2);
        QCOMPARE(Board()->CursorRow(), 0);
        QCOMPARE(Board()->CursorCol(), 2);
        QCOMPARE(State().board[0][2].cover, std::uint8_t(FaceDown));
        Key(Qt::Key_Space);
        QCOMPARE(State().board[0][2].cover, std::uint8_t(FaceUp));
    }

    void returnLiftsArrowsCarryAndEnterDrops()
    {
        StartTestPosition();
        // Three presses lead from column 0 to the Car in column 3, so the first arrow key has to
        // move the cursor as well as show it.
        Key(Qt::Key_Right, 3);
        Key(Qt::Key_Return);
        QVERIFY(State().lift.active);
        Key(Qt::Key_Left);
        // Column c begins at x = 10 + 80c, so Left from column 3 to column 2 puts the piece at
        // 170.
        QCOMPARE(m_dlg->Pointer().LiftX(), 10 + 80 * 2);   // the lifted piece goes with the cursor
        // Key_Enter is the keypad's key, with another code than the Key_Return that lifted; the
        // test covers both this way.
        Key(Qt::Key_Enter);
        QVERIFY(!State().lift.active);
        QCOMPARE(State().board[3][2].piece, std::uint8_t(WhiteCar));
        QCOMPARE(State().board[3][3].piece, std::uint8_t(0));
    }

    // Esc with a piece lifted puts it back and asks nothing; with nothing
    // lifted (and nothing played) it leaves.
    void escapePutsALiftedPieceBackFirst()
    {
        StartTestPosition();
        Key(Qt::Key_Right, 3);
        Key(Qt::Key_Space);
        QVERIFY(State().lift.active);
        Key(Qt::Key_Escape);
        QVERIFY(!State().lift.active);
        QCOMPARE(State().board[3][3].piece, std::uint8_t(WhiteCar));
        // One press must do one thing: the Esc that put the piece back must not close the window
        // as well.
        QVERIFY(m_dlg->isVisible());
        Key(Qt::Key_Escape);
        QVERIFY(!m_dlg->isVisible());
    }

    void shortcutsWorkFromAnyControl_data()
    {
        QTest::addColumn<int>("id");
        QTest::addColumn<QKeySequence>("keys");
        QTest::newRow("take back") << 32772 << QKeySequence(Qt::CTRL | Qt::Key_Z);
        QTest::newRow("save") << 32781 << QKeySequence(Qt::CTRL | Qt::Key_S);
        QTest::newRow("open") << 32782 << QKeySequence(Qt::CTRL | Qt::Key_O);
        QTest::newRow("hint") << 32783 << QKeySequence(Qt::CTRL | Qt::Key_H);
        QTest::newRow("help") << 32777 << QKeySequence(Qt::Key_F1);
    }
    void shortcutsWorkFromAnyControl()
    {
        QFETCH(int, id);
        QFETCH(QKeySequence, keys);
        QSignalSpy triggered(MenuAction(id), &QAction::triggered);
        // These two open a modal file dialog, and keySequence() would not return while it is up;
        // the answer is therefore arranged before the keys are sent.
        if (id == 32781 || id == 32782)
            OnNextModal<QFileDialog>([](QFileDialog* dialog) { dialog->reject(); });
        // The focus is moved off the board to this control, and the shortcut has to reach its
        // action from there.
        auto* button = m_dlg->findChild<QWidget*>(QStringLiteral("1017"));
        button->setFocus();
        QTest::keySequence(button, keys);
        QCOMPARE(triggered.count(), 1);
        if (id == 32777)
            QVERIFY(m_dlg->HelpDialog() && m_dlg->HelpDialog()->isVisible());
    }
};

UI_TEST_CLASS(CKeyboardTest);
#include "keyboard_test.moc"

// The move list window: opened from the menu beside the board, it follows
// every action and steps the game back and forth with its buttons.

#include "duvoradlg.h"
#include "movelistwindow.h"
#include "uitestsupport.h"

#include <QListWidget>
#include <QMenuBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using namespace uitest;

// Both tests play between two people, so no engine action comes in between and two clicks give
// exactly two entries. GameLog().Shown() counts the actions now on the board, while the list keeps
// the later ones too; stepping changes the first and not the second.
class CMoveListWindowTest : public QObject {
    Q_OBJECT
private:
    QTemporaryDir m_dir;

    // The click goes straight to the controller, with no pixels involved. The column comes first
    // here but second in State().board: ClickSquare(dlg, 1, 0) is board[0][1].
    static void ClickSquare(CDuvoraDlg& dlg, int col, int row)
    {
        dlg.Controller().OnBoardClick(SquarePos{col, row});
    }

private slots:
    void followsTheGameAndStepsThroughIt()
    {
        QVERIFY(m_dir.isValid());
        const std::filesystem::path data(m_dir.path().toStdString());
        WriteFixturePictures(data / "pic");
        CDuvoraDlg dlg(data);
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        CGameController& game = dlg.Controller();
        game.SetMode(HumanVsHuman);
        game.StartDealAs(Black);
        QAction* open = nullptr;
        for (QAction* action : dlg.MenuBar()->findChildren<QAction*>())
            if (action->objectName() == QStringLiteral("32790"))
                open = action;
        QVERIFY(open);
        QCOMPARE(open->text(), QStringLiteral("棋谱"));
        open->trigger();
        CMoveListWindow* list = dlg.MoveList();
        QVERIFY(list && list->isVisible());
        QCOMPARE(list->List()->count(), 0);
        QVERIFY(!list->BackButton()->isEnabled());

        ClickSquare(dlg, 0, 0);   // two flips between two people
        ClickSquare(dlg, 1, 0);
        // The list is read only after the pending frame was rendered; the log and the board can be
        // read right after a click.
        dlg.RenderPendingFrame();
        QCOMPARE(list->List()->count(), 2);
        QVERIFY(list->List()->item(0)->text().contains(QStringLiteral("a4=")));
        QVERIFY(list->List()->item(1)->text().contains(QStringLiteral("b4=")));
        QCOMPARE(list->List()->currentRow(), 1);

        // A copy, because stepping changes the state. Forward has to bring back the same piece on
        // the flipped square, not merely a face-up one.
        const Board afterTwo = game.State().board;
        QTest::mouseClick(list->BackButton(), Qt::LeftButton);
        // Two actions shown become one: the flip in column 1 is undone, and the selected row
        // follows as Shown() - 1 = 0.
        QCOMPARE(game.GameLog().Shown(), std::size_t{1});
        QCOMPARE(game.State().board[0][1].cover, static_cast<std::int32_t>(FaceDown));
        dlg.RenderPendingFrame();
        QCOMPARE(list->List()->count(), 2);   // the later action stays until play goes on
        QCOMPARE(list->List()->currentRow(), 0);
        QVERIFY(list->ForwardButton()->isEnabled());
        QTest::mouseClick(list->ForwardButton(), Qt::LeftButton);
        QVERIFY(game.State().board == afterTwo);
        dlg.RenderPendingFrame();
        QCOMPARE(list->List()->currentRow(), 1);
        QVERIFY(!list->ForwardButton()->isEnabled());
    }

    // Return and Space, wherever they land in the window, never step (the
    // board used to jump back to the deal); the list takes the focus and
    // steps with the arrow keys.
    void keysStepOnlyFromTheList()
    {
        const std::filesystem::path data(m_dir.path().toStdString());
        WriteFixturePictures(data / "pic");
        CDuvoraDlg dlg(data);
        dlg.show();
        CGameController& game = dlg.Controller();
        game.SetMode(HumanVsHuman);
        game.StartDealAs(Black);
        ClickSquare(dlg, 0, 0);
        ClickSquare(dlg, 1, 0);
        dlg.ShowMoveList();
        CMoveListWindow* list = dlg.MoveList();
        QVERIFY(QTest::qWaitForWindowExposed(list));
        QVERIFY(!list->BackButton()->autoDefault() && !list->BackButton()->isDefault());
        QCOMPARE(list->BackButton()->focusPolicy(), Qt::NoFocus);
        QCOMPARE(list->ForwardButton()->focusPolicy(), Qt::NoFocus);
        // Each key goes to the window itself and then to its focused child, if it has one; neither
        // way may change the count of 2.
        for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space}) {
            QTest::keyClick(list, key);
            if (list->focusWidget())
                QTest::keyClick(list->focusWidget(), key);
            QCOMPARE(game.GameLog().Shown(), std::size_t{2});
        }
        // The steps build on one another, from 2 actions shown: Left gives 1, Up 0, a second Up
        // stays at 0, Right gives 1 and Down 2. Changing one row changes what the following ones
        // start from.
        const struct {
            Qt::Key key;
            std::size_t shown;
        } steps[] = {{Qt::Key_Left, 1}, {Qt::Key_Up, 0}, {Qt::Key_Up, 0}, {Qt::Key_Right, 1}, {Qt::Key_Down, 2}};
        for (const auto& step : steps) {
            QTest::keyClick(list->List(), step.key);
            QCOMPARE(game.GameLog().Shown(), step.shown);
        }
    }
};

UI_TEST_CLASS(CMoveListWindowTest);
#include "movelistwindow_test.moc"

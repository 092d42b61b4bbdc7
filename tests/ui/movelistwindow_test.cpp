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

class CMoveListWindowTest : public QObject {
    Q_OBJECT
private:
    QTemporaryDir m_dir;

    static void ClickSquare(CDuvoraDlg& dlg, int col, int row)
    {
        dlg.Controller().OnBoardClick(10 + 80 * col + 40, 10 + 80 * row + 40);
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
        dlg.RenderPendingFrame();
        QCOMPARE(list->List()->count(), 2);
        QVERIFY(list->List()->item(0)->text().contains(QStringLiteral("a4=")));
        QVERIFY(list->List()->item(1)->text().contains(QStringLiteral("b4=")));
        QCOMPARE(list->List()->currentRow(), 1);

        const Board afterTwo = game.State().board;
        QTest::mouseClick(list->BackButton(), Qt::LeftButton);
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
};

UI_TEST_CLASS(CMoveListWindowTest);
#include "movelistwindow_test.moc"

// The window on a real X server: its layout at this run's scale factor, and
// at scale 1 a game driven with the mouse and the keyboard (flips, lifts,
// drops on the edges of squares, Esc with a game in progress, a save with a
// piece lifted, Qt's own questions in Chinese), and the walk of a new player
// through the demo, the settings, the move list and game files.

#include "aboutdlg.h"
#include "boardwidget.h"
#include "duvoradlg.h"
#include "layoutcheck.h"
#include "movelistwindow.h"
#include "setdialog.h"
#include "uitestsupport.h"

#include "records/gametexts.h"
#include "rules/movegenerator.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QCompleter>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>

#include <cmath>
#include <fstream>
#include <memory>
#include <random>
#include <sstream>

using namespace uitest;

namespace {

QString Scale() { return qEnvironmentVariable("DUVORA_XUI_SCALE", QStringLiteral("1")); }

// Board-frame pixel of the corner of a square: dx, dy 0 or 79.
QPoint SquarePixel(int row, int col, int dx, int dy) { return {10 + 80 * col + dx, 10 + 80 * row + dy}; }

// A window on fixture pictures with a fixed random source, silent.
struct CWindowKit {
    explicit CWindowKit(const std::filesystem::path& data) : window(data)
    {
        window.Controller().SetRandomSource([this] { return static_cast<int>(random() >> 1); }, [] {});
        window.findChild<QCheckBox*>(QStringLiteral("1025"))->setChecked(false);
        window.show();
    }
    std::mt19937 random{20260101};
    CDuvoraDlg window;
};

// Answers the next modal widget of type T when it shows; the flag says it
// came. The modal runs inside the call that opens it, so the flag is set
// when that call returns.
template <typename T>
std::shared_ptr<bool> Expect(std::function<void(T*)> action)
{
    auto came = std::make_shared<bool>(false);
    OnNextModal<T>([came, action](T* widget) {
        *came = true;
        action(widget);
    });
    return came;
}

// Plays the side to move by rule, quickly: a face-up Car of its own steps
// between its first two rows, else it flips; the flip evaluation's inner
// searches find nothing. Two Cars alone thus repeat the position.
class CShuttleEngine : public CSearchEngine {
public:
    void SearchBestMove(Board& board, bool wantSecond) override
    {
        m_bestMove = MoveRecord{};
        m_bestMove.value = NoMoveValue;
        if (!wantSecond)
            return;
        const PieceCode car = 1 - m_oppSide == White ? WhiteCar : BlackCar;
        bool faceDown = false;
        for (int r = 0; r < BoardRows; ++r)
            for (int c = 0; c < BoardCols; ++c) {
                faceDown = faceDown || board[r][c].cover == FaceDown;
                const int to = r % 2 == 0 ? r + 1 : r - 1;
                if (board[r][c].piece == car && board[r][c].cover == FaceUp && board[to][c].piece == 0) {
                    m_bestMove = MoveRecord{car, std::uint8_t(c), std::uint8_t(r), std::uint8_t(c), std::uint8_t(to), 0};
                    m_secondMove = m_bestMove;
                    return;
                }
            }
        if (faceDown) {
            m_bestMove = MoveRecord{FlipMark, 0, 0, 0, 0, 0};
            m_secondMove = m_bestMove;
        }
    }
};

}  // namespace

class CXLayoutTest : public QObject {
    Q_OBJECT
private:
    QTemporaryDir m_dir;
    std::filesystem::path m_data;

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_data = std::filesystem::path(m_dir.path().toStdString());
        WriteFixturePictures(m_data / "pic");
    }

    // At this scale factor no text touches a frame or another control, the
    // information panel holds its longest text whole, and the status line
    // each of its longest texts.
    void mainWindowLayoutHolds()
    {
        CWindowKit kit(m_data);
        QVERIFY(QTest::qWaitForWindowExposed(&kit.window));
        QCOMPARE(kit.window.windowHandle()->devicePixelRatio(), Scale().toDouble());
        auto* analysis = kit.window.findChild<QLabel*>(QStringLiteral("1013"));
        analysis->setText(CDuvoraDlg::LongestAnalysisText());
        kit.window.findChild<QLabel*>(QStringLiteral("1005"))
            ->setText(QString::fromStdString(gametext::StatsText(123456789, 123456)));
        QStringList faults;
        for (const QString& status : CDuvoraDlg::LongestStatusTexts()) {
            kit.window.findChild<QLabel*>(QStringLiteral("1002"))->setText(status);
            QApplication::processEvents();
            faults << LayoutFaults(&kit.window);
        }
        faults.removeDuplicates();
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
        // The board is the frame's own size at the smallest window.
        QCOMPARE(kit.window.BoardWidget()->FrameRect(), QRect(0, 0, 660, 340));
    }

    void settingsDialogLayoutHolds()
    {
        CSetDialog dialog;
        dialog.ShowValues(GameSettingsValues{});
        CheckShownLayout(dialog);
    }

    void aboutBoxLayoutHolds()
    {
        CAboutDlg about;
        CheckShownLayout(about);
    }

private:
    static void CheckShownLayout(QWidget& dialog)
    {
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        const QStringList faults = LayoutFaults(&dialog);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
    }
};

class CXDriveTest : public QObject {
    Q_OBJECT
private:
    QTemporaryDir m_dir;
    std::filesystem::path m_data;
    std::unique_ptr<CWindowKit> m_kit;

    CDuvoraDlg& Window() { return m_kit->window; }
    CGameController& Game() { return m_kit->window.Controller(); }
    CBoardWidget* BoardView() { return m_kit->window.BoardWidget(); }

    void ClickFrame(QPoint framePixel)
    {
        QTest::mouseClick(BoardView(), Qt::LeftButton, Qt::NoModifier, WidgetPixel(framePixel));
    }
    // The widget pixel whose area holds the frame pixel's centre.
    QPoint WidgetPixel(QPoint framePixel)
    {
        const QPointF at = BoardView()->WidgetAt(framePixel);
        return QPoint(int(std::floor(at.x())), int(std::floor(at.y())));
    }
    void MoveToFrame(QPoint framePixel) { QTest::mouseMove(BoardView(), WidgetPixel(framePixel)); }

    // Types a name into the save dialog of 保存 and saves.
    void SaveAs(const QString& name)
    {
        auto came = Expect<QFileDialog>([this, name](QFileDialog* dialog) {
            dialog->setDirectory(m_dir.path());
            dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(name);
            static_cast<QDialog*>(dialog)->accept();
        });
        QTest::mouseClick(Window().findChild<QPushButton*>(QStringLiteral("1023")), Qt::LeftButton);
        QVERIFY(*came);
    }
    void Open(const QString& path)
    {
        auto came = Expect<QFileDialog>([path](QFileDialog* dialog) {
            dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(path);
            static_cast<QDialog*>(dialog)->accept();
        });
        QTest::mouseClick(Window().findChild<QPushButton*>(QStringLiteral("1022")), Qt::LeftButton);
        QVERIFY(*came);
    }

private slots:
    void initTestCase()
    {
        if (Scale() != QStringLiteral("1"))
            QSKIP("the drive runs at scale factor 1");
        QVERIFY(m_dir.isValid());
        m_data = std::filesystem::path(m_dir.path().toStdString());
        WriteFixturePictures(m_data / "pic");
    }

    void init()
    {
        m_kit = std::make_unique<CWindowKit>(m_data);
        QVERIFY(QTest::qWaitForWindowExposed(&Window()));
        Window().activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&Window()));
    }

    void cleanup()
    {
        // A question still open would hold the window; close without asking.
        if (m_kit)
            Game().Shutdown();
        m_kit.reset();
    }

    // Every corner pixel of a square flips that square.
    void flipsOnTheCornersOfSquares()
    {
        Game().SetMode(HumanVsHuman);
        Game().StartDealAs(Black);
        for (int row = 0; row < BoardRows; ++row)
            for (int col = 0; col < BoardCols; ++col) {
                const int corner = (row * BoardCols + col) % 4;
                ClickFrame(SquarePixel(row, col, corner % 2 ? 79 : 0, corner / 2 ? 79 : 0));
                QCOMPARE(Game().State().board[row][col].cover, std::int32_t(FaceUp));
                QCOMPARE(Game().Marks().lastTo, NoSquare);
            }
    }

    // Two Cars drive along their rows, lifted at one corner of their square
    // and dropped at a corner of the next: each square takes the piece for
    // every corner.
    void liftsAndDropsOnTheEdgesOfSquares()
    {
        Board start = {};
        start[1][0] = BoardCell{WhiteCar, FaceUp};
        start[2][0] = BoardCell{BlackCar, FaceUp};
        start[0][7] = BoardCell{WhitePawn, FaceDown};
        start[3][7] = BoardCell{BlackPawn, FaceDown};
        Game().SetMode(HumanVsHuman);
        Game().StartGameOn(start, White);
        for (int col = 0; col < BoardCols - 1; ++col)
            for (const int row : {1, 2}) {
                const int from = (col * 2 + row) % 4, to = (col * 2 + row + 1) % 4;
                ClickFrame(SquarePixel(row, col, from % 2 ? 79 : 0, from / 2 ? 79 : 0));
                QVERIFY(Game().State().lift.active);
                // The lifted piece and its targets are marked.
                QCOMPARE(Game().Marks().lifted, row * BoardCols + col);
                QVERIFY(Game().Marks().targets & (1u << (row * BoardCols + col + 1)));
                const QPoint drop = SquarePixel(row, col + 1, to % 2 ? 79 : 0, to / 2 ? 79 : 0);
                MoveToFrame(drop);
                ClickFrame(drop);
                QVERIFY(!Game().State().lift.active);
                QCOMPARE(Game().State().board[row][col + 1].piece, std::uint8_t(row == 1 ? WhiteCar : BlackCar));
                QCOMPARE(Game().State().board[row][col].piece, std::uint8_t(0));
            }
        // A refused drop keeps the piece lifted and says why.
        ClickFrame(SquarePixel(1, 7, 40, 40));
        ClickFrame(SquarePixel(3, 0, 0, 0));
        QVERIFY(Game().State().lift.active);
        QCOMPARE(Window().findChild<QLabel*>(QStringLiteral("1002"))->text(), QStringLiteral("这一步不合规则"));
        QTest::mouseClick(BoardView(), Qt::RightButton, Qt::NoModifier, WidgetPixel(SquarePixel(0, 0, 5, 5)));
        QVERIFY(!Game().State().lift.active);
    }

    // Esc with a game in progress asks first; Esc on the question keeps the
    // game, Yes on it ends the window.
    void escapeAsksBeforeGivingUpTheGame()
    {
        Game().SetMode(HumanVsHuman);
        Game().StartDealAs(Black);
        ClickFrame(SquarePixel(0, 0, 40, 40));
        QString asked;
        auto came = Expect<QMessageBox>([&asked](QMessageBox* box) {
            asked = box->text();
            QTest::keyClick(box, Qt::Key_Escape);
        });
        QTest::keyClick(&Window(), Qt::Key_Escape);
        QVERIFY(*came);
        QCOMPARE(asked, QStringLiteral("是否放弃当前棋局?"));
        QVERIFY(Window().isVisible());
        QString yes;
        came = Expect<QMessageBox>([&yes](QMessageBox* box) {
            yes = box->button(QMessageBox::Yes)->text();
            QTest::mouseClick(box->button(QMessageBox::Yes), Qt::LeftButton);
        });
        QTest::keyClick(&Window(), Qt::Key_Escape);
        QVERIFY(*came);
        QVERIFY(yes.contains(QStringLiteral("是")));
        QTRY_VERIFY_WITH_TIMEOUT(!Window().isVisible(), 5000);
    }

    // An hour of a new player, in minutes: a demo drawn by repetition and
    // the message closed with Return, the demo again; the settings changed
    // while the demo plays; Return and Space on the move list; a take-back to
    // the deal, a flip of the other colour, a step back and forward, a save
    // and an open; a game played to its end, stepped back and saved.
    void aNewPlayersWalk()
    {
        Game().SetEngineFactory([](int) { return new CShuttleEngine; });
        Game().SetTimeLimit(0);
        Game().SetDrawRules(DrawRules{0, true});
        auto* demo = Window().findChild<QPushButton*>(QStringLiteral("1017"));
        QAction* moveListAction = nullptr;
        QAction* settingsAction = nullptr;
        for (QAction* action : Window().MenuBar()->findChildren<QAction*>()) {
            if (action->objectName() == QStringLiteral("32790"))
                moveListAction = action;
            if (action->objectName() == QStringLiteral("32775"))
                settingsAction = action;
        }
        QVERIFY(moveListAction && settingsAction);
        moveListAction->trigger();
        CMoveListWindow* moveList = Window().MoveList();
        QVERIFY(moveList && QTest::qWaitForWindowExposed(moveList));
        const auto actions = [this] { return Game().GameLog().ActionsIn(Game().GameLog().Shown()); };
        const auto faceUp = [this] {
            int n = 0;
            for (int r = 0; r < BoardRows; ++r)
                for (int c = 0; c < BoardCols; ++c)
                    n += Game().State().board[r][c].piece != 0 && Game().State().board[r][c].cover != FaceDown;
            return n;
        };

        // The demo: two Cars shuttle until the third repetition.
        Board cars = {};
        cars[0][0] = BoardCell{BlackCar, FaceUp};
        cars[3][7] = BoardCell{WhiteCar, FaceUp};
        Game().StartGameOn(cars, Black);
        QString drawn;
        auto came = Expect<QMessageBox>([&drawn](QMessageBox* box) {
            drawn = box->text();
            QTest::keyClick(box, Qt::Key_Return);
        });
        QTest::mouseClick(demo, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(*came, 60000);
        QCOMPARE(drawn, QStringLiteral("和棋：同一局面出现三次"));
        QCOMPARE(faceUp(), 0);
        QCOMPARE(demo->text(), QStringLiteral("演示"));
        QTest::mouseClick(demo, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(actions() == 1, 10000);
        QTRY_VERIFY_WITH_TIMEOUT(actions() == 2, 10000);
        QCOMPARE(faceUp(), 2);

        // The settings while the demo plays: no turn starts under the dialog.
        QTRY_VERIFY_WITH_TIMEOUT(!Game().State().computerThinking, 10000);
        bool thinkingUnderDialog = true;
        came = Expect<CSetDialog>([this, &thinkingUnderDialog](CSetDialog* dialog) {
            QTest::qWait(2500);
            thinkingUnderDialog = Game().State().computerThinking;
            dialog->findChild<QSpinBox*>(QStringLiteral("1012"))->setValue(4);
            QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("1")), Qt::LeftButton);
        });
        const int before = actions();
        settingsAction->trigger();
        QVERIFY(*came);
        QVERIFY(!thinkingUnderDialog);
        QCOMPARE(Game().State().baseDepth, 4);
        QTRY_VERIFY_WITH_TIMEOUT(actions() == before + 1, 10000);
        QCOMPARE(faceUp(), before + 1);
        QTRY_VERIFY_WITH_TIMEOUT(!Game().State().computerThinking, 10000);
        QTest::mouseClick(demo, Qt::LeftButton);
        QCOMPARE(demo->text(), QStringLiteral("演示"));

        // Return and Space on the move list step nothing; its list steps
        // with the arrow keys.
        moveList->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(moveList));
        const std::size_t shown = Game().GameLog().Shown();
        for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Space}) {
            QWidget* focus = moveList->focusWidget() ? moveList->focusWidget() : moveList;
            QTest::keyClick(focus, key);
            QTest::keyClick(moveList, key);
            QCOMPARE(Game().GameLog().Shown(), shown);
        }
        moveList->List()->setFocus();
        QTest::keyClick(moveList->List(), Qt::Key_Left);
        QCOMPARE(Game().GameLog().Shown(), shown - 1);
        QTest::keyClick(moveList->List(), Qt::Key_Right);
        QCOMPARE(Game().GameLog().Shown(), shown);
        Window().activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&Window()));

        // A take-back to the deal keeps the colour the first flip gave.
        came = Expect<QMessageBox>([](QMessageBox* box) { QTest::mouseClick(box->button(QMessageBox::Yes), Qt::LeftButton); });
        QTest::mouseClick(Window().findChild<QPushButton*>(QStringLiteral("1016")), Qt::LeftButton);
        QVERIFY(*came);
        const auto flipOf = [this](Side colour) {
            for (int r = 0; r < BoardRows; ++r)
                for (int c = 0; c < BoardCols; ++c) {
                    const BoardCell& cell = Game().State().board[r][c];
                    if (cell.cover == FaceDown && CMoveGenerator::BelongsTo(cell.piece, colour))
                        return SquarePixel(r, c, 40, 40);
                }
            return QPoint(-100, -100);
        };
        ClickFrame(flipOf(White));
        QTRY_VERIFY_WITH_TIMEOUT(!Game().State().computerThinking, 10000);
        QCOMPARE(Game().State().humanSide, Side(White));
        QTest::mouseClick(Window().findChild<QPushButton*>(QStringLiteral("1015")), Qt::LeftButton);
        QCOMPARE(faceUp(), 0);
        ClickFrame(flipOf(Black));
        QTRY_VERIFY_WITH_TIMEOUT(!Game().State().computerThinking, 10000);
        QTest::mouseClick(moveList->BackButton(), Qt::LeftButton);
        QTest::mouseClick(moveList->ForwardButton(), Qt::LeftButton);
        QCOMPARE(Game().State().humanSide, Side(White));
        QVERIFY(moveList->List()->item(0)->text().contains(QStringLiteral("白")));
        SaveAs(QStringLiteral("walk"));
        const QString walk = m_dir.filePath(QStringLiteral("walk.dvg"));
        QVERIFY(QFile::exists(walk));
        came = Expect<QMessageBox>([](QMessageBox* box) { QTest::mouseClick(box->button(QMessageBox::Yes), Qt::LeftButton); });
        Game().StartDealAs(Black);
        Open(walk);
        QVERIFY(*came);
        QCOMPARE(Game().State().humanSide, Side(White));
        QCOMPARE(actions(), 2);

        // A game to its end: stepped back and saved, then a click returns
        // to the new deal.
        Board end = {};
        end[0][0] = BoardCell{WhiteCar, FaceUp};
        end[0][1] = BoardCell{BlackPawn, FaceUp};
        Game().StartGameOn(end, White);
        came = Expect<QMessageBox>([](QMessageBox* box) { QTest::keyClick(box, Qt::Key_Return); });
        ClickFrame(SquarePixel(0, 0, 40, 40));
        MoveToFrame(SquarePixel(0, 1, 40, 40));
        ClickFrame(SquarePixel(0, 1, 40, 40));
        QVERIFY(*came);
        QTRY_VERIFY_WITH_TIMEOUT(!Game().State().celebrating, 20000);
        QVERIFY(Game().ShowsFinishedGame());
        QVERIFY(moveList->FinishedNote()->isVisible());
        QTest::mouseClick(moveList->BackButton(), Qt::LeftButton);
        QCOMPARE(Game().State().board[0][1].piece, std::uint8_t(BlackPawn));
        SaveAs(QStringLiteral("finished"));
        std::ifstream in(m_dir.filePath(QStringLiteral("finished.dvg")).toStdString());
        std::stringstream text;
        text << in.rdbuf();
        QVERIFY2(text.str().find("\na4xb4\n") != std::string::npos, text.str().c_str());
        ClickFrame(SquarePixel(2, 2, 40, 40));
        QCOMPARE(faceUp(), 0);
        QVERIFY(!Game().GameLog().HasPlayedActions());
    }

    // The 保存 button with a piece lifted writes that piece face up; a second
    // save to the same file asks Qt's overwrite question, in Chinese.
    void saveWithAPieceLifted()
    {
        Board start = {};
        start[1][3] = BoardCell{WhiteCar, FaceUp};
        start[0][0] = BoardCell{BlackPawn, FaceDown};
        start[3][6] = BoardCell{BlackHorse, FaceUp};
        Game().SetMode(HumanVsHuman);
        Game().StartGameOn(start, White);
        ClickFrame(SquarePixel(1, 3, 79, 0));
        QVERIFY(Game().State().lift.active);
        const QString file = m_dir.filePath(QStringLiteral("lifted.cm"));
        auto* save = Window().findChild<QPushButton*>(QStringLiteral("1023"));
        for (const bool again : {false, true}) {
            QString question, saveText;
            auto came = Expect<QFileDialog>([&](QFileDialog* dialog) {
                dialog->setDirectory(m_dir.path());
                auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
                name->setFocus();
                name->selectAll();
                QTest::keyClicks(name, QStringLiteral("lifted.cm"));
                QTest::qWait(50);
                if (again)
                    OnNextModal<QMessageBox>([&question](QMessageBox* box) {
                        question = box->text();
                        QTest::mouseClick(box->button(QMessageBox::Yes), Qt::LeftButton);
                    });
                // Typed by keyboard, confirmed with the mouse on the dialog's
                // own button (the completer's list would take the Enter key).
                if (name->completer() && name->completer()->popup())
                    name->completer()->popup()->hide();
                QPushButton* accept = dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Save);
                saveText = accept->text();
                QTest::mouseClick(accept, Qt::LeftButton);
                // A dialog the clicks did not close fails the test, not hangs it.
                if (dialog->isVisible())
                    dialog->reject();
            });
            QTest::mouseClick(save, Qt::LeftButton);
            QVERIFY(*came);
            QVERIFY2(saveText.contains(QStringLiteral("保存")), qPrintable(saveText));
            QVERIFY(QFile::exists(file));
            if (again) {
                QVERIFY2(!question.isEmpty() && question.contains(QStringLiteral("lifted.cm")), qPrintable(question));
                QVERIFY2(!question.contains(QStringLiteral("already exists")), qPrintable(question));
            }
        }
        std::ifstream in(file.toStdString());
        std::string first;
        std::getline(in, first);
        int numbers[64] = {};
        for (int& n : numbers)
            QVERIFY(static_cast<bool>(in >> n));
        QCOMPARE(numbers[(1 * 8 + 3) * 2], int(WhiteCar));
        QCOMPARE(numbers[(1 * 8 + 3) * 2 + 1], int(FaceUp));
        QCOMPARE(numbers[0], int(BlackPawn));
        QCOMPARE(numbers[1], int(FaceDown));
        QCOMPARE(numbers[(3 * 8 + 6) * 2], int(BlackHorse));
    }
};

UI_TEST_CLASS(CXLayoutTest);
UI_TEST_CLASS(CXDriveTest);
#include "xwindow_test.moc"

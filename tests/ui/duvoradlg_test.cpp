// The main window driven like a player drives it: real clicks on board
// pixels, the buttons, the menu and the dialogs; the texts it shows and the
// pixels of its board, read back from the widgets.

#include "aboutdlg.h"
#include "boardpointer.h"
#include "boardwidget.h"
#include "helpdlg.h"
#include "layoutcheck.h"
#include "duvoradlg.h"
#include "setdialog.h"
#include "soundplayer.h"
#include "uitestsupport.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QThread>

#include <cmath>
#include <fstream>
#include <memory>
#include <thread>

using namespace uitest;

namespace {

// The longest wait for a computer move. The waits end as soon as their condition holds, so only a
// failing test takes this long.
constexpr int ComputerTimeoutMs = 30000;

// Takes the row first but returns x first: CellCentre(3, 7) is the pixel (610, 290).
QPoint CellCentre(int row, int col) { return {50 + 80 * col, 50 + 80 * row}; }

// Types the file's name into an open file dialog and accepts it. The name
// edit is written directly: selectFile() leaves it alone while it has focus.
void ChooseInFileDialog(QFileDialog* dialog, const QString& file)
{
    // This is the object name inside Qt's own file dialog. A native system dialog has no such
    // child, so the helper depends on the Qt one being shown.
    auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    if (!name)
        qFatal("file dialog without its name edit");
    name->setText(file);
    // QFileDialog makes accept() protected, while it is public in QDialog. The call through the
    // base is virtual and still runs the file dialog's own checks of the name.
    static_cast<QDialog*>(dialog)->accept();
}

// Builds the text expected in a count panel, with the counts in order of piece kind. The two
// labels differ in more than the colour: Black's ends in a full-width colon, White's in an ASCII
// colon and a space.
QString CountLine(bool black, const std::array<int, 7>& counts)
{
    static const char* const items[] = {"将", "士", "象", "马", "车", "炮", "兵"};
    QString line = black ? QStringLiteral("黑方：") : QStringLiteral("白方: ");
    for (int k = 0; k < 7; ++k)
        line += QString::fromUtf8(items[k]) + QStringLiteral("：%1;").arg(counts[k]);
    return line;
}

// One side's 16 pieces by kind, king first; kind k is at index k - 1. Two full sides fill the 32
// squares.
constexpr std::array<int, 7> FullSide{1, 2, 2, 2, 2, 2, 5};
constexpr std::array<int, 7> NoPieces{0, 0, 0, 0, 0, 0, 0};

// Answers every message box shown while it lives with one button and keeps
// what the last one showed. Unlike OnNextModal it goes with its scope, so a
// question that never comes leaves nothing to answer a later box.
struct CQuestionAnswerer {
    // A modal box blocks the test in an event loop of its own, so it has to be answered from
    // inside that loop. The timer looks for one every 10 ms. The box must offer the given button.
    explicit CQuestionAnswerer(QMessageBox::StandardButton answer)
    {
        m_timer.setInterval(10);
        // The lambda holds this, but the connection belongs to m_timer, a member, and so ends
        // together with the object.
        QObject::connect(&m_timer, &QTimer::timeout, [this, answer] {
            // Any other modal window, or none, gives null and is left for a later tick.
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box)
                return;
            // The click below closes the box, so one question counts once and a second question
            // would show as 2.
            ++m_asked;
            // Read before the click, since the box may be gone after it.
            m_text = box->text();
            m_title = box->windowTitle();
            m_buttons = box->standardButtons();
            m_defaultIsNo = box->defaultButton() == box->button(QMessageBox::No);
            box->button(answer)->click();
        });
        m_timer.start();
    }
    QTimer m_timer;
    int m_asked = 0;
    QString m_text;
    QString m_title;
    QMessageBox::StandardButtons m_buttons;
    bool m_defaultIsNo = false;
};

// The ways of leaving the game in progress: closing the window, or a new game.
const char* const LeaveActions[] = {"escape",        "close box",     "exit button", "exit menu",
                                    "replay button", "new game menu", "debug button"};
// The actions not matched here, the replay and debug buttons and the new game menu, start another
// game in the same window.
bool ClosesTheWindow(const QString& action)
{
    return action == "escape" || action == "close box" || action.startsWith("exit");
}

}  // namespace

// Drives a real window by clicks and reads back its texts, pixels and game state. Controls, menu
// items and dialog buttons are found by their number, which is their object name. init() and
// cleanup() give nearly every test a window of its own, so a test may leave its game in any state.
class CDuvoraDlgTest : public QObject {
    Q_OBJECT
private:
    QTemporaryDir m_dir;
    std::filesystem::path m_data;
    // Declared after m_dir and so destroyed before it: the data files outlive the window that uses
    // them.
    std::unique_ptr<CDuvoraDlg> m_dlg;

    CGameController& Game() { return m_dlg->Controller(); }
    CBoardWidget* BoardView() { return m_dlg->BoardWidget(); }

    // Looks up by number and by type; a control of another type counts as missing. qFatal ends the
    // program, so callers need not check for null.
    template <typename T = QWidget>
    T* Control(int id)
    {
        T* widget = m_dlg->findChild<T*>(QString::number(id));
        if (!widget)
            qFatal("control %d missing", id);
        return widget;
    }
    // Labels are tried first, then buttons of any kind; a number that is neither ends in Control's
    // qFatal.
    QString Text(int id)
    {
        if (auto* label = m_dlg->findChild<QLabel*>(QString::number(id)))
            return label->text();
        return Control<QAbstractButton>(id)->text();
    }
    QAction* MenuAction(int id)
    {
        for (QAction* action : m_dlg->MenuBar()->findChildren<QAction*>())
            if (action->objectName() == QString::number(id))
                return action;
        // qFatal does not return, which is why no value follows.
        qFatal("menu item %d missing", id);
    }

    // The board as the window shows it, after any frame still to be drawn.
    QImage Grab()
    {
        // Has to come before the grab, which would otherwise show the frame from before the latest
        // change.
        m_dlg->RenderPendingFrame();
        // One fixed format lets whole grabs be compared with each other and single pixels with the
        // fixture's opaque colours.
        return BoardView()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    }
    // The position is in the board widget's own pixels. These equal frame pixels as long as the
    // window has its first size, where the scale is 1.
    void Click(QPoint at, Qt::MouseButton button = Qt::LeftButton)
    {
        QTest::mouseClick(BoardView(), button, Qt::NoModifier, at);
    }
    // Sends the move straight to the widget and returns once it is handled, so the system's
    // pointer plays no part. No button is held: a lifted piece follows the bare pointer.
    void MoveTo(QPoint at, QWidget* over = nullptr)
    {
        QWidget* target = over ? over : BoardView();
        QMouseEvent move(QEvent::MouseMove, QPointF(at), target->mapToGlobal(QPointF(at)), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(target, &move);
    }

    // Every cell of the frame shows what the game's board holds.
    void VerifyCells(const QImage& frame, bool secondSet)
    {
        // Looks at the board alone and knows nothing of lifted or flying pieces, so it fits a
        // frame at rest. A failed check returns from this helper only; the calling test runs on
        // but is marked as failed.
        for (int r = 0; r < BoardRows; ++r)
            for (int c = 0; c < BoardCols; ++c) {
                const BoardCell& cell = Game().State().board[r][c];
                const QPoint at = CellCentre(r, c);
                QRgb expected = BoardColour(at.x(), at.y());
                // Tested before the piece, because a covered cell also holds its piece code.
                if (cell.cover == FaceDown)
                    expected = SpriteColour(0, 320);
                else if (cell.cover == FaceUp && cell.piece != 0) {
                    // The piece is not 0 here, so SpriteCell has a cell to give.
                    const QPoint sprite = *CBoardPainter::SpriteCell(cell.piece, secondSet);
                    expected = SpriteColour(sprite.x(), sprite.y());
                }
                QVERIFY2(frame.pixel(at) == expected, qPrintable(QStringLiteral("cell %1,%2").arg(r).arg(c)));
            }
    }

    // Plays the fixed test position's opening: easy level, then the Car
    // (White, row 3 col 3) lifted, dragged one column left and dropped.
    void DropCarOneColumnLeft()
    {
        // The level comes first, as the drop at the end starts the computer's search.
        Control<QRadioButton>(1018)->click();
        Control<QPushButton>(1014)->click();
        QCOMPARE(Game().State().board[3][3].piece, std::uint8_t(WhiteCar));
        Click(CellCentre(3, 3));
        QVERIFY(Game().State().lift.active);
        MoveTo(CellCentre(3, 2));
        Click(CellCentre(3, 2));
        // The drop ended the lift; the next two checks tell a completed move from a cancelled one,
        // which would put the piece back.
        QVERIFY(!Game().State().lift.active);
        QCOMPARE(Game().State().board[3][2].piece, std::uint8_t(WhiteCar));
        QCOMPARE(Game().State().board[3][3].piece, std::uint8_t(0));
    }

    // Loads a position through the "载入" button, answering the dialogs.
    // pieces: {row, col, code}, all face up; the human plays White.
    void LoadPosition(std::initializer_list<std::array<int, 3>> pieces)
    {
        // Squares not named in pieces stay 0, which is an empty square.
        int codes[4][8] = {};
        for (const auto& p : pieces)
            codes[p[0]][p[1]] = p[2];
        const QString file = m_dir.filePath(QStringLiteral("position.cm"));
        {
            // The inner braces close the file, and so write it out, before the dialog reads it.
            std::ofstream out(file.toStdString());
            out << "0  \n";
            for (const auto& row : codes) {
                // Each square is two numbers, padded to three characters: the piece code, then 0
                // for face up. A White Car gives "12 0  ".
                for (int code : row)
                    out << QStringLiteral("%1%2").arg(code, -3).arg(0, -3).toStdString();
                out << "\n";
            }
        }
        // The handlers are set before the click, because the click does not return until the
        // dialogs are closed. The one for the question is set inside the first, just before the
        // file name is accepted, so that it meets the box that follows.
        OnNextModal<QFileDialog>([file](QFileDialog* dialog) {
            OnNextModal<QMessageBox>([](QMessageBox* box) { box->button(QMessageBox::Yes)->click(); });
            ChooseInFileDialog(dialog, file);
        });
        Control<QPushButton>(1022)->click();
        // Also shows that the record was really taken: the callers count on moving the White
        // pieces.
        QCOMPARE(Game().State().humanSide, Side(White));
    }

    // Lifts the piece on one square and drops it on another, by clicks.
    void MovePiece(int fromRow, int fromCol, int toRow, int toCol)
    {
        // The first click lifts and the second drops. The move between them brings the piece under
        // the pointer, as with a real mouse.
        Click(CellCentre(fromRow, fromCol));
        QVERIFY(Game().State().lift.active);
        MoveTo(CellCentre(toRow, toCol));
        Click(CellCentre(toRow, toCol));
    }

    // Two humans, chosen in the settings dialog; the mode holds from the
    // next game on.
    void ChooseTwoHumans()
    {
        OnNextModal<CSetDialog>([](CSetDialog* dialog) {
            dialog->findChild<QRadioButton*>("1002")->click();
            dialog->findChild<QPushButton*>("1")->click();
        });
        MenuAction(32775)->trigger();
        // The mode changes at once, but a caller that needs a game between two humans still has to
        // start a new one.
        QCOMPARE(Game().State().mode, int(HumanVsHuman));
    }

    // Leaves the game one of the LeaveActions ways. Result: for the close
    // box whether the close event was accepted, else whether the window is
    // hidden.
    bool Leave(const QString& action)
    {
        if (action == "escape") {
            QTest::keyClick(m_dlg.get(), Qt::Key_Escape);
        } else if (action == "close box") {
            // The event is sent directly so that its accepted flag can be read afterwards. That
            // flag is the answer a window system would get.
            QCloseEvent event;
            QApplication::sendEvent(m_dlg.get(), &event);
            return event.isAccepted();
        } else if (action == "exit button") {
            Control<QPushButton>(1024)->click();
        } else if (action == "exit menu") {
            MenuAction(32774)->trigger();
        } else if (action == "replay button") {
            Control<QPushButton>(1016)->click();
        } else if (action == "new game menu") {
            MenuAction(32771)->trigger();
        } else if (action == "debug button") {
            Control<QPushButton>(1014)->click();
        } else {
            // Keeps a mistyped action in a data table from passing as a window that stayed open.
            qFatal("unknown action");
        }
        return !m_dlg->isVisible();
    }

    // In a melee deal White, the human, takes any Black piece it can.
    void PlayAnyWhiteCapture()
    {
        // A reference to the live board, so the check after the clicks sees the position after the
        // capture.
        const Board& board = Game().State().board;
        // Tries squares in order and plays the first legal pair. The target's colour needs no
        // test: a melee starts on a full board, where a legal move can only be a capture.
        for (int from = 0; from < 32; ++from)
            for (int to = 0; to < 32; ++to) {
                const int fr = from / 8, fc = from % 8, tr = to / 8, tc = to % 8;
                // IsLegal takes columns before rows, unlike the board's own index.
                if (IsWhitePiece(board[fr][fc].piece) && CMoveGenerator::IsLegal(board, fc, fr, tc, tr, false)) {
                    Click(CellCentre(fr, fc));
                    MoveTo(CellCentre(tr, tc));
                    Click(CellCentre(tr, tc));
                    QVERIFY(IsWhitePiece(board[tr][tc].piece));
                    // One move is enough, and after it the turn is the computer's, so the search
                    // must stop here.
                    return;
                }
            }
        QFAIL("no capture for White");
    }

private slots:
    // The pictures and sounds are written once and shared by all windows, which only read them.
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_data = std::filesystem::path(m_dir.path().toStdString());
        WriteFixturePictures(m_data / "pic");
        std::filesystem::create_directories(m_data / "sound");
        for (const char* name : {"click.wav", "move.wav", "fire.wav", "win.wav", "fail.wav", "car.wav"})
            WriteTone(m_data / "sound" / name, 440, 0.05);
    }

    void init()
    {
        // After a row of the caption table the window is still there and is used again. The test
        // that follows that table gets it too.
        if (m_dlg)
            return;
        m_dlg = std::make_unique<CDuvoraDlg>(m_data);
        m_dlg->show();
        // Clicks, focus and grabs need a window that is really on the screen.
        QVERIFY(QTest::qWaitForWindowExposed(m_dlg.get()));
    }

    void cleanup()
    {
        // The rows of the layout table only read: they share one window.
        if (QByteArray(QTest::currentTestFunction()) != "controlsHaveTheirCaptions")
            m_dlg.reset();
    }

    void controlsHaveTheirCaptions_data()
    {
        QTest::addColumn<int>("id");
        QTest::addColumn<QString>("caption");
        // The two rows with an empty caption are text panels, which start out blank.
        const struct {
            int id;
            const char* caption;
        } rows[] = {
            {1018, "容易"}, {1019, "中等"}, {1020, "困难"}, {1014, "调试"}, {1015, "悔棋"}, {1016, "重玩"},
            {1017, "演示"}, {1021, "反串"}, {1022, "载入"}, {1023, "保存"}, {1024, "退出"}, {1025, "声音"},
            {1027, "图像"}, {1005, ""},     {1013, ""},
        };
        for (const auto& row : rows)
            QTest::newRow(qPrintable(QString::number(row.id))) << row.id << QString::fromUtf8(row.caption);
    }
    void controlsHaveTheirCaptions()
    {
        QFETCH(int, id);
        QFETCH(QString, caption);
        QCOMPARE(Text(id), caption);
        // Below the board, inside the window.
        QWidget* widget = Control(id);
        // Widgets have coordinates relative to their parents, so both the control and the board
        // are mapped to the window before they are compared.
        const QRect rect(widget->mapTo(m_dlg.get(), QPoint(0, 0)), widget->size());
        QVERIFY(rect.top() >= BoardView()->mapTo(m_dlg.get(), QPoint(0, 0)).y() + BoardView()->height());
        QVERIFY(m_dlg->rect().contains(rect));
    }

    // The longest texts of every panel stand whole, and no text touches a
    // frame or another control.
    void noTextTouchesAFrameOrAnotherControl()
    {
        QLabel* analysis = Control<QLabel>(AnalysisControl);
        // The texts are put into the labels directly, since no short game would produce the
        // longest of each.
        analysis->setText(CDuvoraDlg::LongestAnalysisText());
        Control<QLabel>(StatsControl)->setText(QStringLiteral("共访问123456789个结点,花费123.456秒"));
        // Lets the layout settle to the new texts before it is measured.
        QApplication::processEvents();
        QStringList faults = LayoutFaults(m_dlg.get());
        // Only one status shows at a time, so each gets its own measurement. The findings are
        // collected, and one failure lists them all.
        for (const QString& status : CDuvoraDlg::LongestStatusTexts()) {
            Control<QLabel>(StatusControl)->setText(status);
            faults << LayoutFaults(m_dlg.get());
        }
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
        // The plan's four squares all show.
        QVERIFY(CDuvoraDlg::LongestAnalysisText().contains(QStringLiteral("（3,7），（3,7），（3,7），（3,7）")));
    }

    void boardStandsAboveTheControlsAtItsOwnSize()
    {
        QCOMPARE(BoardView()->size(), QSize(660, 340));
        QCOMPARE(BoardView()->FrameRect(), QRect(0, 0, 660, 340));
        QCOMPARE(BoardView()->Scale(), 1.0);
        const QRect board(BoardView()->mapTo(m_dlg.get(), QPoint(0, 0)), BoardView()->size());
        // Leaves out whatever may rightly cover the same area: the board, the widgets that contain
        // it, hidden widgets, other windows, and the window's direct children, such as a panel
        // that holds everything.
        for (QWidget* child : m_dlg->findChildren<QWidget*>())
            if (child != BoardView() && !child->isAncestorOf(BoardView()) && child->isVisibleTo(m_dlg.get())
                && child->window() == m_dlg.get() && child->parentWidget() != m_dlg.get()) {
                const QRect rect(child->mapTo(m_dlg.get(), QPoint(0, 0)), child->size());
                QVERIFY2(!rect.intersects(board), qPrintable(child->objectName()));
            }
    }

    // A larger window scales the finished frame; every click still lands on
    // the frame pixel under it, the edges of the squares included.
    void resizedWindowScalesTheBoardAndItsClicks()
    {
        // With two humans no computer move comes between the flips below.
        ChooseTwoHumans();
        Control<QPushButton>(1016)->click();
        // Twice the width and one more board height, so the board has room to double; the scale is
        // the smaller of what the two directions allow.
        m_dlg->resize(m_dlg->width() * 2, m_dlg->height() + 340);
        // The new size arrives through the event loop, so the scale is polled rather than read
        // once.
        QTRY_VERIFY(BoardView()->Scale() > 1.5);
        const double scale = BoardView()->Scale();
        QCOMPARE(BoardView()->FrameRect().size(), QSize(qRound(660 * scale), qRound(340 * scale)));
        // Each corner pixel of a few squares maps back to its square.
        for (const auto& [row, col] : {std::pair{0, 0}, std::pair{1, 4}, std::pair{3, 7}, std::pair{2, 3}}) {
            const int x0 = 10 + 80 * col, y0 = 10 + 80 * row;
            // The last pixel of a square is 79 from its first. An error of one in the scaling
            // would put a click there on the border or on the next square.
            for (const QPoint corner : {QPoint(x0, y0), QPoint(x0 + 79, y0), QPoint(x0, y0 + 79), QPoint(x0 + 79, y0 + 79)}) {
                const QPointF at = BoardView()->WidgetAt(corner);
                QCOMPARE(BoardView()->FrameAt(at), corner);
            }
            const int flipsBefore = Game().TakeBackRing().Count();
            const QPointF corner = BoardView()->WidgetAt(QPoint(x0 + 79, y0 + 79));
            // Rounds down to the widget pixel that contains the point; rounding to the nearest
            // could step over the edge of the square.
            QTest::mouseClick(BoardView(), Qt::LeftButton, Qt::NoModifier,
                              QPoint(int(std::floor(corner.x())), int(std::floor(corner.y()))));
            QCOMPARE(Game().State().board[row][col].cover, std::int32_t(FaceUp));
            // One more action and this very square face up: the click hit the right square and did
            // so once.
            QCOMPARE(Game().TakeBackRing().Count(), flipsBefore + 1);
        }
        // The shown frame is the composed one, scaled.
        m_dlg->RenderPendingFrame();
        const QImage shown = BoardView()->grab().toImage();
        const QRect frame = BoardView()->FrameRect();
        // On a screen with a high pixel density the grab has more pixels than the widget has
        // units, so sizes and positions are converted by the ratio.
        QCOMPARE(shown.size() / shown.devicePixelRatio(), BoardView()->size());
        // The loop above has turned this square face up, so its own sprite is expected.
        const QPointF centreF = BoardView()->WidgetAt(CellCentre(3, 7));
        const QPoint centre(int(centreF.x()), int(centreF.y()));
        const QPoint sprite = *CBoardPainter::SpriteCell(Game().State().board[3][7].piece, false);
        QCOMPARE(shown.pixel(centre * shown.devicePixelRatio()), SpriteColour(sprite.x(), sprite.y()));
        // QRect::right() is the last column inside the rectangle, so this means the frame fits
        // into the widget.
        QVERIFY(frame.right() < BoardView()->width());
    }

    void tabOrderFollowsTheTemplate()
    {
        const QList<int> order{1018, 1019, 1020, 1014, 1015, 1016, 1017, 1021, 1022, 1023, 1024, 1025, 1027};
        QWidget* widget = Control(order.front());
        for (int i = 1; i < order.size(); ++i) {
            // The focus chain also runs through widgets that take no focus, such as labels. The
            // inner loop skips them, as the Tab key would.
            widget = widget->nextInFocusChain();
            while (widget->focusPolicy() == Qt::NoFocus)
                widget = widget->nextInFocusChain();
            QCOMPARE(widget->objectName(), QString::number(order[i]));
        }
    }

    void menuHoldsItsItemsInOrder()
    {
        QStringList seen;
        // Flattens the menus into one list: a menu's title as it is, its items after two spaces, a
        // separator as a dash. Names, order and grouping are then compared in one step.
        for (QAction* top : m_dlg->MenuBar()->actions()) {
            seen << top->text();
            for (QAction* item : top->menu()->actions())
                seen << (item->isSeparator() ? QStringLiteral("-") : "  " + item->text());
        }
        const QStringList expected{
            "操作", "  新来一局", "-", "  保存", "  载入", "  悔棋", "  棋谱", "  提示", "-", "  退出",
            "设置", "  参数设置", "-",
            "语言", "  中文", "  English",
            "帮助", "  帮助文档", "-", "  关于 Duvora(&A)...",
        };
        QCOMPARE(seen, expected);
    }

    void startShowsAFreshFaceDownDeal()
    {
        QCOMPARE(m_dlg->windowTitle(), QStringLiteral("Duvora:人机大战"));
        QVERIFY(!m_dlg->windowIcon().isNull());
        QVERIFY(Text(StatusControl).startsWith(QStringLiteral("欢迎使用本系统")));
        QVERIFY(Control<QRadioButton>(1019)->isChecked());
        QVERIFY(Control<QCheckBox>(1025)->isChecked());
        QVERIFY(!Control<QCheckBox>(1027)->isChecked());
        // The Down panels count covered pieces and the Up panels uncovered ones. At the start all
        // 32 are covered.
        QCOMPARE(Text(DownBlackControl), CountLine(true, FullSide));
        QCOMPARE(Text(DownWhiteControl), CountLine(false, FullSide));
        QCOMPARE(Text(UpBlackControl), CountLine(true, NoPieces));
        QCOMPARE(Text(UpWhiteControl), CountLine(false, NoPieces));
        QCOMPARE(Text(StatsControl), QString());
        QCOMPARE(Text(AnalysisControl), QString());
        QCOMPARE(Text(DebugButton), QStringLiteral("调试"));
        QCOMPARE(Text(DemoButton), QStringLiteral("演示"));
        const QImage frame = Grab();
        QCOMPARE(frame.pixel(CellCentre(0, 0)), SpriteColour(0, 320));
        QCOMPARE(frame.pixel(12, 12), BoardColour(12, 12));   // outside the back's mask
        VerifyCells(frame, false);
    }

    void flipShowsThePieceItsCountsAndTheSecondSet()
    {
        // Two humans, chosen in the settings dialog, so no computer answers.
        OnNextModal<CSetDialog>([](CSetDialog* dialog) {
            dialog->findChild<QRadioButton*>("1002")->click();
            dialog->findChild<QPushButton*>("1")->click();
        });
        MenuAction(32775)->trigger();
        QCOMPARE(Game().State().mode, int(HumanVsHuman));
        QCOMPARE(m_dlg->windowTitle(), QStringLiteral("Duvora:人机大战"));   // until the next game
        Control<QPushButton>(1016)->click();
        QCOMPARE(m_dlg->windowTitle(), QStringLiteral("Duvora:人人大战"));

        Click(CellCentre(0, 0));
        // A copy, so the expected texts and sprites rest on the piece as it was flipped.
        const BoardCell cell = Game().State().board[0][0];
        QCOMPARE(cell.cover, std::int32_t(FaceUp));
        const bool black = IsBlackPiece(cell.piece);
        // The flip moves one piece from the covered to the uncovered count of its colour.
        // PieceKind starts at 1, the arrays at 0.
        std::array<int, 7> down = FullSide;
        std::array<int, 7> up = NoPieces;
        --down[PieceKind(cell.piece) - 1];
        ++up[PieceKind(cell.piece) - 1];
        QCOMPARE(Text(black ? DownBlackControl : DownWhiteControl), CountLine(black, down));
        QCOMPARE(Text(black ? UpBlackControl : UpWhiteControl), CountLine(black, up));
        // The other colour's count must not change.
        QCOMPARE(Text(black ? DownWhiteControl : DownBlackControl), CountLine(!black, FullSide));
        // The flipper took the piece's colour; the other side is to move.
        QCOMPARE(Text(StatusControl), black ? QStringLiteral("  轮到白方下") : QStringLiteral("  轮到黑方下"));
        // The deal is random, so the expected sprite comes from the piece found under the cover.
        const QPoint first = *CBoardPainter::SpriteCell(cell.piece, false);
        QCOMPARE(Grab().pixel(CellCentre(0, 0)), SpriteColour(first.x(), first.y()));

        Control<QCheckBox>(1027)->click();
        // Asks for a new frame, so that the grab shows the picture set just chosen.
        m_dlg->Repaint();
        const QImage second = Grab();
        const QPoint alt = *CBoardPainter::SpriteCell(cell.piece, true);
        QCOMPARE(second.pixel(CellCentre(0, 0)), SpriteColour(alt.x(), alt.y()));
        VerifyCells(second, true);
    }

    void liftDragAndRightButtonCancel()
    {
        // The fixed position is needed because the test lifts a known piece, the White Car at row
        // 3, col 3.
        Control<QPushButton>(1014)->click();
        QCOMPARE(Text(DebugButton), QStringLiteral("正式"));
        Click(CellCentre(3, 3));
        QVERIFY(Game().State().lift.active);
        // The piece follows the pointer, also over the controls below the
        // board, and stays on the board.
        QWidget* panel = m_dlg->findChild<QWidget*>(QStringLiteral("panel"));
        // Near the far corner of the panel, well below the board. The piece stops where its whole
        // sprite still fits: 660 - 80 = 580 and 340 - 80 = 260.
        MoveTo(QPoint(panel->width() - 2, panel->height() - 2), panel);
        QCOMPARE(m_dlg->Pointer().LiftX(), 580);
        QCOMPARE(m_dlg->Pointer().LiftY(), 260);
        MoveTo(QPoint(130, 210));   // over the empty cell at row 2, col 1
        // The piece hangs centred under the pointer: 130 - 40 = 90 and 210 - 40 = 170.
        QCOMPARE(m_dlg->Pointer().LiftX(), 90);
        QCOMPARE(m_dlg->Pointer().LiftY(), 170);
        m_dlg->Controller().OnTick();   // the timer repaints while a piece is lifted
        QImage frame = Grab();
        // The White Car's cell: code 12 gives x = (12 - 8) * 80 = 320, and White's row is at y =
        // 80.
        QCOMPARE(frame.pixel(130, 210), SpriteColour(320, 80));
        QCOMPARE(frame.pixel(CellCentre(3, 3)), BoardColour(CellCentre(3, 3).x(), CellCentre(3, 3).y()));

        // The place of a right click does not matter; this one is in the board's border, outside
        // the squares.
        Click(QPoint(5, 5), Qt::RightButton);
        QVERIFY(!Game().State().lift.active);
        frame = Grab();
        QCOMPARE(frame.pixel(CellCentre(3, 3)), SpriteColour(320, 80));
        QCOMPARE(frame.pixel(130, 210), BoardColour(130, 210));
        // A right click with nothing lifted changes nothing.
        Click(CellCentre(3, 3), Qt::RightButton);
        QCOMPARE(Grab(), frame);
    }

    void dropStartsTheComputerWhichRefusesClicksThenFlies()
    {
        DropCarOneColumnLeft();
        QVERIFY(Game().State().computerThinking);
        // The worker's answer arrives only through the event loop, so the
        // computer is still thinking here.
        Click(CellCentre(3, 2));
        // The click on the Car just dropped must neither lift it nor go unanswered.
        QCOMPARE(Text(StatusControl), QStringLiteral(" 电脑正在思考，请勿打扰"));
        QVERIFY(!Game().State().lift.active);
        // A radio button checks itself when clicked, before the game can refuse. The window has to
        // set the old level back, which the next line checks.
        Control<QRadioButton>(1020)->click();
        QVERIFY2(Control<QRadioButton>(1018)->isChecked(), "the refused difficulty must not stay checked");

        bool sawFlight = false;
        // Waits for either outcome, so a computer that never flies a piece fails at sawFlight
        // below instead of using up the time.
        QTRY_VERIFY_WITH_TIMEOUT(Game().InFlight() || !Game().State().computerThinking, ComputerTimeoutMs);
        // The beats are given by hand and the event loop does not run in between, so no step of
        // the flight passes without being looked at.
        while (Game().InFlight()) {
            // The timer's beat: the first shows the move, each then steps it.
            m_dlg->Controller().OnTick();
            m_dlg->Repaint();
            const QImage frame = Grab();
            // Asked again because the piece can land while the frame is drawn, and then there is
            // no flying sprite left to compare.
            if (Game().InFlight()) {
                const CFlight& flight = m_dlg->Flight();
                const QPoint sprite = *CBoardPainter::SpriteCell(flight.Piece(), false);
                // X and Y are the sprite's top left pixel; 40 more in each direction is its
                // centre.
                QCOMPARE(frame.pixel(flight.X() + 40, flight.Y() + 40), SpriteColour(sprite.x(), sprite.y()));
                sawFlight = true;
            }
        }
        QVERIFY2(sawFlight, "no face-down piece is left, so the computer moves");
        QVERIFY(!Game().State().computerThinking);
        QCOMPARE(Text(StatusControl), QStringLiteral("你执白，  轮到白方下"));
        QVERIFY2(QRegularExpression(QStringLiteral("^共访问\\d+个结点,花费\\d+\\.\\d{3}秒$"))
                     .match(Text(StatsControl))
                     .hasMatch(),
                 qPrintable(Text(StatsControl)));
        QVERIFY2(Text(AnalysisControl).startsWith(QStringLiteral("两种最佳走法差为")), qPrintable(Text(AnalysisControl)));
        VerifyCells(Grab(), false);
        // The Car is White's one uncovered piece, so this count also says that Black's move did
        // not take it.
        QCOMPARE(Text(UpWhiteControl), CountLine(false, {0, 0, 0, 0, 1, 0, 0}));
    }

    void closingDuringAComputerTurnEndsAtOnce_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("close box") << "close";
        QTest::newRow("exit button") << "button";
        QTest::newRow("exit menu item") << "menu";
        QTest::newRow("escape key") << "escape";
    }
    void closingDuringAComputerTurnEndsAtOnce()
    {
        QFETCH(QString, how);
        // A melee at the hard level: a deep search over a full board.
        OnNextModal<CSetDialog>([](CSetDialog* dialog) {
            // Chooses the melee, which starts face up with the human as White, so a capture is
            // possible at once.
            dialog->findChild<QRadioButton*>("1006")->click();
            dialog->findChild<QPushButton*>("1")->click();
        });
        MenuAction(32775)->trigger();
        Control<QPushButton>(1016)->click();
        Control<QRadioButton>(1020)->click();
        QCOMPARE(m_dlg->windowTitle(), QStringLiteral("Duvora:混战"));
        // Hands the turn to the computer, whose search is then running when the window is closed.
        PlayAnyWhiteCapture();
        QVERIFY(Game().State().computerThinking);
        // The question comes first; the search goes on while it is open.
        CQuestionAnswerer answer(QMessageBox::Yes);
        if (how == "close")
            m_dlg->close();
        else if (how == "button")
            Control<QPushButton>(1024)->click();
        else if (how == "menu")
            MenuAction(32774)->trigger();
        else
            QTest::keyClick(m_dlg.get(), Qt::Key_Escape);
        QCOMPARE(answer.m_asked, 1);
        QVERIFY(!m_dlg->isVisible());
        // Nothing the stopped worker posted reaches the game any more.
        const Board board = Game().State().board;
        // Runs the event loop for a while, so that a result still in the queue would be delivered.
        QTest::qWait(50);
        QVERIFY(Game().State().board == board);
        // Still true because no result was taken in: the flag is cleared only when the computer's
        // turn is completed.
        QVERIFY(Game().State().computerThinking);
    }

    void leavingAGameInProgressAsksFirst_data()
    {
        QTest::addColumn<QString>("play");
        QTest::addColumn<QString>("action");
        QTest::addColumn<bool>("yes");
        // Each of the seven ways of leaving is tried with both answers.
        for (const char* action : LeaveActions)
            for (const bool yes : {false, true})
                QTest::addRow("one flip, %s, %s", action, yes ? "yes" : "no") << "one flip" << action << yes;
        // Twelve actions overflow the ring of ten; five take-backs leave the
        // first two flips standing.
        QTest::newRow("past the ring, escape, no") << "past the ring" << "escape" << false;
        QTest::newRow("past the ring, exit button, yes") << "past the ring" << "exit button" << true;
        QTest::newRow("past the ring, debug button, no") << "past the ring" << "debug button" << false;
        // Stepped back to the deal in the move list: the actions are still there to lose.
        QTest::newRow("stepped back, escape, no") << "stepped back" << "escape" << false;
        QTest::newRow("stepped back, close box, yes") << "stepped back" << "close box" << true;
    }
    void leavingAGameInProgressAsksFirst()
    {
        QFETCH(QString, play);
        QFETCH(QString, action);
        QFETCH(bool, yes);
        ChooseTwoHumans();
        // Starts a game in which both sides are human, so the flips below alternate without a
        // computer.
        Control<QPushButton>(1016)->click();
        Click(CellCentre(0, 0));
        if (play == "past the ring") {
            // Eleven more flips, on squares 1 to 11, make twelve in all.
            for (int i = 1; i < 12; ++i)
                Click(CellCentre(i / 8, i % 8));
            QCOMPARE(Game().TakeBackRing().Count(), 10);
            // Each press takes back two actions, so five presses undo ten of the twelve. Squares 0
            // and 1 stay face up, and the count then reads 2.
            for (int i = 0; i < 5; ++i)
                Control<QPushButton>(1015)->click();
            QCOMPARE(Game().State().board[0][1].cover, std::int32_t(FaceUp));
        }
        if (play == "stepped back") {
            Click(CellCentre(0, 1));
            // Stepping back undoes one action at a time: two steps bring back the deal and the
            // count is 0, yet the question must still come.
            Game().OnStepBack();
            Game().OnStepBack();
            QCOMPARE(Game().State().board[0][0].cover, std::int32_t(FaceDown));
        }
        const int ring = Game().TakeBackRing().Count();
        QCOMPARE(ring, play == "past the ring" ? 2 : play == "stepped back" ? 0 : 1);
        const Board before = Game().State().board;

        // Created after the play above, so it counts only what the leaving itself asks.
        CQuestionAnswerer answer(yes ? QMessageBox::Yes : QMessageBox::No);
        const bool left = Leave(action);
        QCOMPARE(answer.m_asked, 1);
        QCOMPARE(answer.m_text, QStringLiteral("是否放弃当前棋局?"));
        QCOMPARE(answer.m_title, QStringLiteral("友情提醒"));
        QCOMPARE(answer.m_buttons, QMessageBox::StandardButtons(QMessageBox::Yes | QMessageBox::No));
        QVERIFY(answer.m_defaultIsNo);
        if (ClosesTheWindow(action)) {
            // The question decides: the window goes on Yes and stays on No.
            QCOMPARE(left, yes);
            QCOMPARE(m_dlg->isVisible(), !yes);
        } else {
            QVERIFY(m_dlg->isVisible());
        }
        if (!yes) {
            // A No must leave no trace: the board, the actions to take back, the mode in the title
            // and the debug caption are as before.
            QVERIFY(Game().State().board == before);
            QCOMPARE(Game().TakeBackRing().Count(), ring);
            QCOMPARE(Text(DebugButton), QStringLiteral("调试"));
            QCOMPARE(m_dlg->windowTitle(), QStringLiteral("Duvora:人人大战"));
            // The game goes on.
            Click(CellCentre(3, 7));
            QCOMPARE(Game().State().board[3][7].cover, std::int32_t(FaceUp));
        } else if (action == "debug button") {
            QCOMPARE(Text(DebugButton), QStringLiteral("正式"));
            QCOMPARE(Game().State().board[3][3], (BoardCell{WhiteCar, FaceUp}));
        } else if (!ClosesTheWindow(action)) {
            // A new game starts with nothing to take back and all 32 pieces covered.
            QCOMPARE(Game().TakeBackRing().Count(), 0);
            for (int r = 0; r < BoardRows; ++r)
                for (int c = 0; c < BoardCols; ++c)
                    QCOMPARE(Game().State().board[r][c].cover, std::int32_t(FaceDown));
        }
    }

    void leavingWithNoActionSinceTheStartAsksNothing_data()
    {
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("action");
        // A fresh deal with nothing played must let each of the seven ways through.
        for (const char* action : LeaveActions)
            QTest::addRow("first deal, %s", action) << "first deal" << action;
        QTest::newRow("loaded, escape") << "loaded" << "escape";
        QTest::newRow("loaded, replay button") << "loaded" << "replay button";
        QTest::newRow("piece lifted, escape") << "lifted" << "escape";
        QTest::newRow("taken back to the deal, close box") << "taken back" << "close box";
        QTest::newRow("taken back to the deal, debug button") << "taken back" << "debug button";
        QTest::newRow("next game after play, exit button") << "next game" << "exit button";
        QTest::newRow("next game after play, debug button") << "next game" << "debug button";
    }
    void leavingWithNoActionSinceTheStartAsksNothing()
    {
        QFETCH(QString, start);
        QFETCH(QString, action);
        if (start == "loaded")
            LoadPosition({{0, 0, WhiteCar}, {0, 1, BlackPawn}, {2, 5, BlackHorse}});
        ChooseTwoHumans();   // so that a new game shows in the title
        if (start == "taken back") {
            Control<QPushButton>(1016)->click();
            Click(CellCentre(0, 0));
            Click(CellCentre(0, 1));
            // One press takes back both flips, so the game is at its deal again with no action
            // left.
            Control<QPushButton>(1015)->click();
            QCOMPARE(Game().TakeBackRing().Count(), 0);
        } else if (start == "lifted") {
            Control<QPushButton>(1014)->click();   // the test position, all face up
            // A lifted piece is not yet an action, so it must not bring up the question.
            Click(CellCentre(3, 3));
            QVERIFY(Game().State().lift.active);
        } else if (start == "next game") {
            Control<QPushButton>(1016)->click();
            Click(CellCentre(0, 0));
            // Lives only in this block. Its timer has to be gone before the answerer that says No
            // is created, or both would reach for the same box.
            CQuestionAnswerer yes(QMessageBox::Yes);
            Control<QPushButton>(1016)->click();
            QCOMPARE(yes.m_asked, 1);
            QCOMPARE(Game().TakeBackRing().Count(), 0);
        }
        // Tells whether a two-human game has already begun. In the other starts the title still
        // names the old mode, so its change at the end proves that a new game was started.
        const bool twoHumansAlready = m_dlg->windowTitle() == QStringLiteral("Duvora:人人大战");
        QCOMPARE(twoHumansAlready, start == "taken back" || start == "next game");

        // Says No, so that an unexpected question would also stop the action and not slip by.
        CQuestionAnswerer answer(QMessageBox::No);
        const bool left = Leave(action);
        QCOMPARE(answer.m_asked, 0);
        if (ClosesTheWindow(action)) {
            QVERIFY(left);
            QVERIFY(!m_dlg->isVisible());
        } else if (action == "debug button") {
            // The debug position does not change the title, as the lifted start shows, so the
            // button's caption is checked instead.
            QCOMPARE(Text(DebugButton), QStringLiteral("正式"));
        } else {
            QCOMPARE(m_dlg->windowTitle(), QStringLiteral("Duvora:人人大战"));
        }
    }

    void aboutBoxOpensFromTheHelpMenuAndChangesNothing()
    {
        const QImage before = Grab();
        QString title, button;
        QStringList faults;
        // Captures by reference are fine here: trigger() does not return until the dialog is
        // closed, so the variables outlive the handler.
        OnNextModal<CAboutDlg>([&](CAboutDlg* about) {
            title = about->windowTitle();
            button = about->findChild<QPushButton*>("1")->text();
            faults = LayoutFaults(about);
            about->accept();
        });
        MenuAction(16)->trigger();
        QCOMPARE(title, QStringLiteral("关于 Duvora"));
        QCOMPARE(button, QStringLiteral("确定"));
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
        QCOMPARE(Grab(), before);
        QVERIFY(m_dlg->isVisible());
    }

    // "帮助文档" opens the rules beside the game, in Chinese with an English
    // page a switch away; the game goes on meanwhile.
    void helpShowsTheRulesInBothLanguages()
    {
        const QImage before = Grab();
        MenuAction(32777)->trigger();
        CHelpDlg* help = m_dlg->HelpDialog();
        QVERIFY(help && help->isVisible());
        // The help window must not be modal, or the game could not go on beside it.
        QVERIFY(!QApplication::activeModalWidget());
        const struct {
            CHelpDlg::Language language;
            const char* button;
            QStringList words;
        } pages[] = {
            {CHelpDlg::Chinese, "chinese",
             {"马", "斜走一格", "车", "炮", "恰好一枚", "将", "兵", "吃光", "无、40、60、120 或 180 步",
              "默认 60 步", "第三次出现", "轮到哪一方走", "这一步不合规则"}},
            {CHelpDlg::English, "english",
             {"Horse", "diagonal", "Car", "Canon", "exactly one", "King", "Pawn", "no piece left",
              "off, 40, 60, 120 or 180", "default is 60", "third time", "side to move",
              "That move is against the rules", "Settings → Game Settings", "Draw after", "Melee"}},
        };
        for (const auto& page : pages) {
            help->findChild<QAbstractButton*>(page.button)->click();
            QCOMPARE(help->Shown(), page.language);
            // Plain text, so that markup inside a phrase does not keep it from being found.
            const QString text = help->Browser()->toPlainText();
            for (const QString& word : page.words)
                QVERIFY2(text.contains(word), qPrintable(QStringLiteral("%1 lacks %2").arg(page.button, word)));
            // The English page names the controls by their English labels.
            static const QRegularExpression chinese(
                QStringLiteral("[\\x{3000}-\\x{303f}\\x{4e00}-\\x{9fff}\\x{ff00}-\\x{ffef}]"));
            // The pattern covers CJK punctuation, Chinese characters and full-width forms. It is
            // applied to the English page only.
            if (page.language == CHelpDlg::English)
                QVERIFY2(!text.contains(chinese), qPrintable(chinese.match(text).captured()));
        }
        // Opened again it is the same window; the game is unchanged.
        MenuAction(32777)->trigger();
        // Counts the window's children, so a second dialog hidden behind the first would be
        // noticed too.
        QCOMPARE(m_dlg->findChildren<CHelpDlg*>().size(), 1);
        help->findChild<QAbstractButton*>("close")->click();
        QVERIFY(!help->isVisible());
        QCOMPARE(Grab(), before);
    }

    // A difficulty button shows only while the depth is its own.
    void difficultyButtonsFollowTheDepth()
    {
        // Goes through the settings dialog, not the game, so the window's own update of the
        // buttons is tested as well.
        const auto setDepth = [this](int depth) {
            OnNextModal<CSetDialog>([depth](CSetDialog* dialog) {
                dialog->findChild<QSpinBox*>("1012")->setValue(depth);
                dialog->findChild<QPushButton*>("1")->click();
            });
            MenuAction(32775)->trigger();
            QCOMPARE(Game().State().baseDepth, depth);
        };
        // Returns the whole list rather than one number, because none checked is a valid state and
        // two checked would be wrong.
        const auto checked = [this] {
            QList<int> ids;
            for (int id : {1018, 1019, 1020})
                if (Control<QRadioButton>(id)->isChecked())
                    ids << id;
            return ids;
        };
        QCOMPARE(checked(), QList<int>{1019});
        setDepth(4);
        // Depth 4 belongs to no level. Radio buttons in a group normally keep one checked, so this
        // needs its own handling in the window.
        QCOMPARE(checked(), QList<int>{});
        // Depth 5 is the medium level's own, and medium is still the level last chosen, so its
        // button comes back.
        setDepth(5);
        QCOMPARE(checked(), QList<int>{1019});
        Control<QRadioButton>(1020)->click();
        QCOMPARE(checked(), QList<int>{1020});
        setDepth(9);
        QCOMPARE(checked(), QList<int>{});
        // The depth of another level does not check that level's button.
        setDepth(3);
        QCOMPARE(checked(), QList<int>{});
        // Choosing the level itself is what checks its button again after a depth set by hand.
        Control<QRadioButton>(1018)->click();
        QCOMPARE(checked(), QList<int>{1018});
    }

    // Qt's own texts speak Chinese: the Yes/No of a question and the file
    // dialog's labels.
    void qtDialogsSpeakChinese()
    {
        QString yes, no;
        OnNextModal<QMessageBox>([&](QMessageBox* box) {
            yes = box->button(QMessageBox::Yes)->text();
            no = box->button(QMessageBox::No)->text();
            box->button(QMessageBox::No)->click();
        });
        // Blocks until the handler above has clicked, so the captions are filled in when it
        // returns.
        m_dlg->AskYesNo("是否覆盖当前棋局?", "友情提醒");
        QVERIFY2(yes.contains(QStringLiteral("是")), qPrintable(yes));
        QVERIFY2(no.contains(QStringLiteral("否")), qPrintable(no));
        QString lookIn, cancel;
        OnNextModal<QFileDialog>([&](QFileDialog* dialog) {
            // The label's object name in Qt's own file dialog, like the name edit used by
            // ChooseInFileDialog.
            lookIn = dialog->findChild<QLabel*>(QStringLiteral("lookInLabel"))->text();
            for (QPushButton* button : dialog->findChildren<QPushButton*>())
                if (button->text().contains(QStringLiteral("取消")))
                    cancel = button->text();
            dialog->reject();
        });
        m_dlg->ChooseOpenFile();
        // Guards the next line too: a failed check returns, so front() is not called on an empty
        // string.
        QVERIFY2(!lookIn.isEmpty() && lookIn != QStringLiteral("Look in:"), qPrintable(lookIn));
        // Chinese characters start at U+4E00, so this also catches a label in another Latin-script
        // wording.
        QVERIFY2(lookIn.front().unicode() >= 0x4e00, qPrintable(lookIn));
        QVERIFY(!cancel.isEmpty());
    }

    void messageBoxesHaveTheirCaptionIconAndButtons_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<int>("icon");
        QTest::addColumn<QString>("shownCaption");
        QTest::addColumn<int>("shownIcon");
        // An empty caption is replaced by the program's name, and no icon is shown.
        QTest::newRow("game end") << "" << int(MessageIcon::None) << "Duvora" << int(QMessageBox::NoIcon);
        QTest::newRow("file error") << "错误提示" << int(MessageIcon::Warning) << "错误提示"
                                    << int(QMessageBox::Warning);
    }
    void messageBoxesHaveTheirCaptionIconAndButtons()
    {
        QFETCH(QString, caption);
        QFETCH(int, icon);
        QFETCH(QString, shownCaption);
        QFETCH(int, shownIcon);
        QString title, text;
        // No icon has this value, so a box that never came cannot pass.
        int shown = -1;
        // Only the number of buttons is read once the box has closed; the pointers must not be
        // followed then.
        QList<QAbstractButton*> buttons;
        OnNextModal<QMessageBox>([&](QMessageBox* box) {
            title = box->windowTitle();
            text = box->text();
            shown = box->icon();
            buttons = box->buttons();
            QCOMPARE(box->standardButtons(), QMessageBox::StandardButtons(QMessageBox::Ok));
            box->button(QMessageBox::Ok)->click();
        });
        m_dlg->ShowMessage("打开文件出错", caption.toStdString(), static_cast<MessageIcon>(icon));
        QCOMPARE(title, shownCaption);
        QCOMPARE(text, QStringLiteral("打开文件出错"));
        QCOMPARE(shown, shownIcon);
        QCOMPARE(buttons.size(), 1);
    }

    void loadQuestionDefaultsToNo_data()
    {
        QTest::addColumn<bool>("yes");
        QTest::newRow("yes") << true;
        QTest::newRow("no") << false;
    }
    void loadQuestionDefaultsToNo()
    {
        QFETCH(bool, yes);
        // Starts at the failing value, so the check below also proves that the box was shown.
        bool defaultIsNo = false;
        int icon = -1;
        QString title;
        OnNextModal<QMessageBox>([&](QMessageBox* box) {
            defaultIsNo = box->defaultButton() == box->button(QMessageBox::No);
            icon = box->icon();
            title = box->windowTitle();
            box->button(yes ? QMessageBox::Yes : QMessageBox::No)->click();
        });
        // The same answer must come back as the return value, for Yes as well as for No.
        QCOMPARE(m_dlg->AskYesNo("是否覆盖当前棋局?", "友情提醒"), yes);
        QVERIFY(defaultIsNo);
        QCOMPARE(icon, int(QMessageBox::Question));
        QCOMPARE(title, QStringLiteral("友情提醒"));
    }

    void saveAndLoadThroughTheButtons()
    {
        const QString file = m_dir.filePath(QStringLiteral("kept"));   // typed without an extension
        Control<QPushButton>(1014)->click();   // the fixed test position
        // A copy to compare with, since the board is replaced twice before the check.
        const Board saved = Game().State().board;
        QStringList filters;
        QString suffix;
        OnNextModal<QFileDialog>([&](QFileDialog* dialog) {
            filters = dialog->nameFilters();
            suffix = dialog->defaultSuffix();
            // The same class serves for saving and loading, so the mode and the overwrite question
            // are checked while the dialog is open.
            QCOMPARE(dialog->acceptMode(), QFileDialog::AcceptSave);
            QVERIFY(!dialog->testOption(QFileDialog::DontConfirmOverwrite));
            ChooseInFileDialog(dialog, file);
        });
        Control<QPushButton>(1023)->click();
        // The whole game comes first and is what a name without an extension gets; the position
        // alone is the second choice.
        QCOMPARE(filters, (QStringList{QStringLiteral("整局棋谱(*.dvg)"), QStringLiteral("棋谱(*.cm)")}));
        QCOMPARE(suffix, QStringLiteral("dvg"));
        QVERIFY(QFile::exists(file + QStringLiteral(".dvg")));   // a game file

        Control<QPushButton>(1016)->click();   // a random deal
        // Without a different board in between, the load below could do nothing and still pass.
        QVERIFY(!(Game().State().board == saved));
        OnNextModal<QFileDialog>([&](QFileDialog* dialog) {
            QCOMPARE(dialog->acceptMode(), QFileDialog::AcceptOpen);
            // Loading replaces the current board and asks first; the handler is set before the
            // name is accepted, as in LoadPosition.
            OnNextModal<QMessageBox>([](QMessageBox* box) { box->button(QMessageBox::Yes)->click(); });
            ChooseInFileDialog(dialog, file + QStringLiteral(".dvg"));
        });
        MenuAction(32782)->trigger();
        // The position must come back square by square, covers included.
        QVERIFY(Game().State().board == saved);
        VerifyCells(Grab(), false);
        QCOMPARE(Game().State().humanSide, Side(White));
    }

    void unreadableRecordGivesTheErrorBox()
    {
        const QString file = m_dir.filePath(QStringLiteral("broken.cm"));
        {
            // The block closes the file, so that its content is on disk before the load.
            QFile out(file);
            QVERIFY(out.open(QIODevice::WriteOnly));
            // The message must name both the line and the word: here x, the fourth entry of the
            // first line.
            out.write("0 1 2 x\n");
        }
        const Board before = Game().State().board;
        QString title, text;
        int icon = -1;
        OnNextModal<QFileDialog>([&](QFileDialog* dialog) {
            // Set inside the first handler, so it meets the box that follows the file dialog.
            OnNextModal<QMessageBox>([&](QMessageBox* box) {
                title = box->windowTitle();
                text = box->text();
                icon = box->icon();
                box->button(QMessageBox::Ok)->click();
            });
            ChooseInFileDialog(dialog, file);
        });
        Control<QPushButton>(1022)->click();
        QCOMPARE(title, QStringLiteral("错误提示"));
        QCOMPARE(text, QStringLiteral("棋谱有误：第1行：x 不是整数"));
        QCOMPARE(icon, int(QMessageBox::Warning));
        // A record that cannot be read must leave the game as it was, not half loaded.
        QVERIFY(Game().State().board == before);
    }

    void fireworksShowSparksSoundAndEndInANewGame()
    {
        // A win with one piece left gives one burst.
        LoadPosition({{0, 0, WhiteCar}, {0, 1, BlackPawn}});
        // Set after LoadPosition, whose own dialogs are answered by then, and before the capture
        // that brings the message.
        OnNextModal<QMessageBox>([](QMessageBox* box) { box->button(QMessageBox::Ok)->click(); });
        MovePiece(0, 0, 0, 1);
        QVERIFY(Game().State().celebrating);
        CGameController& game = Game();
        // One beat by hand starts the burst and its sound, so the frame grabbed next has sparks on
        // it.
        game.OnTick();
        QImage frame = Grab();
        QCOMPARE(m_dlg->Sound().LastStarted(), m_data / "sound" / "fire.wav");
        // Pieces are not drawn during the fireworks; the sparks are.
        int sparkPixels = 0;
        for (int y = 0; y < 340; ++y)
            for (int x = 0; x < 660; ++x) {
                const QRgb p = frame.pixel(x, y);
                QVERIFY(p != SpriteColour(0, 320));
                // The four spark colours come from the fixture, so a match is a spark and not a
                // part of the board.
                if (p == SparkColour(0) || p == SparkColour(1) || p == SparkColour(2) || p == SparkColour(3))
                    ++sparkPixels;
            }
        QVERIFY(sparkPixels > 0);
        // The limit of 20 beats ends the loop should the fireworks never stop; the check after it
        // then fails.
        for (int frames = 0; game.State().celebrating && frames < 20; ++frames) {
            game.OnTick();
            // The frame is drawn between beats, as on the screen, because the game may move on
            // only once it has been shown.
            Grab();
        }
        QVERIFY(!game.State().celebrating);
        // One more beat brings the new game's board into the frame.
        game.OnTick();
        // The next game's board, with no spark left on it.
        const QImage after = Grab();
        VerifyCells(after, false);
        for (int y = 0; y < 340; ++y)
            for (int x = 0; x < 660; ++x) {
                const QRgb p = after.pixel(x, y);
                QVERIFY(p != SparkColour(0) && p != SparkColour(1) && p != SparkColour(2) && p != SparkColour(3));
            }
    }

    void humanWinShowsTheMessageThenFireworksThenTheNextGame()
    {
        LoadPosition({{0, 0, WhiteCar}, {0, 1, BlackPawn}});
        QString title, text;
        OnNextModal<QMessageBox>([&](QMessageBox* box) {
            title = box->windowTitle();
            text = box->text();
            box->button(QMessageBox::Ok)->click();
        });
        // The capture takes Black's last piece. The call returns only after the message has been
        // answered, so the text is there to compare.
        MovePiece(0, 0, 0, 1);
        QCOMPARE(text, QStringLiteral("恭禧你，再接再励吧！"));
        QCOMPARE(title, QStringLiteral("Duvora"));
        QVERIFY(Game().State().celebrating);
        // The timer runs the one burst; then a fresh deal follows, since a
        // game begun from a record is not played again from its end.
        QTRY_VERIFY_WITH_TIMEOUT(!Game().State().celebrating, 10000);
        QCOMPARE(m_dlg->Sound().LastStarted(), m_data / "sound" / "fire.wav");
        // Full counts of covered pieces mean a new deal; the loaded position had two pieces, both
        // face up.
        QCOMPARE(Text(DownBlackControl), CountLine(true, FullSide));
        QCOMPARE(Text(DownWhiteControl), CountLine(false, FullSide));
        VerifyCells(Grab(), false);
    }

    void lossAtTheLandingShowsTheMessageAndStartsTheNextGame()
    {
        // The easy level keeps the search for the answer short.
        Control<QRadioButton>(1018)->click();
        // After the pawn's step to col 1 the Car at col 5 has a free row towards it and takes
        // White's only piece. The second Black pawn stands far away.
        LoadPosition({{0, 0, WhitePawn}, {0, 5, BlackCar}, {3, 7, BlackPawn}});
        QString text;
        OnNextModal<QMessageBox>([&](QMessageBox* box) {
            text = box->text();
            box->button(QMessageBox::Ok)->click();
        });
        MovePiece(0, 0, 0, 1);
        QVERIFY(Game().State().computerThinking);
        // The landing happens inside a frame; its message box must not
        // break the frames that the timer keeps asking for meanwhile.
        QTRY_VERIFY_WITH_TIMEOUT(!text.isEmpty(), ComputerTimeoutMs);
        QCOMPARE(text, QStringLiteral("很可惜，你输了，可是不要灰心，失败是成功之母，下回可要加油噢！"));
        // The thinking ends only after the message, so it is waited for and not read at once.
        QTRY_VERIFY(!Game().State().computerThinking);
        // A fresh deal follows the game begun from a record.
        QCOMPARE(Text(DownWhiteControl), CountLine(false, FullSide));
        QVERIFY(!Game().InFlight());
        VerifyCells(Grab(), false);
    }

    // A message at the end of a game waits over the board as it now stands:
    // the piece that took the last one is on its square, not frozen halfway
    // (the player's dragged piece, the computer's flying one).
    void endOfGameMessagesWaitOverTheFinishedBoard()
    {
        Control<QRadioButton>(1018)->click();
        // The expected picture: the board and its marks, with no lifted and no flying piece in the
        // scene.
        const auto stillFrame = [this] {
            BoardScene scene;
            scene.board = Game().State().board;
            scene.marks = Game().Marks();
            return m_dlg->Painter().Compose(scene);
        };
        // Both ways for a game to end: the player's drop, and the landing of the computer's piece.
        for (const bool playerTakes : {true, false}) {
            if (playerTakes)
                LoadPosition({{0, 0, WhiteCar}, {0, 1, BlackPawn}});
            else
                LoadPosition({{0, 0, WhitePawn}, {0, 5, BlackCar}, {3, 7, BlackPawn}});
            bool same = false;
            OnNextModal<QMessageBox>([&](QMessageBox* box) {
                // Compared from inside the handler, while the message is open, since the next
                // game's board replaces this one soon after.
                same = BoardView()->Frame() == stillFrame();
                box->button(QMessageBox::Ok)->click();
            });
            Click(CellCentre(0, 0));
            // The dragged piece drawn well off its squares' centres.
            MoveTo(CellCentre(0, 1) + QPoint(25, 25));
            // Draws the dragged piece at its place off the centre. Otherwise the old frame would
            // not differ from the finished one in the way the test is about.
            Game().OnTick();
            Grab();
            // Still inside the target square: (155, 75) lies within x = 90 to 169 and y = 10 to
            // 89.
            Click(CellCentre(0, 1) + QPoint(25, 25));
            if (!playerTakes)
                QTRY_VERIFY_WITH_TIMEOUT(!Game().State().computerThinking, ComputerTimeoutMs);
            QVERIFY2(same, playerTakes ? "the player's capture" : "the computer's capture");
            // The player's win sets off fireworks, which have to end before the next position is
            // loaded.
            QTRY_VERIFY_WITH_TIMEOUT(!Game().State().celebrating, 10000);
        }
    }

    void workerResultsRunOnTheWindowThreadUntilTheWindowCloses()
    {
        QThread* ranOn = nullptr;
        // Posting only queues the call. After the join it is certainly queued but has not run, as
        // the window's thread has not returned to its event loop.
        std::thread worker([&] { m_dlg->PostToWindowThread([&] { ranOn = QThread::currentThread(); }); });
        worker.join();
        // Runs the event loop until the call has been made.
        QTRY_VERIFY(ranOn != nullptr);
        QCOMPARE(ranOn, m_dlg->thread());

        bool ranAfterClose = false;
        std::thread late([&] { m_dlg->PostToWindowThread([&] { ranAfterClose = true; }); });
        // Joined before the close, so the call is waiting in the queue when the window closes.
        // That is the case in which it must be dropped.
        late.join();
        m_dlg->close();
        // Gives a call that was not dropped the chance to run and be noticed.
        QTest::qWait(20);
        QVERIFY(!ranAfterClose);
    }
};

UI_TEST_CLASS(CDuvoraDlgTest);
#include "duvoradlg_test.moc"

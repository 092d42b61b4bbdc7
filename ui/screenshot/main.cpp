// Plays the opening of a game against the computer with the real pictures
// and saves the window as a picture: duvora-screenshot DATA_DIR OUT.png [en]
// (en: the window in English).

#include "boardwidget.h"
#include "duvoraapp.h"
#include "duvoradlg.h"
#include "language.h"

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QThread>

#include <random>

namespace {

void Wait(int ms)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms) {
        QApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(5);
    }
}

void Send(QWidget* board, QEvent::Type type, Qt::MouseButton button, QPoint at)
{
    QMouseEvent event(type, QPointF(at), board->mapToGlobal(QPointF(at)), button,
                      type == QEvent::MouseMove ? Qt::NoButton : Qt::MouseButtons(button), Qt::NoModifier);
    QApplication::sendEvent(board, &event);
}

QPoint Centre(int row, int col) { return {50 + 80 * col, 50 + 80 * row}; }

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc != 3 && !(argc == 4 && QByteArray(argv[3]) == "en"))
        return 2;
    QApplication::setApplicationName(QStringLiteral("Duvora"));
    CDuvoraApp::InstallFont();
    CDuvoraApp::InstallTranslations();
    if (argc == 4 && !CLanguage::Apply(CLanguage::English))
        return 1;
    CDuvoraDlg window(argv[1]);
    window.findChild<QCheckBox*>(QStringLiteral("1025"))->setChecked(false);
    std::mt19937 random(20260101);
    window.Controller().SetRandomSource([&random] { return static_cast<int>(random() >> 1); }, [] {});
    window.Controller().OnReplay();
    window.show();
    CGameController& game = window.Controller();
    QWidget* board = window.BoardWidget();

    // Human flips and computer answers until a few pieces of each side show.
    const int flips[][2] = {{1, 3}, {2, 5}, {0, 1}, {3, 6}, {2, 2}, {1, 6}};
    for (const auto& square : flips) {
        if (game.State().board[square[0]][square[1]].cover != FaceDown)
            continue;
        Send(board, QEvent::MouseButtonPress, Qt::LeftButton, Centre(square[0], square[1]));
        while (game.State().computerThinking)
            Wait(50);
    }
    // Lift a piece of the human's and hold it half a square away.
    for (int r = 0; r < BoardRows; ++r)
        for (int c = 0; c < BoardCols; ++c) {
            const BoardCell& cell = game.State().board[r][c];
            if (!game.State().lift.active && cell.cover == FaceUp && cell.piece != 0 &&
                CMoveGenerator::BelongsTo(cell.piece, game.SideToMove())) {
                Send(board, QEvent::MouseButtonPress, Qt::LeftButton, Centre(r, c));
                Send(board, QEvent::MouseMove, Qt::NoButton, Centre(r, c) + QPoint(c < 7 ? 34 : -34, r < 3 ? 22 : -22));
            }
        }
    window.Repaint();
    Wait(300);
    window.RenderPendingFrame();
    return window.grab().save(QString::fromLocal8Bit(argv[2])) ? 0 : 1;
}

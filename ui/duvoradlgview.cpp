// The main window as the game's view: texts, sounds, dialogs and the frames of the board.
#include "duvoradlg.h"
#include "duvoradlgshared.h"

#include "autosave.h"
#include "boardgeometry.h"
#include "boardpointer.h"
#include "boardwidget.h"
#include "movelistwindow.h"
#include "setdialog.h"
#include "soundplayer.h"
#include "uitext.h"
#include "userfiles.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QMetaObject>
#include <QPainter>
#include <QWidget>

using namespace duvoradlg;

namespace {

QString RecordFilter() { return uitext::Tr(Context, QT_TRANSLATE_NOOP("CDuvoraDlg", "棋谱(*.cm)")); }
// The save dialog compares its selected filter with this text, so the filter list and that
// comparison must both take it from here.
QString GameFileFilter() { return uitext::Tr(Context, QT_TRANSLATE_NOOP("CDuvoraDlg", "整局棋谱(*.dvg)")); }

}  // namespace

// The number from ControlOf is the key into m_controls. A place without a control gives a null
// widget; both casts then give null and the text is dropped without an error.
void CDuvoraDlg::ShowText(ViewText where, const std::string& text)
{
    QWidget* widget = m_controls.value(ControlOf(where));
    if (auto* label = qobject_cast<QLabel*>(widget))
        label->setText(FromUtf8(text));
    else if (auto* button = qobject_cast<QAbstractButton*>(widget))
        button->setText(FromUtf8(text));
}

void CDuvoraDlg::SetTitle(const std::string& text) { setWindowTitle(FromUtf8(text)); }

void CDuvoraDlg::PlaySoundFile(const std::filesystem::path& file) { m_sound->Play(file); }

bool CDuvoraDlg::IsSoundChecked() const { return m_soundCheck->isChecked(); }

// Blocks until the box is answered. An empty caption becomes the program's name, and an icon that
// is neither Warning nor Question shows none.
void CDuvoraDlg::ShowMessage(const std::string& text, const std::string& caption, MessageIcon icon)
{
    const QMessageBox::Icon qIcon = icon == MessageIcon::Warning    ? QMessageBox::Warning
                                    : icon == MessageIcon::Question ? QMessageBox::Question
                                                                    : QMessageBox::NoIcon;
    // The box waits over the board as it stands now: a piece that has just
    // landed or been dropped is on its square, not halfway.
    ShowStillFrame();
    QMessageBox box(qIcon, caption.empty() ? AppName : FromUtf8(caption), FromUtf8(text), QMessageBox::Ok, this);
    // exec runs its own event loop, so queued tasks and frame requests go on being handled while
    // the box is open.
    box.exec();
}

bool CDuvoraDlg::AskYesNo(const std::string& text, const std::string& caption)
{
    QMessageBox box(QMessageBox::Question, caption.empty() ? AppName : FromUtf8(caption), FromUtf8(text),
                    QMessageBox::Yes | QMessageBox::No, this);
    // Return, Esc and closing the box all mean No, so the caller gets true only for a deliberate
    // Yes.
    box.setDefaultButton(QMessageBox::No);
    box.setEscapeButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

// Gives nothing when the dialog is cancelled; the folder memory is updated only after a file was
// accepted.
std::optional<std::filesystem::path> CDuvoraDlg::ChooseOpenFile()
{
    QFileDialog dialog(this, QString(), QString(), GameFileFilter() + QStringLiteral(";;") + RecordFilter());
    dialog.setObjectName(QStringLiteral("openRecord"));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setDirectory(CUserFiles::DialogFolder());
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    CUserFiles::RememberDialogFile(dialog.selectedFiles().front());
    return std::filesystem::path(dialog.selectedFiles().front().toStdString());
}

std::optional<std::filesystem::path> CDuvoraDlg::ChooseSaveFile()
{
    QFileDialog dialog(this, QString(), QString(), GameFileFilter() + QStringLiteral(";;") + RecordFilter());
    dialog.setObjectName(QStringLiteral("saveRecord"));
    // A name typed without an extension is a game file; with the record kind
    // chosen it is used as typed.
    dialog.setDefaultSuffix(QStringLiteral("dvg"));
    // With "game" typed, the game file filter gives game.dvg and the record filter, with its empty
    // suffix, gives game.
    connect(&dialog, &QFileDialog::filterSelected, &dialog, [&dialog](const QString& filter) {
        dialog.setDefaultSuffix(filter == GameFileFilter() ? QStringLiteral("dvg") : QString());
    });
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDirectory(CUserFiles::DialogFolder());
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    CUserFiles::RememberDialogFile(dialog.selectedFiles().front());
    return std::filesystem::path(dialog.selectedFiles().front().toStdString());
}

// Edit's result can be dropped: a cancelled dialog leaves settings as they were passed in.
void CDuvoraDlg::RunSettingsDialog(GameSettingsValues& settings) { m_setDialog->Edit(settings); }

// Queues the task for the thread this window lives in, so another thread can hand work to the
// window. It runs later from the event loop, even when posted from the window's own thread, and
// goes through Command.
void CDuvoraDlg::PostToWindowThread(std::function<void()> task)
{
    QMetaObject::invokeMethod(
        this, [this, task = std::move(task)] { Command(task); }, Qt::QueuedConnection);
}

// Draws nothing itself. Two flags, m_keepPending and m_frameRequested, fold repeated calls
// together: three calls in one command queue one save and one frame.
void CDuvoraDlg::Repaint()
{
    // Every action ends in a repaint: the game is kept once the command that
    // asked for it is over.
    if (m_autosave && !m_keepPending) {
        m_keepPending = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                // Cleared before the saving, so a Repaint made during it can queue another round.
                m_keepPending = false;
                KeepUnfinishedGame();
            },
            Qt::QueuedConnection);
    }
    // Comes before the early return below, so the open list is brought up to date even when a
    // frame is already queued.
    if (m_moveList && m_moveList->isVisible() && m_controller)
        m_moveList->Refresh(m_controller->GameLog(), m_controller->ShowsFinishedGame());
    if (m_frameRequested)
        return;
    m_frameRequested = true;
    QMetaObject::invokeMethod(this, &CDuvoraDlg::RenderPendingFrame, Qt::QueuedConnection);
}

void CDuvoraDlg::ShowMove(const ShownMove& move)
{
    // The flight must be started before the frame is requested; RenderFrame then moves it on by
    // one step per frame.
    m_flight.Start(move);
    Repaint();
}

void CDuvoraDlg::ShowFireworks() { m_fireworks.Start(); }

// The queued end of Repaint, also callable directly. A queued call whose frame was already drawn
// finds no request and does nothing. During a frame the request stays set for RenderFrame to pick
// up at its end.
void CDuvoraDlg::RenderPendingFrame()
{
    if (!m_frameRequested || m_rendering)
        return;
    // Cleared first, so that a Repaint made while drawing counts as a new request.
    m_frameRequested = false;
    RenderFrame();
}

// Draws the present position without stepping the flight or telling the game anything, so it can
// run inside RenderFrame when a landing opens a message box. During the fireworks the last picture
// stays.
void CDuvoraDlg::ShowStillFrame()
{
    if (m_closing || !m_controller || !m_board)
        return;
    const CGameController& game = *m_controller;
    const GameState& state = game.State();
    if (state.celebrating)
        return;
    const bool secondSet = m_imageCheck->isChecked();
    QImage surface = CBoardPainter::NewSurface();
    {
        QPainter p(&surface);
        m_painter.DrawBoard(p);
        DrawPosition(p, secondSet);
        // The flying piece where it is; a move not yet shown waits on its
        // square.
        if (m_flight.Active() && game.InFlight())
            m_painter.DrawPiece(p, m_flight.Piece(), m_flight.X(), m_flight.Y(), secondSet);
        else if (const std::optional<ShownMove> move = game.MoveInFlight())
            m_painter.DrawPiece(p, move->piece, SquareCornerX(move->from.col), SquareCornerY(move->from.row), secondSet);
    }
    m_board->ShowFrame(surface);
    // Paints at once instead of waiting for the event loop.
    m_board->repaint();
}

// Cells, then marks, then the lifted piece at the pointer's position, so that it lies over both.
// Both callers have checked m_controller, which is used here unchecked.
void CDuvoraDlg::DrawPosition(QPainter& p, bool secondSet) const
{
    const GameState& state = m_controller->State();
    const LiftState& lift = state.lift;
    const std::optional<SquarePos> liftedFrom =
        lift.active ? std::optional<SquarePos>(SquarePos{lift.col, lift.row}) : std::nullopt;
    m_painter.DrawCells(p, state.board, secondSet, liftedFrom);
    CBoardPainter::DrawMarks(p, m_controller->Marks(), state.board);
    if (lift.active)
        m_painter.DrawPiece(p, lift.piece, m_pointer->LiftX(), m_pointer->LiftY(), secondSet);
}

// Draws one frame and moves the running animation on by one step: the fireworks while the game
// celebrates, otherwise the position with any flying piece. The picture reaches the board only if
// present is still true at the end.
void CDuvoraDlg::RenderFrame()
{
    if (m_closing || !m_controller)
        return;
    // A landing or the end of the fireworks may open a message box whose
    // event loop asks for more frames; those wait for this one.
    m_rendering = true;
    CGameController& game = *m_controller;
    const bool secondSet = m_imageCheck->isChecked();
    QImage surface = CBoardPainter::NewSurface();
    bool present = true;
    {
        QPainter p(&surface);
        m_painter.DrawBoard(p);
        const GameState& state = game.State();
        // What the game ended meanwhile (a new game) ends here too.
        if (!state.celebrating)
            m_fireworks.Stop();
        // Done before the flight is looked at below, so a flight the game no longer knows is
        // neither stepped nor reported as landed.
        if (!game.InFlight())
            m_flight.Cancel();
        if (state.celebrating) {
            FireworksFrame frame;
            present = m_fireworks.NextFrame(
                frame, [&game] { return game.OnFireworksBurst(); }, [&game] { return game.FireworksDraw(); });
            if (present)
                for (int i = 0; i < frame.count; ++i)
                    m_painter.DrawSpark(p, frame.sparks[i].x, frame.sparks[i].y, frame.sparks[i].colour);
        } else {
            DrawPosition(p, secondSet);
            if (m_flight.Active()) {
                if (m_flight.StepOrLand()) {
                    // The flight is put in its landed state before the game hears of it, because
                    // OnMoveLanded may open a box whose still frame reads the flight.
                    m_flight.Land();
                    present = game.OnMoveLanded();
                }
                // The position was drawn before the landing was reported, so the piece still has
                // to be drawn on top of it.
                if (present)
                    m_painter.DrawPiece(p, m_flight.Piece(), m_flight.X(), m_flight.Y(), secondSet);
            }
        }
    }
    m_rendering = false;
    // The window may have begun to close in a message box's event loop during the frame; the board
    // is then left alone.
    if (m_closing)
        return;
    if (present)
        m_board->ShowFrame(surface);
    // The queued call for this request may already have run and turned back at m_rendering. With
    // the flag still set, Repaint would queue nothing, so it is cleared and the frame asked for
    // again.
    if (m_frameRequested) {
        m_frameRequested = false;
        Repaint();
    }
}

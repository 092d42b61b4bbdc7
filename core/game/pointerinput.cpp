// The human's clicks and cancels on the board.
#include "game/pointerinput.h"

#include "rules/movegenerator.h"

// Turns a click on a board square into a flip, a lift, a put-back or a move, and carries it out on
// the shared game state. Click first drops a lift that no longer fits the board, then tries the
// square as a drop when a piece is in the hand, and otherwise flips or lifts. The lift lives in
// the game state, not here, so it can go stale between clicks. Each flip or move goes on the
// take-back ring before the board changes, and the result tells the caller whether the turn was
// used.
void CPointerInput::DropStaleLift()
{
    LiftState& lift = m_game.state.lift;
    if (!lift.active)
        return;
    const BoardCell& cell = m_game.state.board[lift.row][lift.col];
    const bool intact = cell.cover == FaceUp && cell.piece == lift.piece;
    if (intact && CMoveGenerator::BelongsTo(cell.piece, m_game.state.SideToMove()))
        return;
    lift.active = false;
}

PointerResult CPointerInput::Click(std::optional<SquarePos> clicked)
{
    if (!clicked || clicked->col < 0 || clicked->col >= BoardCols || clicked->row < 0 || clicked->row >= BoardRows)
        return PointerResult::Ignored;
    const SquarePos square = *clicked;
    const bool wasLifted = m_game.state.lift.active;
    DropStaleLift();
    // The click is used up here. Passing it on could flip or lift something on a board that is not
    // what the player expected.
    if (wasLifted && !m_game.state.lift.active)
        return PointerResult::Handled;   // the click only ends a lift that no longer applies
    if (m_game.state.lift.active) {
        const PointerResult dropped = Drop(square);
        if (dropped != PointerResult::Refused)
            return dropped;
        // Drop has already refused the square by now, so a click on the piece's own square means a
        // put-back and not an illegal move.
        if (square.col == m_game.state.lift.col && square.row == m_game.state.lift.row) {
            m_game.state.lift.active = false;
            return PointerResult::Handled;
        }
        m_game.SetText(ViewText::Status, gametext::Tr(gametext::IllegalMove));
        m_game.refusalShown = true;
        return PointerResult::Refused;
    }
    return FlipOrLift(square.col, square.row);
}

// Moves the lifted piece to the square under the pointer if the rules let
// it; Refused (nothing done) otherwise.
PointerResult CPointerInput::Drop(SquarePos to)
{
    GameState& s = m_game.state;
    LiftState& lift = s.lift;
    if (!CMoveGenerator::IsLegal(s.board, lift.col, lift.row, to.col, to.row, false, s.rules))
        return PointerResult::Refused;
    CPosition& gen = *m_game.position;
    // Both codes are read before MakeMove, because the sound and the ring entry need the pieces as
    // they stood before the move.
    const PieceCode moving = s.board[lift.row][lift.col].piece;
    const PieceCode captured = s.board[to.row][to.col].piece;
    m_game.sounds.PlayIfChecked(captured != 0 ? moving : SoundMove);
    gen.m_stack.PushMove(MakeSquare(lift.col, lift.row), MakeSquare(to.col, to.row), moving, captured, s.humanSide);
    gen.MakeMove(s.board, lift.col, lift.row, to.col, to.row);
    lift.active = false;
    m_game.ClearMarks();
    m_game.ShowCounts();
    return PointerResult::Moved;
}

PointerResult CPointerInput::FlipOrLift(int col, int row)
{
    GameState& s = m_game.state;
    BoardCell& cell = s.board[row][col];
    if (cell.cover == FaceDown) {
        m_game.sounds.PlayIfChecked(SoundClick);
        m_game.position->m_stack.PushFlip(MakeSquare(col, row), s.humanSide);
        cell.cover = FaceUp;
        m_game.position->PieceRevealed(cell.piece);
        if (s.sideUndecided) {
            // The first flip gives the human the colour of the piece turned up: a white piece
            // makes the human White.
            s.humanSide = IsWhitePiece(cell.piece) ? White : Black;
            s.sideUndecided = false;
        }
        m_game.ClearMarks();
        m_game.ShowCounts();
        return PointerResult::Flipped;
    }
    if (cell.piece == 0)
        return PointerResult::Handled;
    // A face-up piece of the other side gives Ignored, while an empty square above gives Handled.
    // Neither changes the state.
    if (!CMoveGenerator::BelongsTo(cell.piece, s.SideToMove()))
        return PointerResult::Ignored;
    s.lift = LiftState{true, cell.piece, col, row};
    return PointerResult::Handled;
}

bool CPointerInput::Cancel()
{
    LiftState& lift = m_game.state.lift;
    if (!lift.active)
        return false;
    lift.active = false;
    return true;
}

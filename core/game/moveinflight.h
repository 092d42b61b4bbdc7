#pragma once
// CMoveInFlight: the computer's move between its squares. It is on the ring
// and in the log, its piece has left its square and is in its face-up list
// but on no square, until the window says it landed. The window shows it
// once, at the first showing of the board after the move began.

#include "game/gameview.h"
#include "records/gamestate.h"

#include <atomic>

class CMoveInFlight {
public:
    void Start(PieceCode piece, const MoveRecord& move)
    {
        m_move = move;
        m_piece = piece;
        m_shown = false;
        m_active.store(1, std::memory_order_release);
    }
    // True from Start until Land or Cancel. Written last by Start (release)
    // and read first by the queries (acquire).
    bool Active() const { return m_active.load(std::memory_order_acquire) != 0; }
    // Active and not yet handed to the window.
    bool AwaitsShowing() const { return Active() && !m_shown; }
    void MarkShown() { m_shown = true; }
    void Land() { m_active.store(0, std::memory_order_release); }
    // Ends a flight without landing (a new game).
    void Cancel() { m_active.store(0, std::memory_order_release); }

    PieceCode Piece() const { return m_piece; }
    const MoveRecord& Move() const { return m_move; }
    ShownMove Shown() const
    {
        return ShownMove{m_piece, SquarePos{m_move.fromCol, m_move.fromRow}, SquarePos{m_move.toCol, m_move.toRow}};
    }

private:
    MoveRecord m_move{};
    PieceCode m_piece = 0;
    bool m_shown = false;
    std::atomic<int> m_active{0};
};

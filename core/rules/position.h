#pragma once
// CPosition: a board with its sets of squares, the four piece lists (the
// face-down and face-up pieces of each side) and the take-back ring. Make,
// unmake, flips and captures keep board, sets and lists in step.
//
// Invariant of the lists: every piece on the board is in exactly one list,
// chosen by its side and its cover; a captured
// piece is in none. List order is observable (the flip expectation walks
// the face-down lists, the chariot plan combines the face-up list), so every
// operation changes it exactly as the game always has: a capture removes
// the first equal code and moves the last code into its place, an unmade
// capture appends.
//
// The game keeps its displayed board itself and uses a position for the
// lists and the ring, through the operations that take a board. A search
// works on a position of its own, copied from the game's.

#include "rules/llist.h"
#include "rules/reach.h"
#include "rules/stack.h"
#include "rules/types.h"

class CPosition {
public:
    CPosition() = default;
    virtual ~CPosition() = default;

    // The board and its sets; the lists and the ring are left as they are.
    void SetBoard(const Board& board)
    {
        m_board = board;
        m_sets = SetsOf(board);
    }
    const Board& GetBoard() const { return m_board; }
    const BoardSets& Sets() const { return m_sets; }
    const BoardCell& Cell(int col, int row) const { return m_board[row][col]; }

    // The four lists and the ring copied from another position (the game's).
    void CopyListsFrom(const CPosition& other)
    {
        other.m_blackDown.CopyTo(m_blackDown);
        other.m_whiteDown.CopyTo(m_whiteDown);
        other.m_blackUp.CopyTo(m_blackUp);
        other.m_whiteUp.CopyTo(m_whiteUp);
    }
    // Fills the lists from a board row by row, as a new game does; empties the ring.
    void RebuildPieceLists(const Board& board);

    // A move of a visible piece on this position's board; returns the piece taken.
    PieceCode MakeMove(int fromCol, int fromRow, int toCol, int toRow)
    {
        BoardCell& from = m_board[fromRow][fromCol];
        const PieceCode moving = from.piece;
        const int fromSq = SquareIndex(fromCol, fromRow);
        const int toSq = SquareIndex(toCol, toRow);
        m_sets.Remove(fromSq, moving, false);
        const PieceCode captured = m_board[toRow][toCol].piece;
        if (captured != 0)
            m_sets.Remove(toSq, captured, false);
        m_sets.Add(toSq, moving, false);
        return MakeMove(m_board, fromCol, fromRow, toCol, toRow);
    }
    void UnmakeMove(int fromCol, int fromRow, int toCol, int toRow, PieceCode captured)
    {
        const PieceCode moving = m_board[toRow][toCol].piece;
        const int fromSq = SquareIndex(fromCol, fromRow);
        const int toSq = SquareIndex(toCol, toRow);
        m_sets.Remove(toSq, moving, false);
        if (captured != 0)
            m_sets.Add(toSq, captured, false);
        m_sets.Add(fromSq, moving, false);
        UnmakeMove(m_board, fromCol, fromRow, toCol, toRow, captured);
    }

    // The same on a board the caller keeps: the lists follow, the board's
    // cells change exactly as on a search board (the origin keeps its
    // cover on making; unmaking turns both squares face up).
    PieceCode MakeMove(Board& board, int fromCol, int fromRow, int toCol, int toRow)
    {
        BoardCell& from = board[fromRow][fromCol];
        BoardCell& to = board[toRow][toCol];
        const PieceCode captured = to.piece;
        if (captured != 0)
            PieceCaptured(captured);
        to.piece = from.piece;
        to.cover = FaceUp;
        from.piece = 0;
        return captured;
    }
    void UnmakeMove(Board& board, int fromCol, int fromRow, int toCol, int toRow, PieceCode captured)
    {
        if (captured != 0)
            (IsBlackPiece(captured) ? m_blackUp : m_whiteUp).Append(captured);
        BoardCell& from = board[fromRow][fromCol];
        BoardCell& to = board[toRow][toCol];
        from.piece = to.piece;
        to.piece = captured;
        from.cover = FaceUp;
        to.cover = FaceUp;
    }
    // A flip on this position's board: the square turns face up and its
    // piece moves to its side's face-up list. Returns the piece shown.
    PieceCode Reveal(int col, int row)
    {
        BoardCell& cell = m_board[row][col];
        const int sq = SquareIndex(col, row);
        m_sets.Remove(sq, cell.piece, true);
        cell.cover = FaceUp;
        m_sets.Add(sq, cell.piece, false);
        PieceRevealed(cell.piece);
        return cell.piece;
    }
    // The piece moves from its side's face-down list to its face-up list.
    void PieceRevealed(PieceCode code)
    {
        if (IsWhitePiece(code)) {
            m_whiteDown.Remove(code);
            m_whiteUp.Append(code);
        } else {
            m_blackDown.Remove(code);
            m_blackUp.Append(code);
        }
    }
    // The piece leaves its side's face-up list.
    void PieceCaptured(PieceCode code) { (IsWhitePiece(code) ? m_whiteUp : m_blackUp).Remove(code); }

    const CLList& UpList(Side side) const { return side == White ? m_whiteUp : m_blackUp; }
    const CLList& DownList(Side side) const { return side == White ? m_whiteDown : m_blackDown; }
    // A side with nothing left, face up or face down, has lost.
    bool HasNothingLeft(Side side) const { return UpList(side).IsEmpty() && DownList(side).IsEmpty(); }
    int FaceUpCount() const { return m_blackUp.Count() + m_whiteUp.Count(); }
    int FaceDownCount() const { return m_blackDown.Count() + m_whiteDown.Count(); }

    CStack m_stack;
    CLList m_whiteDown;
    CLList m_blackDown;
    CLList m_whiteUp;
    CLList m_blackUp;

private:
    Board m_board = {};
    BoardSets m_sets;
};

inline void CPosition::RebuildPieceLists(const Board& board)
{
    m_blackDown.Clear();
    m_whiteDown.Clear();
    m_blackUp.Clear();
    m_whiteUp.Clear();
    m_stack.Clear();
    for (int row = 0; row < BoardRows; ++row) {
        for (int col = 0; col < BoardCols; ++col) {
            const BoardCell& cell = board[row][col];
            if (IsBlackPiece(cell.piece))
                (cell.cover == FaceDown ? m_blackDown : m_blackUp).Append(cell.piece);
            else if (IsWhitePiece(cell.piece))
                (cell.cover == FaceDown ? m_whiteDown : m_whiteUp).Append(cell.piece);
        }
    }
}

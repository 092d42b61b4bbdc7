#pragma once
// CMoveGenerator: the rules of movement and capture, and generation of the
// side to move's moves into one array per ply. It reads a position (board
// and sets) and owns nothing but the move arrays. Generation keeps the
// order the engines' trees depend on: origins row by row (ascending
// squares), then each piece's destinations in the order of the step and
// ray table (a Car or Canon: its row left to right, then its column top to
// bottom; a stepping piece: down, up, right, left). Generation allocates
// nothing.

#include "rules/position.h"
#include "rules/reach.h"
#include "rules/types.h"

#include <cstdint>

class CMoveGenerator {
public:
    static constexpr int MaxPly = 15;        // ply indices 0..14
    static constexpr int MaxMovesPerPly = 80; // including the flip pseudo-move

    CMoveGenerator() = default;
    virtual ~CMoveGenerator() = default;

    // May the piece on the origin go to the destination? The caller gives a
    // visible piece on the origin; squares off the board are refused. With
    // allowOwnTarget a piece of the mover's side on the destination is judged
    // by the movement rule alone (used to find defended pieces).
    static bool IsLegal(const Board& board, int fromCol, int fromRow, int toCol, int toRow, bool allowOwnTarget,
                        RuleSet rules = RuleSet::Duvora);
    // Capture rights by kind; same-side pairs never. An attacker outside
    // 1..14 may take anything (the callers never ask).
    static bool CanCapture(int attacker, int target, RuleSet rules = RuleSet::Duvora);
    // Side 1 -> piece in 8..14; any other side -> piece in 1..7.
    static bool BelongsTo(int piece, int side) { return side == 1 ? IsWhitePiece(piece) : IsBlackPiece(piece); }

    // The rules generation follows, chosen once per game (default: this
    // game's own).
    void SetRules(RuleSet rules) { m_rules = &RulesOf(rules); }
    RuleSet Rules() const { return m_rules->set; }
    const RuleTables& Tables() const { return *m_rules; }

    // Writes the moves of the side to move at this ply into m_moves[ply].
    int Generate(const CPosition& position, int fullDepth, int ply, Side opponentSide)
    {
        return Generate(position.GetBoard(), position.Sets(), fullDepth, ply, opponentSide);
    }
    int Generate(const Board& board, int fullDepth, int ply, Side opponentSide)
    {
        return Generate(board, SetsOf(board), fullDepth, ply, opponentSide);
    }
    int Generate(const Board& board, const BoardSets& sets, int fullDepth, int ply, Side opponentSide);

    MoveRecord m_moves[MaxPly][MaxMovesPerPly] = {};
    int m_moveCount = 0;
    int m_ply = 0;

private:
    const RuleTables* m_rules = &DuvoraRules;
};

inline bool CMoveGenerator::CanCapture(int attacker, int target, RuleSet rules)
{
    if (attacker < 1 || attacker > 14)
        return true;
    if ((IsBlackPiece(attacker) && IsBlackPiece(target)) || (IsWhitePiece(attacker) && IsWhitePiece(target)))
        return false;
    if (target < 1 || target > 14)
        return true;
    return (RulesOf(rules).captureRights[PieceKind(attacker)] >> (PieceKind(target) - 1)) & 1;
}

inline bool CMoveGenerator::IsLegal(const Board& board, int fromCol, int fromRow, int toCol, int toRow,
                                    bool allowOwnTarget, RuleSet rules)
{
    // Off-board squares come only from bad input; refuse them rather than
    // read outside the board.
    if (static_cast<unsigned>(fromCol) >= BoardCols || static_cast<unsigned>(toCol) >= BoardCols
        || static_cast<unsigned>(fromRow) >= BoardRows || static_cast<unsigned>(toRow) >= BoardRows)
        return false;
    if (fromCol == toCol && fromRow == toRow)
        return false;
    if (board[toRow][toCol].cover == FaceDown)
        return false;
    const int p = board[fromRow][fromCol].piece;
    if (p < 1 || p > 14)
        return true;   // no piece to judge: nothing but the cover refuses
    const BoardSets sets = SetsOf(board);
    Bitboard reach = Reach(sets, SquareIndex(fromCol, fromRow), p, RulesOf(rules));
    if (!allowOwnTarget)
        reach &= ~sets.side[IsWhitePiece(p) ? White : Black];
    return (reach >> SquareIndex(toCol, toRow)) & 1;
}

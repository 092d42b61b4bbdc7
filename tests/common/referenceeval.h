/*
 * Computes a position's value from the board alone, keeping no state between calls.
 * ValueByRuleTest first has RelationsByRuleTest try every visible piece against all squares, which
 * yields threat, defenders and mobility per square, and then scores each visible piece from these
 * and its kind. The legality test is passed in as a function, so another rule set can reuse the
 * same scoring. ReachableByRuleTest stands apart: it lists one piece's destinations and always
 * uses LegalByRuleTest.
 */
#pragma once
// The evaluation written square by square through the rule test: every
// candidate destination of every visible piece is asked of IsLegal with the
// own-piece allowance. Slow and plain; the reference the evaluator's set
// scans are checked against.

#include "rules/movegenerator.h"
#include "rules/types.h"

#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

namespace testutil {

// Value by kind, the same for both sides. Codes outside 1 to 14, such as the 0 of an empty square,
// are worth 0 and never reach the table.
inline int ReferenceValue(int code)
{
    static constexpr int KindValue[8] = {0, 500, 500, 400, 500, 1600, 500, 100};
    return code >= 1 && code <= 14 ? KindValue[PieceKind(code)] : 0;
}

inline int ReferenceMobilityWeight(int code)
{
    static constexpr int KindMobility[8] = {0, 1, 1, 1, 5, 5, 5, 1};
    return code >= 1 && code <= 14 ? KindMobility[PieceKind(code)] : 0;
}

// The legality test written out square by square, with no step table.
inline bool LegalByRuleTest(const Board& board, int fromCol, int fromRow, int toCol, int toRow, bool allowOwnTarget)
{
    // The cast turns a negative coordinate into a huge number, so one comparison rejects both ends
    // of the range.
    if (static_cast<unsigned>(fromCol) >= BoardCols || static_cast<unsigned>(toCol) >= BoardCols
        || static_cast<unsigned>(fromRow) >= BoardRows || static_cast<unsigned>(toRow) >= BoardRows)
        return false;
    if (fromCol == toCol && fromRow == toRow)
        return false;
    const BoardCell& dest = board[toRow][toCol];
    // Only the target's cover is tested here. RelationsByRuleTest skips face-down movers itself.
    if (dest.cover == FaceDown)
        return false;
    const int p = board[fromRow][fromCol].piece;
    const int t = dest.piece;
    const bool sameSide = (IsBlackPiece(p) && IsBlackPiece(t)) || (IsWhitePiece(p) && IsWhitePiece(t));
    // With the allowance a piece of the mover's own side passes, which is how defended squares are
    // found. An empty target needs no capture test; any other target is left to CanCapture.
    if (!(sameSide && allowOwnTarget) && t != 0 && !CMoveGenerator::CanCapture(p, t))
        return false;
    const int dc = toCol - fromCol;
    const int dr = toRow - fromRow;
    const int adc = dc < 0 ? -dc : dc;
    const int adr = dr < 0 ? -dr : dr;
    switch (PieceKind(p)) {
    case KingKind: case BishopKind: case ElephantKind: case PawnKind:
        return p >= 1 && p <= 14 ? adc + adr == 1 : true;
    case HorseKind:
        return adc == 1 && adr == 1;
    case CarKind:
    case CanonKind: {
        if (dc != 0 && dr != 0)
            return false;
        // Counts the pieces strictly between the two squares. Face-down pieces count too, since
        // the cover isn't looked at.
        int between = 0;
        if (dr == 0) {
            const int step = dc > 0 ? 1 : -1;
            for (int c = fromCol + step; c != toCol; c += step)
                between += board[fromRow][c].piece != 0;
        } else {
            const int step = dr > 0 ? 1 : -1;
            for (int r = fromRow + step; r != toRow; r += step)
                between += board[r][fromCol].piece != 0;
        }
        if (PieceKind(p) == CarKind)
            return between == 0;
        // A Canon steps one square onto an empty target, but needs exactly one piece in between to
        // reach an occupied one: from column 0 to column 3, either column 1 or column 2 must hold
        // a piece, not both.
        if (t == 0)
            return adc + adr == 1;
        return adc + adr > 1 && between == 1;
    }
    default:
        return true;
    }
}

// Squares (col, row) the piece on (col, row) reaches, in candidate order.
inline std::vector<std::pair<int, int>> ReachableByRuleTest(const Board& board, int col, int row)
{
    std::vector<std::pair<int, int>> reach;
    const int p = board[row][col].piece;
    if (p < 1 || p > 14)
        return reach;
    auto tryAdd = [&](int toCol, int toRow) {
        if (LegalByRuleTest(board, col, row, toCol, toRow, true))
            reach.emplace_back(toCol, toRow);
    };
    switch (PieceKind(p)) {
    case HorseKind:
        if (col < 7 && row < 3) tryAdd(col + 1, row + 1);
        if (col < 7 && row > 0) tryAdd(col + 1, row - 1);
        if (col > 0 && row < 3) tryAdd(col - 1, row + 1);
        if (col > 0 && row > 0) tryAdd(col - 1, row - 1);
        break;
    case CarKind:
    case CanonKind:
        // The scan includes the piece's own square, which the legality test turns down, so it
        // needs no exception here.
        for (int c = 0; c < BoardCols; ++c)
            tryAdd(c, row);
        for (int r = 0; r < BoardRows; ++r)
            tryAdd(col, r);
        break;
    default:
        if (row < 3) tryAdd(col, row + 1);
        if (row > 0) tryAdd(col, row - 1);
        if (col < 7) tryAdd(col + 1, row);
        if (col > 0) tryAdd(col - 1, row);
        break;
    }
    return reach;
}

// Threat, defenders and mobility of every square.
struct Relations {
    // Not a plain count: each attacker adds 1 and, where the exchange favours it, a bonus.
    std::int16_t threat[BoardRows][BoardCols] = {};
    std::uint8_t defenders[BoardRows][BoardCols] = {};
    std::uint8_t mobility[BoardRows][BoardCols] = {};
};

inline bool IsVisibleCell(const BoardCell& cell) { return cell.piece != 0 && cell.cover != FaceDown; }

// A legality test square by square: board, from col, row, to col, row, allowOwnTarget.
using LegalTest = bool (*)(const Board&, int, int, int, int, bool);

// Every destination is asked of the legality test, so the relations of
// another rule set come from its own test.
inline Relations RelationsByRuleTest(const Board& board, LegalTest legal = LegalByRuleTest)
{
    Relations rel;
    for (int row = 0; row < BoardRows; ++row)
        for (int col = 0; col < BoardCols; ++col) {
            if (!IsVisibleCell(board[row][col]))
                continue;
            const int p = board[row][col].piece;
            for (int to = 0; to < BoardRows * BoardCols; ++to) {
                const int tc = to % BoardCols;
                const int tr = to / BoardCols;
                if (!legal(board, col, row, tc, tr, true))
                    continue;
                const int t = board[tr][tc].piece;
                // An empty square adds to mobility, an own piece gains a defender, and an enemy
                // piece is threatened and adds to mobility as well.
                if (t == 0) {
                    ++rel.mobility[row][col];
                } else if (IsWhitePiece(t) == IsWhitePiece(p)) {
                    ++rel.defenders[tr][tc];
                } else {
                    ++rel.threat[tr][tc];
                    ++rel.mobility[row][col];
                    // The bonus grows with what the attacker would gain. A Horse (500) on a Car
                    // (1600) gives (110 + 30) / 10 = 14, so the threat rises by 15 in all; equal
                    // values give 3; a Car on a Horse gives -8, which is dropped.
                    const int e = ((ReferenceValue(t) - ReferenceValue(p)) / 10 + 30) / 10;
                    if (e > 0)
                        rel.threat[tr][tc] = static_cast<std::int16_t>(rel.threat[tr][tc] + e);
                }
            }
        }
    return rel;
}

// The whole value for the side to move, square by square.
inline int ValueByRuleTest(const Board& board, int oddPly, Side opponentSide, LegalTest legal = LegalByRuleTest)
{
    const Relations rel = RelationsByRuleTest(board, legal);
    // With oddPly 0 the side to move is the one facing opponentSide; otherwise it is opponentSide
    // itself.
    const bool whiteToMove = oddPly == 0 ? opponentSide != White : opponentSide == White;
    int whiteSum = 0;
    int blackSum = 0;
    for (int row = 0; row < BoardRows; ++row)
        for (int col = 0; col < BoardCols; ++col) {
            if (!IsVisibleCell(board[row][col]))
                continue;
            const int p = board[row][col].piece;
            const bool pWhite = IsWhitePiece(p);
            const int v = ReferenceValue(p);
            // The unit of the threat penalty, in whole numbers: 1600 gives 100, 500 gives 31, 100
            // gives 6.
            const int h = v / 16;
            int score = 1 + rel.mobility[row][col] * ReferenceMobilityWeight(p) + v;
            if (rel.threat[row][col] != 0) {
                // A defended piece loses h whoever is to move. An undefended one loses 2 * h if
                // its side is to move and 10 * h if not: 200 against 1000 for a Car.
                if (pWhite == whiteToMove)
                    score -= rel.defenders[row][col] != 0 ? h : 2 * h;
                else
                    score -= rel.defenders[row][col] != 0 ? h : 10 * h;
                score -= rel.threat[row][col];
            } else if (rel.defenders[row][col] != 0) {
                // A flat bonus for a piece that is defended and not threatened, however many
                // defenders it has.
                score += 5;
            }
            (pWhite ? whiteSum : blackSum) += score;
        }
    return whiteToMove ? whiteSum - blackSum : blackSum - whiteSum;
}

} // namespace testutil

/*
 * Values face-down squares by searching the opponent's reply to each piece that could turn up,
 * then splits the squares into two lists by the sign of the average gain. Prepare fills both lists
 * and has to run before a flip is taken. Taking a flip picks the highest value, turns the square
 * and updates the game's stack and lists. The candidate stays in its list afterwards, so the
 * face-down test in Pick is what rejects a second use of the same square.
 */
#include "search/flipchooser.h"

#include "eval/evaluate.h"
#include "search/searchengine.h"

#include <cassert>

void CFlipChooser::Prepare(CSearchEngine& engine, const Board& board, Side opponentSide, int level)
{
    assert(engine.m_game != nullptr && engine.m_evaluator != nullptr);
    CPosition& game = *engine.m_game;
    CEvaluate& evaluator = *engine.m_evaluator;
    // The flip itself uses up the first ply, so the root lies one below the full depth. That makes
    // oddPly 1 at the root, and the opponent moves first in the inner searches.
    engine.m_fullDepth = level == 0 ? 2 : level == 1 ? 4 : 6;
    engine.m_rootDepth = engine.m_fullDepth - 1;
    engine.m_oppSide = opponentSide;
    m_dangerousCount = 0;
    m_safeCount = 0;
    Board scratch = board;

    // Own hidden pieces first, then the opponent's, each in list order.
    CLList own;
    CLList opp;
    if (opponentSide == White) {
        game.m_blackDown.CopyTo(own);
        game.m_whiteDown.CopyTo(opp);
    } else {
        game.m_whiteDown.CopyTo(own);
        game.m_blackDown.CopyTo(opp);
    }
    const int candidates = own.Count() + opp.Count();

    // Evaluated with the opponent to move and negated, so base is seen from the engine's side, as
    // v is below.
    const int base = -evaluator.Evaluate(scratch, 1, opponentSide);

    // A capture of the placed piece, which is in no face-up list, disturbs
    // the face-up lists; every inner search starts from the saved ones.
    CLList savedBlackUp;
    CLList savedWhiteUp;
    game.m_blackUp.CopyTo(savedBlackUp);
    game.m_whiteUp.CopyTo(savedWhiteUp);

    for (int row = 0; row < BoardRows; ++row) {
        for (int col = 0; col < BoardCols; ++col) {
            BoardCell& cell = scratch[row][col];
            if (cell.cover != FaceDown || cell.piece == 0)
                continue;
            // Lists out of step with the board leave nothing to average.
            if (candidates == 0)
                continue;
            const std::uint8_t hidden = cell.piece;
            int sum = 0;
            auto tryPiece = [&](std::uint8_t p) {
                cell.piece = p;
                cell.cover = FaceUp;
                engine.SearchBestMove(scratch, false);
                // NoMoveValue means the search recorded no root move; the static value then stands
                // in for it.
                const int v = engine.m_bestMove.value == NoMoveValue
                    ? -evaluator.Evaluate(scratch, 1, opponentSide)
                    : -engine.m_bestMove.value;
                sum += v - base;
                savedBlackUp.CopyTo(game.m_blackUp);
                savedWhiteUp.CopyTo(game.m_whiteUp);
            };
            for (int i = 0; i < own.Count(); ++i)
                tryPiece(own.m_pieces[i]);
            for (int i = 0; i < opp.Count(); ++i)
                tryPiece(opp.m_pieces[i]);
            // Each list entry weighs the same. With base 10 and results 40 and -30 the gains are
            // 30 and -40, so avg is -10 / 2 = -5 and the square is dangerous. Division truncates
            // toward zero: a sum of -1 over 2 gives 0, which counts as safe.
            const int avg = sum / candidates;
            FlipCandidate& slot = avg >= 0 ? m_safeFlips[m_safeCount++] : m_dangerousFlips[m_dangerousCount++];
            slot.col = static_cast<std::uint8_t>(col);
            slot.row = static_cast<std::uint8_t>(row);
            slot.value = avg;
            // The square must be covered again before the next one is tried, since all squares
            // share the scratch board.
            cell.piece = hidden;
            cell.cover = FaceDown;
        }
    }

    savedBlackUp.CopyTo(game.m_blackUp);
    savedWhiteUp.CopyTo(game.m_whiteUp);
}

const FlipCandidate* CFlipChooser::Pick(const FlipCandidate* list, int count, const Board* board)
{
    const FlipCandidate* best = nullptr;
    int bestValue = -77777;
    for (int i = 0; i < count; ++i) {
        if (list[i].value > bestValue) {
            bestValue = list[i].value;
            best = &list[i];
        }
    }
    // A stale candidate (the square was flipped since) must not touch the lists.
    if (best && board) {
        const BoardCell& cell = (*board)[best->row][best->col];
        if (cell.cover != FaceDown || cell.piece == 0)
            return nullptr;
    }
    return best;
}

bool CFlipChooser::Take(Board& board, CPosition& game, Side engineSide, const FlipCandidate* list, int count)
{
    const FlipCandidate* best = Pick(list, count, &board);
    if (!best)
        return false;
    BoardCell& cell = board[best->row][best->col];
    cell.cover = FaceUp;
    game.m_stack.PushFlip(MakeSquare(best->col, best->row), engineSide);
    game.PieceRevealed(cell.piece);
    return true;
}

bool CFlipChooser::TakeSafe(Board& board, CPosition& game, Side engineSide)
{
    return Take(board, game, engineSide, m_safeFlips, m_safeCount);
}

bool CFlipChooser::TakeDangerous(Board& board, CPosition& game, Side engineSide)
{
    return Take(board, game, engineSide, m_dangerousFlips, m_dangerousCount);
}

int FlipValueAt(const FlipCandidate* list, int count, int col, int row)
{
    // A listed candidate can also average 0, so the result alone does not tell a missing square
    // from one without gain.
    for (int i = 0; i < count; ++i)
        if (list[i].col == col && list[i].row == row)
            return list[i].value;
    return 0;
}

#include "searchengine.h"

#include "eval/evaluate.h"

#include <cassert>

CSearchEngine::~CSearchEngine() = default;

void CSearchEngine::ApplyDepthRule(int baseDepth)
{
    assert(m_game != nullptr);
    const int faceUp = m_game->FaceUpCount();
    if (faceUp > 10)
        m_fullDepth = baseDepth;
    else if (faceUp >= 6)
        m_fullDepth = baseDepth + 2;
    else
        m_fullDepth = baseDepth + 4;
}

int CSearchEngine::LossScore(int depth, int oddPly) const
{
    const bool oppToMove = oddPly != 0;
    const bool whiteToMove = oppToMove ? m_oppSide == White : m_oppSide != White;
    if (m_pos.HasNothingLeft(whiteToMove ? White : Black))
        return -16000 - 50 * depth;
    return 0;
}

void CSearchEngine::PrepareFlips(Board& board, Side opponentSide, int level)
{
    assert(m_game != nullptr && m_evaluator != nullptr);
    m_fullDepth = level == 0 ? 2 : level == 1 ? 4 : 6;
    m_rootDepth = m_fullDepth - 1;
    m_oppSide = opponentSide;
    m_dangerousCount = 0;
    m_safeCount = 0;
    Board scratch = board;

    // Own hidden pieces first, then the opponent's, each in list order.
    CLList own;
    CLList opp;
    if (opponentSide == White) {
        m_game->m_blackDown.CopyTo(own);
        m_game->m_whiteDown.CopyTo(opp);
    } else {
        m_game->m_whiteDown.CopyTo(own);
        m_game->m_blackDown.CopyTo(opp);
    }
    const int candidates = own.Count() + opp.Count();

    const int base = -m_evaluator->Evaluate(scratch, 1, opponentSide);

    // A capture of the placed piece, which is in no face-up list, disturbs
    // the face-up lists; every inner search starts from the saved ones.
    CLList savedBlackUp;
    CLList savedWhiteUp;
    m_game->m_blackUp.CopyTo(savedBlackUp);
    m_game->m_whiteUp.CopyTo(savedWhiteUp);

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
                SearchBestMove(scratch, false);
                const int v = m_bestMove.value == NoMoveValue
                    ? -m_evaluator->Evaluate(scratch, 1, opponentSide)
                    : -m_bestMove.value;
                sum += v - base;
                savedBlackUp.CopyTo(m_game->m_blackUp);
                savedWhiteUp.CopyTo(m_game->m_whiteUp);
            };
            for (int i = 0; i < own.Count(); ++i)
                tryPiece(own.m_pieces[i]);
            for (int i = 0; i < opp.Count(); ++i)
                tryPiece(opp.m_pieces[i]);
            const int avg = sum / candidates;
            FlipCandidate& slot = avg >= 0 ? m_safeFlips[m_safeCount++] : m_dangerousFlips[m_dangerousCount++];
            slot.col = static_cast<std::uint8_t>(col);
            slot.row = static_cast<std::uint8_t>(row);
            slot.value = avg;
            cell.piece = hidden;
            cell.cover = FaceDown;
        }
    }

    savedBlackUp.CopyTo(m_game->m_blackUp);
    savedWhiteUp.CopyTo(m_game->m_whiteUp);
}

bool CSearchEngine::TakeFlip(Board& board, const FlipCandidate* list, int count)
{
    if (count <= 0)
        return false;
    int best = -1;
    int bestValue = -77777;
    for (int i = 0; i < count; ++i) {
        if (list[i].value > bestValue) {
            bestValue = list[i].value;
            best = i;
        }
    }
    if (best < 0)
        return false;
    const int col = list[best].col;
    const int row = list[best].row;
    BoardCell& cell = board[row][col];
    // A stale candidate (the square was flipped since) must not touch the lists.
    if (cell.cover != FaceDown || cell.piece == 0)
        return false;
    cell.cover = FaceUp;
    m_game->m_stack.PushFlip(MakeSquare(col, row), 1 - m_oppSide);
    m_game->PieceRevealed(cell.piece);
    return true;
}

bool CSearchEngine::TakeSafeFlip(Board& board)
{
    return TakeFlip(board, m_safeFlips, m_safeCount);
}

bool CSearchEngine::TakeDangerousFlip(Board& board)
{
    return TakeFlip(board, m_dangerousFlips, m_dangerousCount);
}

/*
 * Sets the search depth from the number of face-up pieces and scores a side with none left.
 */
#include "search/searchengine.h"

#include "eval/evaluate.h"

#include <cassert>

CSearchEngine::~CSearchEngine() = default;

void CSearchEngine::ApplyDepthRule(int baseDepth)
{
    assert(m_game != nullptr);
    // With baseDepth 4, 11 face up give 4, 6 to 10 give 6, fewer give 8.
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
    // More remaining depth means an earlier loss and a worse score: -16150 at depth 3, -16000 at
    // 0.
    if (m_pos.HasNothingLeft(whiteToMove ? White : Black))
        return -16000 - 50 * depth;
    return 0;
}

/*
 * Full-width negamax: each call scores its node for the side to move and the parent negates the
 * result. The recursion makes and unmakes moves on the engine's own position and shares one flip
 * budget, between entry and exit steps that load and hand back the piece lists.
 */
#include "search/negamaxsearchengine.h"

#include "search/searchutil.h"

void CNegaMaxSearchEngine::SearchBestMove(Board& board, bool /*wantSecond*/)
{
    const searchutil::RootDepthClamp clamp(*this);
    searchutil::BeginSearch(*this, board);
    NegaMax(m_rootDepth);
    searchutil::EndSearch(*this);
}

int CNegaMaxSearchEngine::NegaMax(int d)
{
    if (StopRequested())
        return 0;
    const int oddPly = searchutil::OddPly(m_fullDepth, d);
    if (const int s = LossScore(d, oddPly); s != 0)
        return s;
    if (d <= 0)
        return m_evaluator->Evaluate(m_pos.GetBoard(), m_pos.Sets(), oddPly, m_oppSide);

    CMoveGenerator& gen = m_gen;
    int n = gen.Generate(m_pos, m_fullDepth, d, m_oppSide);
    if (n == 0 && d == m_rootDepth && oddPly == 0)
        return RootNoMove;
    MoveRecord* moves = gen.m_moves[d];
    const bool flipOffered = m_flipsLeft > 0;
    // A flip changes no square here: the child sees the same board with the other side to move and
    // one flip fewer.
    if (flipOffered) {
        moves[n++].piece = FlipMark;
        --m_flipsLeft;
    }
    if (n == 0)
        return NoActionValue(d, oddPly, 5);

    const bool atRoot = d == m_rootDepth;
    int best = -WindowBound;
    for (int i = 0; i < n; ++i) {
        const MoveRecord& m = moves[i];
        const bool isFlip = m.piece == FlipMark;
        PieceCode captured = 0;
        if (!isFlip)
            captured = m_pos.MakeMove(m.fromCol, m.fromRow, m.toCol, m.toRow);
        const int value = -NegaMax(d - 1);
        if (!isFlip)
            m_pos.UnmakeMove(m.fromCol, m.fromRow, m.toCol, m.toRow, captured);
        // Tested after the unmake, so the position is restored, and before recording, so a stopped
        // child's 0 is discarded.
        if (StopRequested())
            break;

        if (value > best) {
            best = value;
            if (atRoot) {
                // The old best becomes second: values 3, 8, 5 leave 8 best and 5 second, after 3
                // held that place.
                m_secondMove = m_bestMove;
                m_bestMove = m;
                m_bestMove.value = value;
            }
        } else if (atRoot && value > m_secondMove.value) {
            m_secondMove = m;
            m_secondMove.value = value;
        }
    }
    if (flipOffered)
        ++m_flipsLeft;
    return best;
}

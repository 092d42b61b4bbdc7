#pragma once
// Small steps shared by the engines' searches: the entry steps, the side
// to move at a node, and leaving the first pass's best move out of the
// root list in the second pass. Inline because they run at every node.

#include "eval/evaluate.h"
#include "rules/movegenerator.h"
#include "rules/types.h"
#include "search/searchengine.h"

namespace searchutil {

// 0: the engine's own side moves at remaining depth d; 1: its opponent.
inline int OddPly(int fullDepth, int d)
{
    return (fullDepth - d) & 1;
}

inline Side SideToMove(Side oppSide, int oddPly)
{
    return oddPly ? oppSide : 1 - oppSide;
}

// The move arrays hold plies 0..14. A deeper setting is searched at root
// depth 14, both depths lowered alike so the side to move is unchanged, and
// put back when the search ends.
class RootDepthClamp {
public:
    static constexpr int MaxRootDepth = CMoveGenerator::MaxPly - 1;

    explicit RootDepthClamp(CSearchEngine& engine)
        : m_engine(engine), m_shift(engine.m_rootDepth > MaxRootDepth ? engine.m_rootDepth - MaxRootDepth : 0)
    {
        m_engine.m_rootDepth -= m_shift;
        m_engine.m_fullDepth -= m_shift;
    }
    ~RootDepthClamp()
    {
        m_engine.m_rootDepth += m_shift;
        m_engine.m_fullDepth += m_shift;
    }
    RootDepthClamp(const RootDepthClamp&) = delete;
    RootDepthClamp& operator=(const RootDepthClamp&) = delete;

private:
    CSearchEngine& m_engine;
    int m_shift;
};

// Entry of every search: flip budget, private position, counters, records.
inline void BeginSearch(CSearchEngine& engine, const Board& board)
{
    engine.m_flipsLeft = engine.m_game->FaceDownCount();
    engine.m_pos.SetBoard(board);
    engine.m_pos.CopyListsFrom(*engine.m_game);
    engine.m_evaluator->ResetEvalCount();
    engine.m_secondMove.value = NoMoveValue;
    engine.m_bestMove.value = NoMoveValue;
}

// End of every search: the lists go back to the game in the order the
// search left them, which later turns depend on.
inline void EndSearch(CSearchEngine& engine)
{
    engine.m_game->CopyListsFrom(engine.m_pos);
}

// Flips match flips whatever their (unset) coordinates; real moves match
// by coordinates, and by piece too when comparePiece is set.
inline bool IsBestMove(const MoveRecord& entry, const MoveRecord& best, bool comparePiece)
{
    const bool entryFlip = entry.piece == FlipMark;
    const bool bestFlip = best.piece == FlipMark;
    if (entryFlip || bestFlip)
        return entryFlip && bestFlip;
    return (!comparePiece || entry.piece == best.piece) && entry.fromCol == best.fromCol &&
           entry.fromRow == best.fromRow && entry.toCol == best.toCol && entry.toRow == best.toRow;
}

// Second pass at the root: the best move's slot takes the last entry, which
// is not looked at again. Returns the new count.
inline int LeaveOutBestMove(MoveRecord* moves, int n, const MoveRecord& best, bool comparePiece)
{
    for (int i = 0; i < n; ++i) {
        if (IsBestMove(moves[i], best, comparePiece)) {
            --n;
            moves[i] = moves[n];
        }
    }
    return n;
}

inline void RecordRootMove(CSearchEngine& engine, const MoveRecord& move, int value, int pass)
{
    MoveRecord& record = pass != 0 ? engine.m_secondMove : engine.m_bestMove;
    record = move;
    record.value = value;
}

}  // namespace searchutil

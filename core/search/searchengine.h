#pragma once
// CSearchEngine: the abstract base of the seven engines. It owns the
// engine's search position (board, sets and piece lists copied from the
// game's at the start of a search and its lists handed back at the end, so
// the order a search leaves in them reaches the game as it always has),
// the move arrays, its side (the other side of m_oppSide), the depth
// settings, the best and second-best root moves of the last search, the
// flip chooser and the chariot plan. It points to, but does not own, the
// game's position and the evaluator.
//
// Plies are numbered by remaining depth d: the root is m_rootDepth, leaves
// are at 0, and oddPly = (m_fullDepth - d) mod 2 says who moves (0 the
// engine's side, 1 its opponent).
//
// m_stop lets the game end a search early (the program is closing, or the
// thinking-time limit has passed). When it is never set the searches visit
// exactly the same trees. After it is set nothing more goes into an engine's
// tables.

#include "eval/evaluate.h"
#include "rules/movegenerator.h"
#include "rules/position.h"
#include "rules/types.h"
#include "search/chariotplan.h"
#include "search/flipchooser.h"

#include <atomic>
#include <cstdint>

class CSearchEngine {
public:
    CSearchEngine() = default;
    virtual ~CSearchEngine();
    CSearchEngine(const CSearchEngine&) = delete;
    CSearchEngine& operator=(const CSearchEngine&) = delete;

    // Searches board for the side other than m_oppSide and records
    // m_bestMove (and m_secondMove when wantSecond). board is unchanged.
    virtual void SearchBestMove(Board& board, bool wantSecond) = 0;

    // The game's position: its lists are where a search starts from and
    // where it leaves them; its ring records the engine's flips.
    void SetPosition(CPosition* game) { m_game = game; }
    void SetEvaluator(CEvaluate* evaluator) { m_evaluator = evaluator; }
    void SetOppSide(Side side) { m_oppSide = side; }
    // The rules of the game, chosen once per game before its first search:
    // generation follows them, and the chariot plan holds only where a Car
    // slides. The evaluator's rules are set by its owner, to the same set.
    void SetRules(RuleSet rules)
    {
        m_gen.SetRules(rules);
        m_plan.Allow(m_gen.Tables().CarSlides());
    }
    RuleSet Rules() const { return m_gen.Rules(); }
    void ApplyDepthRule(int baseDepth);
    // -16000 - 50 * depth when the side to move has no piece left, else 0.
    int LossScore(int depth, int oddPly) const;
    // The flip choice of the current turn (flipchooser.h).
    void PrepareFlips(Board& board, Side opponentSide, int level) { m_flips.Prepare(*this, board, opponentSide, level); }
    bool TakeSafeFlip(Board& board) { return m_flips.TakeSafe(board, *m_game, 1 - m_oppSide); }
    bool TakeDangerousFlip(Board& board) { return m_flips.TakeDangerous(board, *m_game, 1 - m_oppSide); }

    // The chariot plan of the engines that use it (the combined engine).
    CChariotPlan& Plan() { return m_plan; }
    const CChariotPlan& Plan() const { return m_plan; }

    // The plain node steps of the shared node loop (nodeloop.h); an engine
    // that probes a table, orders moves or keeps rewards redefines some.
    static constexpr int NoProbe = 66666;
    static constexpr int ProbeNode(int /*alpha*/, int /*beta*/, int /*d*/, Side /*side*/) { return NoProbe; }
    int LeafNode(int /*d*/, int oddPly, Side /*side*/) { return StaticValue(oddPly); }
    static void OrderNode(MoveRecord* /*moves*/, int /*n*/) {}
    static void PrefetchNode(const MoveRecord* /*moves*/, int /*n*/, Side /*side*/) {}
    PieceCode MakeNodeMove(const MoveRecord& m, int /*oddPly*/, Side /*side*/, int& /*lost*/)
    {
        return m_pos.MakeMove(m.fromCol, m.fromRow, m.toCol, m.toRow);
    }
    void UnmakeNodeMove(const MoveRecord& m, PieceCode captured, int /*oddPly*/, int /*lost*/)
    {
        m_pos.UnmakeMove(m.fromCol, m.fromRow, m.toCol, m.toRow, captured);
    }
    static void RaisedBy(const MoveRecord& /*m*/, int /*d*/) {}
    static void CutBy(const MoveRecord& /*m*/, int /*value*/, int /*d*/, Side /*side*/, bool /*partialRoot*/) {}
    static void NodeDone(const MoveRecord* /*best*/, int /*alpha*/, int /*d*/, Side /*side*/, bool /*partialRoot*/) {}
    // The evaluator's value of the search position for the side to move.
    int StaticValue(int oddPly)
    {
        return m_evaluator->Evaluate(m_pos.GetBoard(), m_pos.Sets(), oddPly, m_oppSide);
    }
    // A node whose side to move has neither a move nor a flip left in the
    // budget: lost where the rules say so and nothing lies face down, else
    // the static value less the engine's penalty per remaining ply.
    int NoActionValue(int d, int oddPly, int penaltyPerPly)
    {
        if (m_gen.Tables().noActionLoses && m_pos.Sets().faceDown == 0)
            return -16000 - 50 * d;
        return StaticValue(oddPly) - penaltyPerPly * (d + 1);
    }

    // Stop flag for an early end of a search (set from another thread).
    void RequestStop() { m_stop.store(true, std::memory_order_relaxed); }
    // Before the next search of an engine that was stopped.
    void ClearStop() { m_stop.store(false, std::memory_order_relaxed); }
    bool StopRequested() const { return m_stop.load(std::memory_order_relaxed); }

    MoveRecord m_bestMove{};
    MoveRecord m_secondMove{};
    std::int32_t m_rootDepth = 0;
    std::int32_t m_fullDepth = 0;
    CChariotPlan m_plan;
    std::int32_t m_flipsLeft = 0;
    CFlipChooser m_flips;
    CPosition m_pos;             // the search position
    CMoveGenerator m_gen;        // the move arrays of the search
    CPosition* m_game = nullptr;
    CEvaluate* m_evaluator = nullptr;
    Side m_oppSide = Black;

protected:
    std::atomic<bool> m_stop{false};
};

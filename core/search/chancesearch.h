#pragma once
// CChanceSearch: the chance engine's search. Iterative deepening under a
// budget (timeman.h); negamax alpha-beta with principal-variation search,
// aspiration windows at the root, a transposition table (chancett.h),
// ordering by table move, captures by value, killers and history, late-move
// reductions and a capture-only quiescence search. A flip is a chance node:
// the expectation over the hidden pool weighted by the counts, with Star1
// bounds so that most outcomes are cut after one probe. Below the root a
// node flips only with enough depth left, and only at its most promising
// squares. The draw rules (no-progress count, repetition along the path
// and the game's history) score as draws with a contempt; a win sooner
// scores higher.
//
// One object per game: the table and the history tables are kept between
// moves; NewGame() clears them. Not thread-safe: one search at a time; the
// stop flag may be set from another thread.

#include "search/chanceboard.h"
#include "search/chanceending.h"
#include "search/chanceeval.h"
#include "search/chancett.h"
#include "search/timeman.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <span>
#include <string_view>
#include <vector>

namespace chance {

constexpr int WinScore = 20000;      // a win at the root; a win n plies later is WinScore - n
constexpr int ChanceBound = 9000;    // outcomes of a flip are valued within +-this
constexpr int MaxPly = 96;

// The search's settings; For() gives each rule set's own values.
struct SearchParams {
    int lmr = 1;            // late-move reductions on
    int quiescence = 1;     // capture-only quiescence (else the static value at depth 0)
    int flipDepth = 6;      // least remaining depth at which a node below the root flips
    int flipSquares = 1;    // squares a node below the root flips at
    int flipStand = 1;      // a node that may flip but lacks the depth may stand at its static value less the flip cost
                            // (2: at the value of a pass, the other side's static value turned round;
                            // 3: at the value of a pass searched, passReduce plies shallower)
    int aspiration = 40;    // half width of the root window from depth 4 on
    int contempt = 50;      // a draw costs the root's side this much
    int nullMove = 0;       // null-move reduction (0: off); more from depth 8 on
    int nullDepth = 3;      // least remaining depth for a null move
    int rfpMargin = 120;    // static null-move pruning: margin per ply of depth (0: off)
    int rfpDepth = 3;       // ... up to this depth
    int futility = 150;     // quiet moves skipped when the static value + this per ply stays below alpha (0: off)
    int futilityDepth = 2;  // ... up to this depth
    int flipReduce = 1;     // plies a flip below the root that is not the first move is reduced by (0: off)
    int rootFlipReduce = 2; // the same for the root's flips after its first two moves
    int lmrLog = 200;        // late-move reductions log(depth) log(index) * 100 / this (0: the fixed 1 or 2)
    int flipCost = 0;       // taken from every flip's expectation, for the side that flips
    int passReduce = 1;     // see flipStand
    int softPct = 50;       // with a movetime, no iteration starts after this share of it

    // Each rule set's values, as measured by match (README).
    static SearchParams For(RuleSet rules);
};

struct IterationInfo {
    int depth = 0;
    int score = 0;
    std::int64_t nodes = 0;
    int ms = 0;
    std::vector<Move> pv;
};

struct SearchResult {
    bool hasMove = false;   // false: the side to move can neither move nor flip
    Move best{};
    int score = 0;
    bool hasSecond = false;
    Move second{};
    int secondScore = 0;
    int depth = 0;          // last completed iteration
    std::int64_t nodes = 0;
    int ms = 0;
    std::vector<Move> pv;
};

class CChanceSearch {
public:
    CChanceSearch();

    void SetRules(RuleSet rules);
    RuleSet Rules() const { return m_rules.rules; }
    // drawPlies 0: no no-progress limit.
    void SetDrawRules(int drawPlies, bool repetition)
    {
        m_drawPlies = drawPlies;
        m_repetition = repetition;
    }
    // An evaluation or search parameter by name; false for an unknown name
    // or a value outside -ParamLimit..ParamLimit (wider could overflow the
    // evaluation's sums).
    static constexpr int ParamLimit = 2000;
    bool SetParameter(std::string_view name, int value);
    static std::vector<std::string> ParameterNames();
    static bool IsParameter(std::string_view name);
    const EvalParams& Eval() const { return m_eval; }
    SearchParams& Params() { return m_params; }
    void SetHashMiB(std::size_t mib) { m_table.Resize(mib); }
    std::size_t HashMiB() const { return m_table.SizeMiB(); }
    void NewGame();

    // history: the keys of the positions before root since the last flip
    // or capture, oldest first (for repetition). report runs after every
    // completed iteration.
    SearchResult Search(const CChanceBoard& root, std::span<const std::uint64_t> history, const SearchBudget& budget,
                        const std::function<void(const IterationInfo&)>& report = {},
                        const std::atomic<bool>* stop = nullptr);

    int StaticValue(const CChanceBoard& board) const;

private:
    struct RootMove {
        Move move;
        int score;
    };

    int Node(int depth, int alpha, int beta, int ply, bool pvNode);
    int Chance(int sq, int depth, int alpha, int beta, int ply);
    int SearchOutcome(int sq, int code, int depth, int alpha, int beta, int ply);
    int Quiesce(int alpha, int beta, int ply);
    int RootPass(int depth, int alpha, int beta);
    int SearchAction(Move m, int depth, int alpha, int beta, int ply, bool pvNode);
    int DrawScore(Side toMove) const { return toMove == m_rootSide ? -m_params.contempt : m_params.contempt; }
    bool IsRepetition() const;
    bool Stopped();
    int OrderScore(Move m, Move ttMove, int ply) const;
    int FlipScore(int sq) const;
    void Reward(Move m, int depth, int ply);
    std::vector<Move> PrincipalVariation(Move first, int depth);

    CChanceRules m_rules;
    EvalParams m_eval;
    // The evaluation before its draw pull, by the board's key: a node's
    // static value is asked for again by its stand, its prunings, its
    // quiescence and the flips that lead back to the same board.
    struct EvalSlot {
        std::uint64_t key = 0;
        int value = 0;
        bool used = false;
    };
    static constexpr std::size_t EvalCacheSize = 1 << 16;
    mutable std::vector<EvalSlot> m_evalCache;
    void ClearEvalCache() { m_evalCache.assign(EvalCacheSize, EvalSlot{}); }
    // Starts loading what a node of the board just made will look up.
    void PrefetchNode(bool table) const
    {
        __builtin_prefetch(&m_evalCache[m_pos.Key() & (EvalCacheSize - 1)]);
        if (table)
            m_table.Prefetch(m_pos.Key());
    }
    SearchParams m_params;
    CChanceTable m_table;
    int m_drawPlies = 60;
    bool m_repetition = true;

    // The search in progress.
    CChanceBoard m_pos;
    Side m_rootSide = Black;
    CTimeManager m_time;
    SearchBudget m_budget;
    const std::atomic<bool>* m_stop = nullptr;
    bool m_stopped = false;
    std::int64_t m_nodes = 0;
    std::vector<std::uint64_t> m_keys;   // history, then the path
    std::vector<RootMove> m_rootMoves;
    bool m_iterBestSet = false;
    Move m_iterBest{};
    Move m_killers[MaxPly + 1][2] = {};
    int m_history[2][SquareCount][SquareCount] = {};
    int m_nullPly = -2;   // the ply of the last null move or pass on the path
    std::int64_t m_rootIndex = 0;   // the root's place in m_keys

    // Solved endings (chanceending.h): probed in the tree, played at the root.
public:
    const CEndingTables& Endings() const { return m_endings; }

private:
    bool ProbeEnding(int ply, int& score);
    bool SolvedRoot(SearchResult& result, const std::function<void(const IterationInfo&)>& report);
    CEndingTables m_endings;
    bool m_useEndings = true;   // "search.endings"
};

}  // namespace chance

#pragma once
// CSearchThinker: the seven searching engines as players. Each turn plays
// as the window's computer turn always has: the main search with its
// second-best pass at the depth the depth rule gave, the flip chooser at
// the level, the random choice between the two best moves (the draw from
// the caller's source) and, under a thinking-time limit, a CTimedTurn
// beside the exact search whose deepest finished fallback pass is played
// when the limit cuts the search. The engine object (its table, history
// and chariot plan) lives for the whole game.
//
// In the window the thinker plays on the game's own lists, ring and
// evaluator (Attach). For the protocol it keeps its own: the pool's pieces
// placed on the face-down squares (the only hidden pieces the engine ever
// sees), lists rebuilt from that board and the take-back ring from the
// quiet moves given; nodes and infinite run passes of rising base depth and
// play the deepest finished one.

#include "play/thinker.h"
#include "play/timedturn.h"

#include "eval/evaluate.h"
#include "rules/position.h"
#include "search/searchengine.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <random>

// The repetition rule and the random choice: true when the second-best move
// is played. r is the draw 0..99, trapActive the chariot plan's state.
bool ChoosesSecondMove(const MoveRecord& best, const MoveRecord& second, const CStack& ring, bool trapActive, int r);

// One whole turn's search on engine: the main search with its second-best
// pass at the engine's depths (or the depth rule's for baseDepth > 0), then
// the flip chooser at level, and the lists as the search left them; false
// when it was stopped before both were over. before(flips) runs ahead of
// each half.
bool SearchPass(CSearchEngine& engine, const CEvaluate& evaluator, Board& board, Side humanSide, int baseDepth,
    int level, FallbackPass& pass, const std::function<void(bool flips)>& before = {});

class CSearchThinker : public CThinker {
public:
    CSearchThinker(std::unique_ptr<CSearchEngine> engine, const ThinkerSetup& setup);

    void NewGame(std::uint32_t seed) override;
    ThinkResult Think(const ProtocolPosition& position, const ThinkLimits& limits,
        const std::function<void(const ThinkInfo&)>& info) override;
    void Stop() override;
    void ClearStop() override;
    std::string Ignored() const override;

    void Attach(CPosition& position, CEvaluate& evaluator, RuleSet rules) override;
    void ApplyDepthRule(int baseDepth) override { m_engine->ApplyDepthRule(baseDepth); }
    TurnAnswer PlayTurn(const GameTurn& turn) override;
    HintOutcome Suggest(const GameTurn& turn, int engineIndex, int hashMiB) override;

private:
    void Bind();
    void ClearCut();
    // The action of a finished pass: the random second-best choice (draw
    // the source's next number), a flip square from the pass's candidates
    // on board. A move the chariot plan follows moves the plan on.
    TurnAnswer Choose(const Board& board, const FallbackPass& pass, int draw);
    void SetUp(const ProtocolPosition& position, Board& board);
    // The exact pass at exactBase (0: the engine's depths as they are) and,
    // under a limit, a timed turn beside it: the pass to play is the exact
    // one, or when the limit cut it (with fallbackOnStop, when anything
    // stopped it) the deepest fallback pass finished. The clock is read
    // before the search, after it and again after a cut.
    struct PassPlayed {
        FallbackPass pass;
        bool found = false;
        bool cut = false;
        std::uint32_t t0 = 0;
        std::uint32_t t1 = 0;
    };
    PassPlayed RunTimed(const GameTurn& turn, unsigned limitMs, int exactBase, int level, bool fallbackOnStop);
    // Under a limit: the timed turn beside the exact search, registered for Stop.
    std::unique_ptr<CTimedTurn> BeginTimed(const TimedTurnSetup& setup);
    void EndTimed();
    // A hint's pass on an engine of its own; false when it was stopped.
    struct HintObjects;
    bool HintPass(const GameTurn& turn, const std::function<std::unique_ptr<CSearchEngine>()>& make, int pass,
        int baseDepth, int level, HintMark& mark);
    std::unique_ptr<HintObjects> EnterHint(const std::function<std::unique_ptr<CSearchEngine>()>& make,
        const Board& board);
    void LeaveHint();

    std::unique_ptr<CSearchEngine> m_engine;
    ThinkerSetup m_setup;
    CPosition m_ownPosition;
    CEvaluate m_ownEvaluator;
    CPosition* m_position = &m_ownPosition;
    CEvaluate* m_evaluator = &m_ownEvaluator;
    std::mt19937 m_random;

    // Guards m_timed, the hint's engine, and the engine's stop flag as a
    // turn begins, against Stop from another thread.
    std::mutex m_mutex;
    CTimedTurn* m_timed = nullptr;
    CSearchEngine* m_hintEngine = nullptr;
    std::atomic<bool> m_stopped{false};
};

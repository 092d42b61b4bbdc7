#pragma once
// CSearchThinker: the seven searching engines as players of the public
// position. Each turn plays as the game's computer turn does: the pool's
// pieces placed on the face-down squares (the only hidden pieces the engine
// ever sees), lists rebuilt from that board, the take-back ring from the
// quiet moves given, the depth rule, the main search with its second-best
// pass, the flip chooser at the level and the random choice between the two
// best moves. The engine object (its table, history and chariot plan) lives
// for the whole game.
//
// Limits: a thinking time runs the game's timed turn (a cut search plays the
// deepest finished fallback pass); nodes and infinite run passes of rising
// base depth and play the deepest finished one.

#include "thinker.h"
#include "timedturn.h"

#include "../eval/evaluate.h"
#include "../rules/position.h"
#include "../search/searchengine.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <random>

class CSearchThinker : public CThinker {
public:
    CSearchThinker(std::unique_ptr<CSearchEngine> engine, const ThinkerSetup& setup);

    void NewGame(std::uint32_t seed) override;
    ThinkResult Think(const ProtocolPosition& position, const ThinkLimits& limits,
        const std::function<void(const ThinkInfo&)>& info) override;
    void Stop() override;
    void ClearStop() override;
    std::string Ignored() const override;

private:
    // One whole turn's search at a base depth (main search, then the flip
    // chooser); false when stopped before it finished. fullDepth: the root
    // depth the depth rule gave.
    bool RunPass(Board& board, Side humanSide, int baseDepth, FallbackPass& pass, int& fullDepth);
    // The action of a finished pass: the random second-best choice, a flip
    // square from the pass's candidates.
    ThinkResult Choose(const Board& board, Side side, const FallbackPass& pass, CSearchEngine& flipper);
    void SetUp(const ProtocolPosition& position, Board& board);

    std::unique_ptr<CSearchEngine> m_engine;
    ThinkerSetup m_setup;
    CPosition m_position;
    CEvaluate m_evaluator;
    std::mt19937 m_random;

    // Guards m_timed, and the engine's stop flag as Think begins, against
    // Stop from another thread.
    std::mutex m_mutex;
    CTimedTurn* m_timed = nullptr;
    std::atomic<bool> m_stopped{false};
};

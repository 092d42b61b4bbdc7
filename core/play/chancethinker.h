#pragma once
// CChanceThinker: the chance engine as a player. It needs no placement of
// the pool: the chance board takes the face-down squares and the pool's
// counts as they are. The quiet moves since the last flip or capture become
// the history its repetition rule reads; the engine (and its table) lives
// for the whole game. Its answer is whole, a move or a flip with its
// square: no flip chooser, no fallback pass, no second-best draw, no depth
// rule. In the window it thinks for its level within the limit
// (ChanceThinkMs) and its hint is one pass of an engine of its own.

#include "play/thinker.h"

#include "search/chanceengine.h"
#include "search/chancesearch.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <string>

class CChanceThinker : public CThinker {
public:
    // Null with a reason for a setting the engine does not know.
    static std::unique_ptr<CThinker> Make(const ThinkerSetup& setup, std::string& error);
    // The window's: its table of setup.hashMiB, made at its first search.
    static std::unique_ptr<CThinker> ForGame(const ThinkerSetup& setup);

    void NewGame(std::uint32_t seed) override;
    ThinkResult Think(const ProtocolPosition& position, const ThinkLimits& limits,
        const std::function<void(const ThinkInfo&)>& info) override;
    void Stop() override;
    void ClearStop() override;

    void Attach(CPosition& /*position*/, CEvaluate& /*evaluator*/, RuleSet rules) override;
    void ApplyDepthRule(int /*baseDepth*/) override {}
    TurnAnswer PlayTurn(const GameTurn& turn) override;
    HintOutcome Suggest(const GameTurn& turn, int engineIndex, int hashMiB) override;

private:
    explicit CChanceThinker(const ThinkerSetup& setup) : m_setup(setup) {}

    ThinkerSetup m_setup;
    chance::CChanceSearch m_search;
    std::atomic<bool> m_stop{false};
    // The window's engine, and the hint's while it searches.
    std::unique_ptr<CChanceEngine> m_turnEngine;
    std::mutex m_mutex;
    CChanceEngine* m_hintEngine = nullptr;
};

// The chance board of a public position.
chance::CChanceBoard ChanceBoardOf(const PublicPosition& position);

#pragma once
// CChanceThinker: the chance engine as a player of the public position. It
// needs no placement of the pool: the chance board takes the face-down
// squares and the pool's counts as they are. The quiet moves since the last
// flip or capture become the history its repetition rule reads; the
// engine (and its table) lives for the whole game. Its answer is whole, a
// move or a flip with its square.

#include "thinker.h"

#include "../search/chancesearch.h"

#include <atomic>
#include <memory>
#include <string>

class CChanceThinker : public CThinker {
public:
    // Null with a reason for a setting the engine does not know.
    static std::unique_ptr<CThinker> Make(const ThinkerSetup& setup, std::string& error);

    void NewGame(std::uint32_t seed) override;
    ThinkResult Think(const ProtocolPosition& position, const ThinkLimits& limits,
        const std::function<void(const ThinkInfo&)>& info) override;
    void Stop() override { m_stop.store(true); }
    void ClearStop() override { m_stop.store(false); }

private:
    explicit CChanceThinker(const ThinkerSetup& setup) : m_setup(setup) {}

    ThinkerSetup m_setup;
    chance::CChanceSearch m_search;
    std::atomic<bool> m_stop{false};
};

// The chance board of a public position.
chance::CChanceBoard ChanceBoardOf(const PublicPosition& position);

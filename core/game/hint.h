#pragma once
// CHint: the player's hint. On the player's turn in a game against the
// computer the game's thinker suggests an action for the player's side
// (CThinker::Suggest, on engines of its own: the game is never touched) and
// the best action is marked with its value (GameContext::hint) until the
// next action.
//
// Under a thinking-time limit a watch thread stops the thinker once the
// limit has passed: the deepest finished pass is shown, or nothing when
// none finished.
//
// The passes run on a worker (CWindowWorker; inline when synchronous).
// While a hint runs, state.computerThinking is set, so the commands that
// change the game are refused as during a computer turn.

#include "game/gamecontext.h"
#include "game/windowworker.h"

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

class CHint {
public:
    explicit CHint(GameContext& game) : m_game(game), m_worker(game.view) {}
    CHint(const CHint&) = delete;
    CHint& operator=(const CHint&) = delete;
    ~CHint() { Shutdown(); }

    // Inline hints, and the test's hold on the passes.
    void SetSynchronous(bool on) { m_synchronous = on; }
    void SetTurnHookForTest(TurnHook hook) { m_hook = std::move(hook); }
    // A hint now, when the game gives the player the move against the
    // computer; otherwise a short refusal on the statistics line. The engine
    // is of the current engine's kind, or of engineIndex (the settings'
    // table) when that kind has no name; hashMiB is the chance engine's
    // table setting.
    void Start(int engineIndex, int hashMiB);
    // The statistics line while a threaded hint runs, as for a computer turn.
    void ShowThinkingTime();
    void Join();
    // Stops a running hint, drops its result and clears the mark.
    void Reset();
    // Stops a running hint, joins it and drops anything it posted.
    void Shutdown();

private:
    HintOutcome Run();
    // The thinker is asked to stop and the watch to end.
    void Halt();
    void Watch();
    void Finish(const HintOutcome& found);

    GameContext& m_game;
    bool m_synchronous = false;
    TurnHook m_hook;
    GameTurn m_turn;
    int m_engineIndex = 0;
    int m_hashMiB = 0;
    std::uint32_t m_t0 = 0;
    unsigned m_limitMs = 0;
    Board m_board = {};
    CWindowWorker m_worker;
    std::thread m_watch;
    bool m_running = false;   // window thread only
    std::uint32_t m_shownStep = 0;

    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_done = false;   // the passes are over, or halted
};

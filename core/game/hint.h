#pragma once
// CHint: the player's hint. On the player's turn in a game against the
// computer it searches the board for the player's side and marks the best
// action with its value (GameContext::hint) until the next action.
//
// The game is never touched: each pass gets an engine of the game's kind
// made for it and freed after it (fresh tables and chariot plan), a position
// whose lists are rebuilt from the board row by row, and an evaluator of its
// own. The exact pass searches at the depth the depth rule gives for the
// base depth. A best flip, or no move with pieces face down, is placed by the
// flip chooser of another fresh engine at the game's level, taken on the
// hint's own copy of the board.
//
// With the chance engine the game's kind, one pass of a fresh chance engine
// (its table at most 16 MiB beside the game's) thinks as long as the
// computer's turn would, told the draw rules and the positions since the
// last flip or capture, and its answer is shown as it comes, a flip with its
// square; the limit's watch stops it with its best action so far.
//
// Under a thinking-time limit two cheaper passes run first (base depth - 4
// with flip level 0, then base depth - 2 with the level below the game's), and
// a watch thread stops the running engine once the limit has passed: the
// deepest finished pass is shown, or nothing when none finished.
//
// The passes run on a worker (inline when synchronous) and hand their result
// to the window thread through CGameView::PostToWindowThread. While a hint
// runs, state.computerThinking is set, so the commands that change the game
// are refused as during a computer turn.

#include "gamecontext.h"
#include "timedturn.h"

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

// What the passes found: the mark of the deepest finished one.
struct HintOutcome {
    HintMark mark;
    int shownBaseDepth = 0;   // the base depth of that pass; 0 when none finished
    bool cut = false;         // a deeper pass was stopped by the limit
};

class CHint {
public:
    explicit CHint(GameContext& game) : m_game(game) {}
    ~CHint() { Shutdown(); }
    CHint(const CHint&) = delete;
    CHint& operator=(const CHint&) = delete;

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
    struct Setup {
        Board board = {};
        Side player = Black;
        int difficulty = 0;
        int baseDepth = 0;
        RuleSet rules = RuleSet::Duvora;
        unsigned limitMs = 0;
        std::uint32_t t0 = 0;
        std::function<std::uint32_t()> tick;
        std::function<std::unique_ptr<CSearchEngine>()> makeEngine;
        TurnHook hook;
        // The chance engine's pass: its time, the draw rules and the game's
        // positions since the last flip or capture.
        bool chance = false;
        int thinkMs = 0;
        DrawRules draws;
        std::vector<Board> earlier;
    };

    HintOutcome Run();
    // One pass; false when it was stopped before it finished.
    bool RunPass(int pass, int baseDepth, int level, HintMark& mark);
    bool PlaceFlip(int pass, int level, HintMark& mark);
    bool RunChancePass(HintMark& mark, int& depth);
    // A fresh engine on a fresh position and evaluator, registered for the
    // stop; nullptr once the hint has been halted.
    struct PassObjects;
    std::unique_ptr<PassObjects> Enter();
    void Leave();
    // No pass may start or go on; the running engine is asked to stop.
    void Halt();
    void HaltLocked();   // m_mutex held
    void Watch();
    void Finish(const HintOutcome& found);

    GameContext& m_game;
    bool m_synchronous = false;
    TurnHook m_hook;
    Setup m_setup;
    std::thread m_worker;
    std::thread m_watch;
    std::uint64_t m_serial = 0;
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);
    bool m_running = false;   // window thread only
    std::uint32_t m_shownStep = 0;

    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_halted = false;   // no pass may start or go on
    bool m_done = false;     // the passes are over
    CSearchEngine* m_current = nullptr;
};

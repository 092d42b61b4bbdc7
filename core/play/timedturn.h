#pragma once
// CTimedTurn: what a computer turn under a thinking-time limit runs beside
// the exact search. It owns a fallback engine of the exact engine's kind with
// its own position (the game's piece lists, copied in order), evaluator and
// tables, and two threads: one plays the whole turn at shallower depths, one
// pass after the other, keeping each finished pass; the other watches the
// tick clock and stops the exact engine when the limit has passed.
//
// The exact side reports the end of its search with ExactDone; when the limit
// cut it, TakeDeepest gives the deepest finished pass (waiting for the first
// one if need be). Both threads have ended when either call returns, and
// after Stop. Everything the passes keep is read only after that.

#include "play/thinker.h"

#include "eval/evaluate.h"
#include "rules/position.h"
#include "search/searchengine.h"

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

// One finished fallback pass: its moves, its flip lists and the piece lists
// as its search left them.
struct FallbackPass {
    int baseDepth = 0;
    int fullDepth = 0;   // the root depth the depth rule gave
    MoveRecord best{};
    MoveRecord second{};
    int evalsAfterSearch = 0;
    int evals = 0;
    CLList blackDown, whiteDown, blackUp, whiteUp;
    int safeCount = 0;
    int dangerousCount = 0;
    FlipCandidate safeFlips[32] = {};
    FlipCandidate dangerousFlips[32] = {};
};

struct TimedTurnSetup {
    const Board* board = nullptr;
    Side humanSide = Black;
    int difficulty = 0;
    int baseDepth = 0;
    unsigned limitMs = 0;
    std::uint32_t t0 = 0;
    std::function<std::uint32_t()> tick;
    TurnHook hook;
};

// The watch on a thinking-time limit, with lock held on its mutex: until
// over() holds, looks at the tick clock every few milliseconds. True when
// limitMs have passed since t0; the lock is still held.
bool WatchLimit(std::unique_lock<std::mutex>& lock, std::condition_variable& changed, const std::function<bool()>& over,
    const std::function<std::uint32_t()>& tick, std::uint32_t t0, unsigned limitMs);

class CTimedTurn {
public:
    // nullptr when exact is of a kind the fallback cannot copy.
    static std::unique_ptr<CTimedTurn> Begin(CSearchEngine& exact, const CPosition& position,
        const TimedTurnSetup& setup);
    ~CTimedTurn();
    CTimedTurn(const CTimedTurn&) = delete;
    CTimedTurn& operator=(const CTimedTurn&) = delete;

    // The exact search is over: true when the limit stopped it. Otherwise the
    // fallback is stopped.
    bool ExactDone();
    // After a cut: the deepest pass finished when the fallback is stopped,
    // waiting for the first; nullptr when Stop came before any pass finished.
    const FallbackPass* TakeDeepest();
    // Stops both threads and joins them; from any thread, any number of times.
    void Stop();

    // The pass's piece-list order into the game's position.
    static void CopyListsTo(const FallbackPass& pass, CPosition& position);

private:
    CTimedTurn(CSearchEngine& exact, std::unique_ptr<CSearchEngine> fallback, const CPosition& position,
        const TimedTurnSetup& setup);
    void RunPasses();
    bool RunPass(int pass, int baseDepth, int level);
    void Watch();
    void Hook(TurnPoint point, int pass);

    CSearchEngine& m_exact;
    std::unique_ptr<CSearchEngine> m_engine;
    std::unique_ptr<CPosition> m_position = std::make_unique<CPosition>();
    std::unique_ptr<CEvaluate> m_evaluator = std::make_unique<CEvaluate>();
    Board m_board = {};
    TimedTurnSetup m_setup;

    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_exactDone = false;
    bool m_cut = false;
    bool m_stopping = false;
    int m_finished = 0;   // passes finished, 0..2
    FallbackPass m_passes[2];

    std::mutex m_joinMutex;
    std::thread m_passThread;
    std::thread m_watchThread;
};

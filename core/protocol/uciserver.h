#pragma once
// CUciServer: our engines behind the text protocol of public dark-chess
// engines (a small UCI dialect). The caller feeds it one input line at a
// time and gives it a writer for output lines; "go" searches on a worker
// thread, so that "isready", "stop" and "quit" are answered meanwhile. The
// writer is called from the feeding thread and the worker, never at once.
//
// A command that needs the engine (position, go, setoption, ucinewgame)
// waits for a running search that has a limit or was told to stop, and is
// refused during an infinite one not yet stopped (a refused go answers
// "bestmove (none)", so that every go gets one bestmove). A stop holds for
// its search even when it comes before the worker has begun. Bad input (a
// malformed FEN or move, a pool that does not match, an illegal move, a flip
// among the moves, a bad option value) gives one "info string error: ..."
// line, the input in it with what is not printable escaped; a bad position
// is cleared, and "go" then answers "bestmove (none)". Unknown commands are
// ignored.

#include "play/thinker.h"

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

// Bounds on what one "go" may ask for (the fuzz target keeps searches short).
struct UciServerLimits {
    int maxBaseDepth = 10;
    int maxMoveTimeMs = 24 * 3600 * 1000;
    long long maxNodes = 1LL << 40;
};

class CUciServer {
public:
    explicit CUciServer(std::function<void(const std::string&)> write, UciServerLimits limits = {});
    ~CUciServer();
    CUciServer(const CUciServer&) = delete;
    CUciServer& operator=(const CUciServer&) = delete;

    // One input line; false once "quit" has been handled.
    bool Handle(std::string_view line);
    // Quit or the end of the input: stops a running search (its bestmove is
    // written) and joins the worker.
    void Finish();
    // Waits for the answer of a running search: one with a limit runs to its
    // end, an infinite one is stopped.
    void Drain();
    // For tests: returns once the search begun by the last go has reached
    // its engine (at once when none runs); the hook runs on the worker just
    // before that.
    void WaitForSearchStart();
    void SetStartHookForTest(std::function<void()> hook) { m_startHook = std::move(hook); }

private:
    void Write(const std::string& line);
    void Go(const std::vector<std::string_view>& words);
    void SetOption(const std::vector<std::string_view>& words);
    void Error(const std::string& what);
    // Waits for a running search that has a limit or was stopped; true while
    // an infinite one runs that was not.
    bool Searching();
    void StopSearch();
    ThinkerSetup Setup() const;
    // m_thinker made afresh from the options; false, with an error line, when
    // they do not make one.
    bool MakeEngine();

    std::function<void(const std::string&)> m_write;
    UciServerLimits m_limits;
    std::mutex m_writeMutex;

    // Options.
    RuleSet m_rules = RuleSet::Duvora;
    std::string m_engine = "chance";
    int m_level = 2;
    int m_drawPlies = 60;
    bool m_repetition = true;
    int m_hashMiB = 64;   // the chance engine's table; the seven's are fixed
    // The chance engine's parameters by name, as a match's "chance:NAME=VALUE".
    std::vector<std::pair<std::string, std::string>> m_chanceSettings;

    std::optional<ProtocolPosition> m_position;
    std::unique_ptr<CThinker> m_thinker;   // one per game: its tables last the game

    std::thread m_worker;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_searching = false;
    bool m_started = false;         // the worker has reached the engine
    bool m_stopRequested = false;   // for the running search only
    bool m_infinite = false;
    std::function<void()> m_startHook;
};

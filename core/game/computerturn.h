#pragma once
// CComputerPlayer: the computer's turn. The game's thinker plays the whole
// turn on a worker thread on a snapshot of the board, or inline for
// synchronous play; its answer lands on the window thread: the statistics
// and analysis text, and then a flip or the start of the moving piece's
// flight. At most one worker exists (CWindowWorker).

#include "game/gamecontext.h"
#include "game/windowworker.h"

#include <cstdint>
#include <functional>

class CComputerPlayer {
public:
    explicit CComputerPlayer(GameContext& game) : m_game(game), m_worker(game.view) {}
    ~CComputerPlayer() { Shutdown(); }
    CComputerPlayer(const CComputerPlayer&) = delete;
    CComputerPlayer& operator=(const CComputerPlayer&) = delete;

    void SetSynchronous(bool on) { m_synchronous = on; }
    void SetTurnHookForTest(TurnHook hook) { m_hook = std::move(hook); }
    // The controller's end-of-game test (the argument moves next), run after
    // the computer's flip where a side without a legal action loses.
    void SetGameEndCheck(std::function<bool(Side)> check) { m_gameEndCheck = std::move(check); }
    // The statistics line while a threaded search runs longer than half a
    // second: the seconds so far, renewed every half second.
    void ShowThinkingTime();
    // Starts the turn of the side to move (state.computerThinking is set by
    // the caller): on a worker, or whole on this thread when synchronous.
    void Start();
    // The whole turn on the calling thread.
    void PlayNow();
    // Joins a running worker; its posted result still waits to be run.
    void Join();
    // The flying piece lands on its target, taking what stands there.
    void Land();
    // The turn is over: the human moves next.
    void EndTurn();
    // A result still waiting is dropped (a new game began).
    void DropPending()
    {
        m_worker.Drop();
        m_searching = false;
    }
    // Stops a running search, joins the worker and drops anything it posted.
    void Shutdown();

private:
    // The turn as the thinker is given it, with an earlier stop cleared.
    GameTurn Prepare(std::uint32_t t0);
    void Finish(const TurnAnswer& answer);
    // The chance engine's answer, a move or a flip on its square.
    void FinishChance(const TurnAnswer& answer);
    // The flip the thinker chose, turned on the game's board.
    void TurnFlip(const TurnAnswer& answer);
    // What follows every flip of the computer's, the flip on the ring.
    void AfterFlip(ComputerAction action, int value, const std::string& analysis);
    // The computer's move starts: ring, log, sound, and the flight.
    void StartMove(const TurnAnswer& answer);
    void ShowAnalysis(const std::string& text) { m_game.SetText(ViewText::Analysis, text + m_cutLine); }
    void GiveTurnBack();

    GameContext& m_game;
    bool m_synchronous = false;
    Board m_turnBoard = {};   // the worker's snapshot of the board
    CWindowWorker m_worker;

    TurnHook m_hook;
    std::function<bool(Side)> m_gameEndCheck;
    std::string m_cutLine;   // the analysis line of a cut turn, else empty
    // The whole time of the turn landing now, for the log.
    int m_turnMillis = 0;
    bool m_searching = false;
    std::uint32_t m_turnStart = 0;
    std::uint32_t m_shownStep = 0;
};

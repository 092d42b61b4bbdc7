#pragma once
// CComputerPlayer: the computer's turn. The search half (main search with
// the second-best pass, then the flip evaluation) runs on a worker thread on
// a snapshot of the board, or inline for synchronous play; the landing half
// runs on the window thread: the random choice between the two best moves,
// the repetition rule, the analysis text, and then a flip or the start of
// the moving piece's flight.
//
// At most one worker exists. Its result reaches the window thread through
// CGameView::PostToWindowThread and is dropped when a new game began since
// (the serial) or the controller has gone (the alive token).

#include "gamecontext.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <thread>

// What the search half hands to the landing half.
struct ComputerSearchResult {
    MoveRecord best{};
    MoveRecord second{};
    int evalsAfterSearch = 0;   // evaluations of the main search alone
    int evals = 0;              // the counter after the flip evaluation
    std::uint32_t t0 = 0;
    std::uint32_t t1 = 0;
};

// The repetition rule and the random choice: true when the second-best move
// is played. r is the draw 0..99, trapActive the chariot plan's state.
bool ChoosesSecondMove(const MoveRecord& best, const MoveRecord& second, const CStack& ring, bool trapActive, int r);

class CComputerPlayer {
public:
    explicit CComputerPlayer(GameContext& game) : m_game(game) {}
    ~CComputerPlayer() { Shutdown(); }
    CComputerPlayer(const CComputerPlayer&) = delete;
    CComputerPlayer& operator=(const CComputerPlayer&) = delete;

    void SetSynchronous(bool on) { m_synchronous = on; }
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
    void DropPending() { ++m_serial; }
    // Stops a running search, joins the worker and drops anything it posted.
    void Shutdown();

private:
    ComputerSearchResult Search(Board& board, Side humanSide, int difficulty);
    void Finish(const ComputerSearchResult& found);
    bool Flip(bool safe);
    void GiveTurnBack();

    GameContext& m_game;
    bool m_synchronous = false;
    Board m_turnBoard = {};   // the worker's snapshot of the board
    std::thread m_worker;
    std::uint64_t m_serial = 0;
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);
};

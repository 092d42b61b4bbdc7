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
//
// Under a thinking-time limit the turn also runs a CTimedTurn, created on the
// calling thread before the search and freed when the turn lands: when the
// limit stops the exact search, the turn plays the deepest finished fallback
// pass instead (its moves, flips and piece-list order).
//
// The chance engine (chanceturn.h) keeps its own time within the limit and
// answers a whole turn: its move, or its flip on the square it names, is
// played as it comes, with no flip chooser, timed turn or random draw.

#include "gamecontext.h"
#include "timedturn.h"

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
    const FallbackPass* pass = nullptr;   // the pass played when the limit cut the search
    bool chance = false;   // the chance engine's whole answer: a flip names its square
    int depth = 0;         // its last finished iteration
    long long nodes = 0;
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
        ++m_serial;
        m_searching = false;
    }
    // Stops a running search, joins the worker and drops anything it posted.
    void Shutdown();

private:
    // The clearing of an earlier stop and, under a limit, the timed turn.
    void Prepare(std::uint32_t t0);
    ComputerSearchResult Search(Board& board, Side humanSide, int difficulty);
    void Finish(const ComputerSearchResult& found);
    bool Flip(bool safe, CTimedTurn* cut, const FallbackPass* pass);
    // The chance engine's answer, a move or a flip on its square.
    void FinishChance(const ComputerSearchResult& found);
    // What follows every flip of the computer's, the flip on the ring.
    void AfterFlip(ComputerAction action, int value, const std::string& analysis);
    // The computer's move starts: ring, log, sound, and the flight.
    void StartMove(const MoveRecord& move);
    void ShowAnalysis(const std::string& text) { m_game.SetText(ViewText::Analysis, text + m_cutLine); }
    void GiveTurnBack();
    // The value the log gives a flip: the search's, or with no move to
    // search the flip's own expectation.
    int FlipValue(bool safe, int col, int row, const FallbackPass* pass) const;

    GameContext& m_game;
    bool m_synchronous = false;
    Board m_turnBoard = {};   // the worker's snapshot of the board
    std::thread m_worker;
    std::uint64_t m_serial = 0;
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);

    TurnHook m_hook;
    std::function<bool(Side)> m_gameEndCheck;
    std::unique_ptr<CTimedTurn> m_timed;
    std::string m_cutLine;   // the analysis line of a cut turn, else empty
    // The value and whole time of the turn landing now, for the log.
    int m_turnValue = 0;
    int m_turnMillis = 0;
    bool m_searching = false;
    std::uint32_t m_turnStart = 0;
    std::uint32_t m_shownStep = 0;
};

#pragma once
// CGameController: the game in progress and every command that acts on it,
// with no window system. It owns the displayed board, the turn, the options
// of the next deal, the move generator (with the four piece lists and the
// take-back stack), the evaluator and the current engine, and the transient
// state of the human's drag, the computer's flying piece, demo play and the
// fireworks. It reaches the window only through CGameView.
//
// Invariants:
// - After every flip, move, capture, take-back and new game, each of the four
//   piece lists holds exactly the codes of the squares of its colour and
//   cover (Lifted counts as face up); while a computer move is in flight the
//   moving code is in its face-up list but on no square.
// - At most one worker thread exists. It searches a snapshot of m_board,
//   never m_board itself, and hands its result to the window thread through
//   CGameView::PostToWindowThread; everything else runs on the window thread.
// - While m_computerThinking is 1 the commands that change the game are
//   refused with the thinking notice; demo on/off and cancelling a lift work.
// - The destructor stops and joins the worker before it deletes the engine,
//   the generator and the evaluator; a continuation posted by the worker and
//   run after that is dropped.

#include "gamesettings.h"
#include "gameview.h"

#include "../eval/evaluate.h"
#include "../rules/movegenerator.h"
#include "../rules/position.h"
#include "../search/searchengine.h"
#include "../rules/types.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <thread>

enum GameMode : int { HumanVsComputer = 0, HumanVsHuman = 1, Melee = 2 };

// One spark of the fireworks: frame corner, speed per frame, colour 0..3,
// frames drawn so far and the alive flag.
struct Spark {
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t dx = 0;
    std::int32_t dy = 0;
    std::int32_t colour = 0;
    std::int32_t age = 0;
    std::int32_t alive = 0;
};

// What the window draws for one spark in this frame: the 20 x 20 frame of the
// spark colour at (x, y).
struct SparkDraw {
    int x = 0;
    int y = 0;
    int colour = 0;
};

struct FireworksFrame {
    int count = 0;                       // sparks to draw, in this order
    std::array<SparkDraw, 50> sparks{};
};

// What the search half of a computer turn hands to the window-thread half.
struct ComputerSearchResult {
    MoveRecord best{};
    MoveRecord second{};
    int evalsAfterSearch = 0;   // evaluations of the main search alone
    int evals = 0;              // the counter after the flip evaluation
    std::uint32_t t0 = 0;
    std::uint32_t t1 = 0;
};

// How the last computer turn ended, for the command line and tests.
enum class ComputerAction { None, Move, SafeFlip, DangerousFlip, NoMoveWin };

struct ComputerTurnReport {
    MoveRecord best{};
    MoveRecord second{};
    MoveRecord chosen{};
    int evalsAfterSearch = 0;
    ComputerAction action = ComputerAction::None;
    int col = 0;   // the flipped square or the destination
    int row = 0;
    bool secondChosen = false;
};

class CGameController {
public:
    explicit CGameController(CGameView& view);
    virtual ~CGameController();
    CGameController(const CGameController&) = delete;
    CGameController& operator=(const CGameController&) = delete;

    // Start-up: the medium difficulty, a first engine and the first game.
    void Initialise();
    // Stops a running search, joins the worker and drops its continuation.
    void Shutdown();

    // --- Injection points -------------------------------------------------
    // next() gives a non-negative int; seedFromClock() is called where the
    // game reseeds from the calendar time. Both default to an internal
    // generator seeded from the clock.
    void SetRandomSource(std::function<int()> next, std::function<void()> seedFromClock);
    // Millisecond tick count (wraps at 32 bits); steady clock by default.
    void SetTickClock(std::function<std::uint32_t()> clock);
    // Builds an engine for an index 0..5; the engine table by default.
    void SetEngineFactory(std::function<CSearchEngine*(int)> factory);
    // Runs computer turns inline on the calling thread instead of a worker
    // (command line play); results are the same.
    void SetSynchronousTurns(bool on) { m_synchronousTurns = on; }
    void SetStartDir(const std::filesystem::path& dir) { m_startDir = dir; }
    // Puts engine in place of the current one (bound to the generator and
    // the evaluator) and returns the old one; for play with one engine per
    // side. Not during a computer turn.
    std::unique_ptr<CSearchEngine> ExchangeEngine(std::unique_ptr<CSearchEngine> engine);

    // --- Game state and deal ---------------------------------------------
    void DealBoard();
    void RebuildPieceLists();
    void StartGame();
    void OnReplay();

    // --- Player input ----------------------------------------------------
    void OnBoardClick(int x, int y);
    void OnBoardDrag(int x, int y);
    void OnCancelLift();

    // --- Computer turn and game end --------------------------------------
    void StartComputerTurn();
    // The whole computer turn on the calling thread.
    void PlayComputerTurn();
    // Joins a running worker (tests; the continuation is still to be run).
    void WaitForWorker();
    bool TrySafeFlip();
    bool TryDangerousFlip();
    void LandFlyingPiece();
    bool CheckGameOver();

    // --- Commands --------------------------------------------------------
    void OnTakeBack();
    void OnSwapSides();
    void OnDemo();
    void OnTick();
    void OnEasy();
    void OnMedium();
    void OnHard();
    void OnDebugSwitch();
    void OnSaveRecord();
    void OnLoadRecord();
    void OnSettings();
    void CreateEngine();

    // --- Texts and sounds ------------------------------------------------
    void UpdateFaceDownCounts();
    void UpdateFaceUpCounts();
    void PlayIndexedSound(int index);
    // The wave file of a sound index, empty when the index has none.
    std::filesystem::path SoundPath(int index) const;

    // --- Painting support (window thread) --------------------------------
    // One repaint's step of the computer's flying piece. Call it after the
    // cells and the lifted piece are drawn, whenever InFlight() holds. It
    // lands the piece when within 40 pixels, else steps it 10 pixels. Result
    // true: draw the sprite of m_chosenMove.piece at (m_flightX, m_flightY)
    // and copy the frame; false: the landing decided the game, end the paint
    // without copying (a new game or the fireworks have begun).
    bool AdvanceFlight();
    // One repaint's step of the fireworks; call it instead of drawing the
    // cells while m_celebrating is 1. Result false: the fireworks are over,
    // StartGame has run, end the paint without copying. Result true: draw
    // frame.sparks[0 .. frame.count) in order (sound 24 has been played when
    // a burst was launched) and copy.
    bool AdvanceFireworks(FireworksFrame& frame);
    bool InFlight() const { return m_inFlight.load(std::memory_order_acquire) != 0; }

    // --- Queries ---------------------------------------------------------
    Side SideToMove() const { return m_humanToMove ? m_humanSide : 1 - m_humanSide; }
    const GameSettingsValues& Settings() const { return m_settings; }
    GameSettingsValues& Settings() { return m_settings; }
    const ComputerTurnReport& LastTurn() const { return m_lastTurn; }
    const std::string& DebugButtonText() const { return m_debugButtonText; }
    const std::string& DemoButtonText() const { return m_demoButtonText; }

    // --- Game state --------------------------------------------------------
    Board m_board = {};
    Side m_humanSide = Black;
    bool m_humanToMove = true;
    bool m_sideUndecided = true;
    int m_computerThinking = 0;
    int m_gameMode = HumanVsComputer;
    int m_dealOption = 0;
    int m_difficulty = 1;
    int m_baseDepth = 5;

    std::unique_ptr<CPosition> m_position;
    std::unique_ptr<CEvaluate> m_evaluator;
    std::unique_ptr<CSearchEngine> m_engine;
    GameSettingsValues m_settings;

    MoveRecord m_chosenMove{};
    MoveRecord m_secondMove{};
    std::uint8_t m_flightPiece = 0;
    int m_flightX = 0;
    int m_flightY = 0;
    int m_flightToX = 0;
    int m_flightToY = 0;
    double m_flightAngle = 0.0;
    // Written last when a flight starts (release), read first by the paint
    // (acquire).
    std::atomic<int> m_inFlight{0};

    bool m_pieceLifted = false;
    std::uint8_t m_liftedPiece = 0;
    std::uint8_t m_liftedCol = 0;
    std::uint8_t m_liftedRow = 0;
    int m_dragX = 0;
    int m_dragY = 0;

    int m_demoOn = 0;
    std::uint32_t m_demoTick = 0;

    int m_celebrating = 0;
    int m_burstsLeft = 0;
    int m_sparksAlive = 0;
    Spark m_sparks[50] = {};

    std::filesystem::path m_startDir;

    // Games decided since construction, and the winner of the last one
    // (-1 before any); the command line reads them.
    int m_gamesDecided = 0;
    Side m_lastWinner = -1;

private:
    int Draw();
    void SeedFromClock();
    std::uint32_t Tick() const;
    void SetText(int control, const std::string& text);
    void ShowTurnText();
    // True (after showing the thinking notice) when a computer turn runs.
    bool RefuseWhileThinking();
    void JoinWorker();
    ComputerSearchResult SearchForTurn(Board& board, Side humanSide, int difficulty);
    void FinishComputerTurn(const ComputerSearchResult& found);
    bool FlipForComputer(bool safe);
    void DecideWin(Side winner);
    void StartFireworks(int bursts);
    void SwapSides(bool fromCommand);
    void DropStaleLift();

    CGameView& m_view;
    std::string m_debugButtonText = "调试";
    std::string m_demoButtonText = "演示";
    std::string m_analysisText;
    ComputerTurnReport m_lastTurn;

    std::function<int()> m_randomNext;
    std::function<void()> m_randomSeed;
    std::function<std::uint32_t()> m_tickClock;
    std::function<CSearchEngine*(int)> m_engineFactory;
    std::mt19937 m_defaultRandom;
    bool m_synchronousTurns = false;

    Board m_turnBoard = {};     // the worker's snapshot of m_board
    std::thread m_worker;
    // Bumped by every new game and by Shutdown: a posted turn result with an
    // older number is dropped.
    std::uint64_t m_turnSerial = 0;
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);
};

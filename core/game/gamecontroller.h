#pragma once
// CGameController: the conductor of the game in progress, with no window
// system. It owns the game (GameContext: state, position with the piece
// lists and the take-back ring, evaluator, engine, move in flight) and routes
// each command to the room that does the work: pointer input, the computer's
// turn, dealing, take-back, demo, records, texts and sounds. It speaks of
// squares; the window turns pixels into squares and animates the flight of
// the computer's piece and the fireworks, reporting back when they end.
// Callers read the game through State() and the other queries and change it
// only through the commands below; it reaches the window only through
// CGameView.
//
// Invariants:
// - After every flip, move, capture, take-back and new game, each of the four
//   piece lists holds exactly the codes of the squares of its colour and
//   cover (a lifted piece stands face up on its square); while a computer
//   move is in flight the moving code is in its face-up list but on no
//   square.
// - At most one worker thread exists, a computer turn's or a hint's; it
//   searches a snapshot of the board and hands its result to the window
//   thread (see CComputerPlayer, CHint).
// - While the computer thinks, for itself or for the player's hint, the
//   commands that change the game are refused with the thinking notice;
//   demo on/off and cancelling a lift work.
// - No computer turn starts while a dialog of a command (settings, files) is
//   open, so the engine that the settings replace is never searching or
//   awaited; while the demo runs, steps through the game are refused.
// - The destructor stops and joins the workers before anything they use goes.
// - A hint never changes the game (board, lists, ring, engine, draws).

#include "game/boardmarks.h"
#include "game/computerturn.h"
#include "game/demo.h"
#include "game/gamecontext.h"
#include "game/gameview.h"
#include "game/hint.h"
#include "game/pointerinput.h"
#include "records/gamefile.h"
#include "records/gamesettings.h"
#include "records/gamestate.h"

#include "search/searchengine.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

struct LoadedGame;

class CGameController {
public:
    explicit CGameController(CGameView& view);
    ~CGameController() { Shutdown(); }
    CGameController(const CGameController&) = delete;
    CGameController& operator=(const CGameController&) = delete;

    // Start-up: the medium difficulty, a first engine and the first game.
    void Initialise();
    // Stops a running search, joins the worker and drops its continuation.
    void Shutdown()
    {
        m_hint.Shutdown();
        m_computer.Shutdown();
    }

    // --- Injection points -------------------------------------------------
    // next() gives a non-negative int; seedFromClock() is called where the
    // game reseeds from the calendar time. Both default to an internal
    // generator seeded from the clock.
    void SetRandomSource(std::function<int()> next, std::function<void()> seedFromClock)
    {
        m_game.SetRandomSource(std::move(next), std::move(seedFromClock));
    }
    // Millisecond tick count (wraps at 32 bits); steady clock by default.
    void SetTickClock(std::function<std::uint32_t()> clock) { m_game.SetTickClock(std::move(clock)); }
    // Builds one of the seven engines for an index 0..5 (the seed thinker
    // plays it); the engine table by default. The chance engine's index
    // always gets the chance thinker.
    void SetEngineFactory(std::function<CSearchEngine*(int)> factory) { m_engineFactory = std::move(factory); }
    // Runs computer turns inline on the calling thread instead of a worker
    // (command line play); results are the same.
    void SetSynchronousTurns(bool on)
    {
        m_computer.SetSynchronous(on);
        m_hint.SetSynchronous(on);
    }
    // Holds a timed turn's threads, and a hint's, at their turn points (tests).
    void SetTurnHookForTest(const TurnHook& hook)
    {
        m_computer.SetTurnHookForTest(hook);
        m_hint.SetTurnHookForTest(hook);
    }
    // The language of the game's texts: the window's translator (see
    // gametext::Translator), nullptr for the Chinese texts. The texts on
    // show that the game keeps (title, status line, counts, buttons) are
    // written again at once; the statistics and analysis lines of the last
    // search are cleared rather than left in the other language.
    void SetTranslator(gametext::Translator translator);
    // The folder whose "sound" directory holds the wave files.
    void SetStartDir(const std::filesystem::path& dir) { m_game.sounds.SetStartDir(dir); }
    // Puts thinker in place of the current one and returns the old one; for
    // play with one engine per side. Not during a computer turn.
    std::unique_ptr<CThinker> ExchangeThinker(std::unique_ptr<CThinker> thinker);
    // Joins a running worker (a turn's or a hint's); what it posted still
    // waits for the window thread.
    void WaitForWorkerForTest()
    {
        m_computer.Join();
        m_hint.Join();
    }

    // --- Commands of the window -------------------------------------------
    void OnReplay();
    // A click on a square of the board, or on the board outside the squares
    // (nothing), which still ends a step of the finished game or gets the
    // thinking notice.
    void OnBoardClick(std::optional<SquarePos> square);
    void OnCancelLift();
    void OnTakeBack();
    void OnSwapSides() { SwapSides(true); }
    // Steps through the game's actions (a loaded game file, or any game):
    // the board shows the position after one action fewer or more; an
    // action from a step plays on from there. While the demo runs it owns
    // the board and steps are refused. After a game's end, until the first
    // action on the new deal, the steps go through the finished game (read
    // only: a click on the board returns to the new deal).
    void OnStepBack();
    void OnStepForward();
    void OnDemo();
    void OnTick();
    void OnEasy() { SetButtonLevel(0, 3); }
    void OnMedium() { SetButtonLevel(1, 5); }
    void OnHard() { SetButtonLevel(2, 7); }
    // The player's hint (hint.h): refused while the computer thinks.
    void OnHint()
    {
        if (RefuseWhileThinking())
            return;
        ReturnToNewDeal();
        m_hint.Start(m_settings.m_engineIndex, m_settings.m_hashMiB);
    }
    void OnDebugSwitch();
    void OnSaveRecord();
    void OnLoadRecord();
    void OnSettings();
    // A checked game file in place of the game, as a confirmed load brings
    // it: the settings it names, the board after its last entry. Resumed
    // (the window's unfinished game after a crash) it is at stake again, as
    // before, and a computer to move starts its turn.
    void OpenGameFile(GameFile file, bool resumed);
    // A file named at the program's start: opened without a dialog or a
    // question; a bad one shows its error box and the game stays.
    bool OpenFileNamed(const std::filesystem::path& path);

    // --- Commands of the command line, the soak and tests -----------------
    // The draw rules of the games from now on (the game's default: 60
    // plies, repetition on).
    void SetDrawRules(const DrawRules& rules) { m_game.drawRules = rules; }
    // The settings a previous session left: engine, mode, level and base
    // depth, draw rules and time limit, brought into range; a new game
    // starts with them.
    void RestoreSettings(const GameSettingsValues& values, int difficulty);
    // A new game with the current deal option, mode and engine kind.
    void StartGame();
    // A new game on this board, the human playing humanSide and to move.
    void StartGameOn(const Board& board, Side humanSide);
    // A new random deal with humanSide moving first.
    void StartDealAs(Side humanSide);
    // The mode of the next new game (GameMode).
    void SetMode(int mode) { m_game.state.mode = std::clamp(mode, 0, 2); }
    // The computer's thinking-time limit in seconds, 0 for none (clamped to
    // 0..30); from the next turn on.
    void SetTimeLimit(int seconds) { m_game.state.timeLimit = std::clamp(seconds, 0, 30); }
    // The rule set of the next game (the settings' choice).
    void SetRules(RuleSet rules) { m_settings.m_rules = rules; }
    // The level and base depth of the computer's next turns, with the depth
    // rule applied to the current engine at once.
    void SetLevel(int difficulty, int baseDepth);
    // The computer plays its own side now, on the calling thread, as if the
    // human had just moved.
    void PlayComputerTurnNow();

    // --- What the window reports (window thread) --------------------------
    // The computer's piece in flight is on its target (the window's flight
    // is over, or there is no window to show it): it takes what stands
    // there and the turn ends. False when the landing decided the game (a
    // new game or the fireworks have begun); true otherwise, also with
    // nothing in flight.
    bool OnMoveLanded();
    // The fireworks want their next burst: true when one is left (its sound
    // plays); false when they are over, and the next game has begun. With
    // nothing to celebrate (a new game began meanwhile), false and nothing
    // else.
    bool OnFireworksBurst();
    // One of the game's random draws, for a burst's centre and sparks, so
    // that a seeded game stays the same with its fireworks.
    int FireworksDraw() { return m_game.draw(); }
    // A move of the computer's is between its squares, shown or not yet.
    bool InFlight() const { return m_game.flight.Active(); }

    // --- Queries ------------------------------------------------------------
    const GameState& State() const { return m_game.state; }
    Side SideToMove() const { return m_game.state.SideToMove(); }
    // The move in flight, if any.
    std::optional<ShownMove> MoveInFlight() const
    {
        return InFlight() ? std::optional<ShownMove>(m_game.flight.Shown()) : std::nullopt;
    }
    // The piece list of a side, face down or face up (lifted counts as up).
    const CLList& PieceList(Side side, bool faceDown) const { return m_game.PieceList(side, faceDown); }
    const CStack& TakeBackRing() const { return m_game.position->m_stack; }
    const GameSettingsValues& Settings() const { return m_settings; }
    // What a game file of the game in progress says in its header.
    GameFileSettings FileSettings() const
    {
        return GameFileSettings{m_game.state.mode, m_settings.m_engineIndex, m_game.state.baseDepth,
                                m_game.state.difficulty, m_game.drawRules, m_game.state.rules, m_settings.m_hashMiB};
    }
    const DrawRules& GetDrawRules() const { return m_game.drawRules; }
    const ComputerTurnReport& LastTurn() const { return m_game.lastTurn; }
    // Every action of the game since its deal, with the step shown; after a
    // game's end, until the first action on the new deal, the finished game.
    const CGameLog& GameLog() const { return m_finishedKept && !m_viewingFinished ? m_otherLog : m_game.log; }
    // GameLog() is the game decided last, kept for reading and saving.
    bool ShowsFinishedGame() const { return m_finishedKept; }
    // What the board marks beside the pieces.
    BoardMarks Marks() const { return MarksOf(m_game); }
    const std::string& DebugButtonText() const { return m_debugButtonText; }
    const std::string& DemoButtonText() const { return m_demoButtonText; }
    // The wave file of a sound index, empty when the index has none.
    std::filesystem::path SoundPath(int index) const { return m_game.sounds.Path(index); }

private:
    // A checked record or game file in place of the game.
    void OpenLoaded(LoadedGame&& loaded);
    // True (after showing the thinking notice) when a computer turn runs.
    bool RefuseWhileThinking();
    void CreateEngine();
    // After the human's flip or move: the computer's turn where the mode
    // gives it one.
    void HandOverAfterHuman(bool moved);
    // A side with no piece left: the message, and a new game or the
    // fireworks. True when the game ended.
    bool CheckGameOver(Side toMove);
    // Records the action just played (toMove moves next); true when it drew
    // the game, which then shows the draw and starts the next game.
    bool DrawnBy(int materialBefore, Side toMove);
    void SwapSides(bool fromCommand);
    // The hint and the computer's last action are no longer marked.
    void ForgetMarks()
    {
        m_hint.Reset();
        m_game.ClearMarks();
    }
    // The game after the first count entries of its log, with a fresh engine.
    void ShowStep(std::size_t count);
    // The game after a decided one, with the deal option in force before a
    // record was loaded.
    void StartNextGame();
    void SetDemoButton(const char* text);
    // The board shows the new deal again after a step of the finished game;
    // false when it showed the new deal already.
    bool ReturnToNewDeal();
    // The first action on the new deal: the finished game is no longer kept.
    void DropFinishedGame();
    // The level buttons: they take effect with the next action's depth rule.
    void SetButtonLevel(int difficulty, int baseDepth);

    GameContext m_game;
    CPointerInput m_input{m_game};
    CComputerPlayer m_computer{m_game};
    CHint m_hint{m_game};
    CDemoTimer m_demo;
    GameSettingsValues m_settings;
    std::string m_debugButtonText = gametext::DebugOn;
    std::string m_demoButtonText = gametext::DemoStart;
    int m_dealBeforeLoad = RandomDeal;
    // Dialogs of the commands that are open (settings, files): the demo's
    // beat waits, so no computer turn starts under them.
    int m_dialogsOpen = 0;
    // The game decided last, kept until the first action on the new deal.
    // While a step of it is shown (m_viewingFinished) m_game.log is that
    // game and m_otherLog the new deal's; otherwise m_otherLog is the
    // finished game.
    bool m_finishedKept = false;
    bool m_viewingFinished = false;
    bool m_keepFinished = false;   // the new game starting keeps the finished one
    CGameLog m_otherLog;

    std::function<CSearchEngine*(int)> m_engineFactory;
};

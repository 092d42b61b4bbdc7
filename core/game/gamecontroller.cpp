// The conductor: commands routed to the rooms, new games, turns handed
// between the human and the computer.
#include "gamecontroller.h"

#include "chanceturn.h"
#include "deal.h"
#include "gameend.h"
#include "gamerecord.h"
#include "recordcommands.h"
#include "settingscommands.h"
#include "takeback.h"

#include "../rules/ruletables.h"
#include "../search/enginefactory.h"

#include <algorithm>

using namespace gametext;

CGameController::CGameController(CGameView& view)
    : m_game(view)
{
    std::error_code ec;
    m_game.sounds.SetStartDir(std::filesystem::current_path(ec));
    m_computer.SetGameEndCheck([this](Side toMove) { return CheckGameOver(toMove); });
}

void CGameController::Initialise()
{
    m_game.state.mode = HumanVsComputer;
    m_game.state.dealOption = RandomDeal;
    m_demo.Stop();
    m_game.state.demoOn = false;
    m_game.state.difficulty = 1;
    m_game.state.baseDepth = 5;
    CreateEngine();
    StartGame();
}

std::unique_ptr<CSearchEngine> CGameController::ExchangeEngine(std::unique_ptr<CSearchEngine> engine)
{
    m_computer.Join();
    std::unique_ptr<CSearchEngine> old = std::move(m_game.engine);
    m_game.engine = std::move(engine);
    if (m_game.engine) {
        m_game.engine->SetPosition(m_game.position.get());
        m_game.engine->SetEvaluator(m_game.evaluator.get());
        m_game.engine->SetRules(m_game.state.rules);
    }
    return old;
}

bool CGameController::RefuseWhileThinking()
{
    if (!m_game.state.computerThinking)
        return false;
    m_game.SetText(ViewText::Status, Tr(ThinkingNotice));
    m_game.refusalShown = false;
    return true;
}

void CGameController::CreateEngine()
{
    m_computer.Join();
    m_game.engine.reset();   // the old engine's tables go before the new ones come
    const int index = std::clamp(m_settings.m_engineIndex, 0, 6);
    CSearchEngine* engine = m_engineFactory ? m_engineFactory(index) : CreateEngineByIndex(index);
    if (CChanceEngine* chance = AsChanceEngine(engine))
        chance->SetHashMiB(static_cast<std::size_t>(m_settings.m_hashMiB));
    ExchangeEngine(std::unique_ptr<CSearchEngine>(engine ? engine : CreateEngineByIndex(5)));
}

// ---------------------------------------------------------------------------
// New games

void CGameController::RestoreSettings(const GameSettingsValues& values, int difficulty)
{
    if (RefuseWhileThinking())
        return;
    m_settings = values;
    ClampSettings(m_settings);
    m_settings.m_timeLimit = std::clamp(m_settings.m_timeLimit, 0, 30);
    GameState& s = m_game.state;
    s.mode = m_settings.m_gameMode;
    s.difficulty = std::clamp(difficulty, 0, 2);
    s.baseDepth = m_settings.m_searchDepth;
    s.timeLimit = m_settings.m_timeLimit;
    m_game.drawRules = DrawRules{m_settings.m_drawPlies, m_settings.m_repetition};
    StartGame();
}

void CGameController::StartGame()
{
    GameState& s = m_game.state;
    m_computer.Join();
    m_computer.DropPending();   // a turn of the old game never lands in the new one
    m_viewingFinished = false;
    m_finishedKept = m_keepFinished;
    if (!m_finishedKept)
        m_otherLog = CGameLog{};
    ForgetMarks();
    // The rules chosen in the settings take effect with each new game.
    s.rules = m_settings.m_rules;
    m_game.evaluator->SetRules(s.rules);
    CreateEngine();
    s.celebrating = false;
    m_game.burstsLeft = 0;
    m_game.flight.Cancel();
    s.sideUndecided = true;
    DealForNewGame(s, m_game.reseed, m_game.draw);
    m_game.engine->Plan().Clear();
    s.computerThinking = false;
    s.lift.active = false;
    s.humanToMove = true;
    if (s.mode == Melee)
        s.humanSide = White;
    m_game.view.SetTitle(TitleOfGame(s.mode, s.rules));
    RebuildPieceListsFrom(s.board, *m_game.position);
    m_game.StartLog();
    m_game.ApplyDepthRule();
    m_game.ShowCounts();
    m_game.drawWatch.Reset(s.board, s.SideToMove());
    m_game.ShowTurnText();
    SetDemoButton(DemoStart);
    m_demo.Stop();
    s.demoOn = false;
    m_game.ShowBoard();
}

void CGameController::StartGameOn(const Board& board, Side humanSide)
{
    if (m_game.state.dealOption != KeepBoardDeal)
        m_dealBeforeLoad = m_game.state.dealOption;
    m_game.state.board = board;
    m_game.state.humanSide = humanSide;
    m_game.state.dealOption = KeepBoardDeal;
    StartGame();
}

void CGameController::StartDealAs(Side humanSide)
{
    m_game.state.humanSide = humanSide;
    m_game.state.dealOption = RandomDeal;
    StartGame();
}

void CGameController::SetLevel(int difficulty, int baseDepth)
{
    if (RefuseWhileThinking())
        return;   // the worker is using the engine's depths
    m_game.state.difficulty = difficulty;
    m_game.state.baseDepth = baseDepth;
    if (m_game.engine)
        m_game.ApplyDepthRule();
}

void CGameController::OnReplay()
{
    if (RefuseWhileThinking())
        return;
    m_game.state.dealOption = RandomDeal;
    m_game.ClearAnalysis();
    StartGame();
}

void CGameController::StartNextGame()
{
    // A game begun from a record is over: its board is not dealt again.
    if (m_game.state.dealOption == KeepBoardDeal)
        m_game.state.dealOption = m_dealBeforeLoad;
    // The decided game stays readable (and savable) until the first action
    // on the new deal; it is at stake no more.
    CGameLog& finished = m_game.log;
    m_keepFinished = finished.ActionsIn(finished.Entries().size()) > 0;
    if (m_keepFinished) {
        m_otherLog = std::move(finished);
        m_otherLog.Show(m_otherLog.Entries().size());
        m_otherLog.MarkOpened();
    }
    m_game.ClearAnalysis();   // it spoke of the decided game
    StartGame();
    m_keepFinished = false;
}

bool CGameController::ReturnToNewDeal()
{
    if (!m_viewingFinished)
        return false;
    std::swap(m_game.log, m_otherLog);
    m_otherLog.Show(m_otherLog.Entries().size());
    m_viewingFinished = false;
    ShowStep(0);
    return true;
}

void CGameController::DropFinishedGame()
{
    m_finishedKept = false;
    m_otherLog = CGameLog{};
}

// ---------------------------------------------------------------------------
// Pointer input

void CGameController::OnBoardClick(std::optional<SquarePos> square)
{
    if (m_demo.On() || RefuseWhileThinking())
        return;
    // A click on a step of the finished game only brings back the new deal.
    if (ReturnToNewDeal())
        return;
    GameState& s = m_game.state;
    if (!s.humanToMove && s.mode == HumanVsComputer && !s.celebrating) {
        // A step of a game shown with the computer to move: it plays on.
        m_game.log.DropLater();
        s.computerThinking = true;
        m_computer.Start();
        return;
    }
    const int before = m_game.Material();
    m_game.NoteDealColour();   // before a first flip decides the colour
    const PointerResult result = m_input.Click(square);
    if (result == PointerResult::Ignored || result == PointerResult::Refused)
        return;
    const bool acted = result == PointerResult::Moved || result == PointerResult::Flipped;
    if (acted) {
        DropFinishedGame();
        m_game.LogLastAction(false);
    }
    // A flip ends a game only where having no action loses.
    const bool judged = result == PointerResult::Moved
        || (result == PointerResult::Flipped && RulesOf(s.rules).noActionLoses);
    if (judged && CheckGameOver(1 - s.SideToMove()))
        return;
    if (acted) {
        if (DrawnBy(before, 1 - s.SideToMove()))
            return;
        HandOverAfterHuman(result == PointerResult::Moved);
    }
    m_game.ShowTurnText();
    m_game.ShowBoard();
}

void CGameController::OnCancelLift()
{
    if (!m_input.Cancel())
        return;
    // The refusal spoke of the drop that is no longer pending.
    if (m_game.refusalShown)
        m_game.ShowTurnText();
    m_game.ShowBoard();
}

void CGameController::HandOverAfterHuman(bool moved)
{
    GameState& s = m_game.state;
    m_game.ApplyDepthRule();
    s.humanToMove = !s.humanToMove;
    // In a melee the computer answers moves but not flips.
    if (s.mode == HumanVsComputer || (moved && s.mode == Melee)) {
        s.computerThinking = true;
        m_computer.Start();
    }
}

// ---------------------------------------------------------------------------
// Computer turn and game end

void CGameController::PlayComputerTurnNow()
{
    DropFinishedGame();
    m_game.state.humanToMove = false;
    m_game.state.computerThinking = true;
    m_computer.PlayNow();
}

bool CGameController::OnMoveLanded()
{
    if (!InFlight())
        return true;
    const int decided = m_game.state.gamesDecided;
    const int before = m_game.Material();
    m_computer.Land();
    if (!CheckGameOver(m_game.state.humanSide) && !DrawnBy(before, m_game.state.humanSide))
        m_computer.EndTurn();
    return m_game.state.gamesDecided == decided;
}

bool CGameController::DrawnBy(int materialBefore, Side toMove)
{
    if (JudgeDraw(m_game, materialBefore, toMove) == GameEnd::None)
        return false;
    StartNextGame();
    return true;
}

bool CGameController::CheckGameOver(Side toMove)
{
    const GameEnd end = JudgeGameEnd(m_game, toMove);
    if (end == GameEnd::NextGame)
        StartNextGame();
    return end != GameEnd::None;
}

// ---------------------------------------------------------------------------
// Take-back, swap, demo, levels (the buttons' levels take effect with the
// depth rule of the next action)

void CGameController::OnTakeBack()
{
    if (RefuseWhileThinking())
        return;
    if (ReturnToNewDeal())
        return;   // nothing of the finished game is taken back
    // A lifted piece goes back first, so that the undo cannot leave the lift
    // pointing at a square that changed.
    m_input.Cancel();
    ForgetMarks();
    if (TakeBackTwoActions(m_game))
        m_game.NoteDealColour();   // back at the deal, the colour stays chosen
    m_game.ShowCounts();
    m_game.ShowTurnText();
    m_game.ShowBoard();
}

void CGameController::SwapSides(bool fromCommand)
{
    GameState& s = m_game.state;
    if (fromCommand && RefuseWhileThinking())
        return;
    ReturnToNewDeal();
    // A decided game waits for its fireworks; nobody plays on it.
    if (!s.humanToMove || s.computerThinking || s.celebrating)
        return;
    DropFinishedGame();
    m_game.NoteDealColour();
    m_game.log.Add(LoggedAction{LoggedAction::Swap});
    s.humanToMove = false;
    s.humanSide = s.humanSide == White ? Black : White;
    m_game.engine->SetOppSide(s.humanSide);
    if (s.mode == HumanVsComputer || s.mode == Melee) {
        s.computerThinking = true;
        m_computer.Start();
    }
}

void CGameController::OnStepBack()
{
    // The demo plays on from the board it shows: no step under it.
    if (RefuseWhileThinking() || m_demo.On())
        return;
    if (m_finishedKept && !m_viewingFinished) {
        if (m_otherLog.Shown() == 0)
            return;
        std::swap(m_game.log, m_otherLog);
        m_viewingFinished = true;
    }
    if (m_game.log.Shown() > 0)
        ShowStep(m_game.log.Shown() - 1);
}

void CGameController::OnStepForward()
{
    if (!RefuseWhileThinking() && !m_demo.On() && m_game.log.Reviewing())
        ShowStep(m_game.log.Shown() + 1);
}

void CGameController::ShowStep(std::size_t count)
{
    m_input.Cancel();
    ForgetMarks();
    ShowLogStep(m_game, count);
    CreateEngine();   // fresh tables and plan, as after a load
    m_game.engine->SetOppSide(m_game.state.humanSide);
    m_game.ApplyDepthRule();
    m_game.ShowCounts();
    if (m_viewingFinished)
        m_game.SetText(ViewText::Status, Tr(FinishedGameText));
    else
        m_game.ShowTurnText();
    m_game.ShowBoard();
}

void CGameController::SetTranslator(gametext::Translator translator)
{
    gametext::SetTranslator(translator);
    const GameState& s = m_game.state;
    m_game.view.SetTitle(TitleOfGame(s.mode, s.rules));
    m_game.ShowCounts();
    if (m_viewingFinished)
        m_game.SetText(ViewText::Status, Tr(FinishedGameText));
    else
        m_game.ShowTurnText();
    m_game.SetText(ViewText::DemoButton, Tr(m_demoButtonText.c_str()));
    m_game.SetText(ViewText::DebugButton, Tr(m_debugButtonText.c_str()));
    m_game.SetText(ViewText::Stats, "");
    m_game.ClearAnalysis();
}

void CGameController::SetDemoButton(const char* text)
{
    m_demoButtonText = text;
    m_game.SetText(ViewText::DemoButton, Tr(m_demoButtonText.c_str()));
}

void CGameController::OnDemo()
{
    ReturnToNewDeal();
    if (m_demo.On()) {
        m_demo.Stop();
    } else {
        m_demo.Start(m_game.tick());
        // The demo plays on from the step shown, like any action.
        if (m_game.log.Reviewing()) {
            m_game.log.DropLater();
            m_game.ShowBoard();
        }
    }
    m_game.state.demoOn = m_demo.On();
    SetDemoButton(m_demo.On() ? DemoStop : DemoStart);
}

void CGameController::OnTick()
{
    m_computer.ShowThinkingTime();
    m_hint.ShowThinkingTime();
    if (m_demo.On() && m_dialogsOpen == 0 && m_demo.Due(m_game.tick()))
        SwapSides(false);
    // While something moves (a lifted piece with the pointer, the flight,
    // the fireworks) the beat shows the board; the window steps its
    // animations a frame each time.
    if (m_game.state.lift.active || InFlight() || m_game.state.celebrating)
        m_game.ShowBoard();
}

void CGameController::SetButtonLevel(int difficulty, int baseDepth)
{
    if (RefuseWhileThinking())
        return;
    m_game.state.difficulty = difficulty;
    m_game.state.baseDepth = baseDepth;
}

void CGameController::OnDebugSwitch()
{
    if (RefuseWhileThinking())
        return;
    const bool toTest = m_game.state.dealOption != TestPositionDeal;
    m_game.state.dealOption = toTest ? TestPositionDeal : RandomDeal;
    m_debugButtonText = toTest ? DebugOff : DebugOn;
    m_game.SetText(ViewText::DebugButton, Tr(m_debugButtonText.c_str()));
    StartGame();
}

// ---------------------------------------------------------------------------
// Records and settings

void CGameController::OnSaveRecord()
{
    if (RefuseWhileThinking())
        return;
    ++m_dialogsOpen;
    SaveGameRecordCommand(m_game, GameLog(), FileSettings());
    --m_dialogsOpen;
}

void CGameController::OnLoadRecord()
{
    if (RefuseWhileThinking())
        return;
    LoadedGame loaded;
    ++m_dialogsOpen;
    const bool confirmed = LoadGameRecordCommand(m_game, loaded);
    --m_dialogsOpen;
    if (!confirmed)
        return;
    OpenLoaded(std::move(loaded));
}

bool CGameController::OpenFileNamed(const std::filesystem::path& path)
{
    if (RefuseWhileThinking())
        return false;
    LoadedGame loaded;
    std::string message;
    if (!ReadLoadableFile(path, m_game.state.board, loaded, message)) {
        ++m_dialogsOpen;
        m_game.view.ShowMessage(message, Tr(ErrorCaption), MessageIcon::Warning);
        --m_dialogsOpen;
        return false;
    }
    OpenLoaded(std::move(loaded));
    return true;
}

void CGameController::OpenLoaded(LoadedGame&& loaded)
{
    if (!loaded.isGameFile) {
        m_game.ClearAnalysis();
        StartGameOn(loaded.board, loaded.humanSide);
        return;
    }
    OpenGameFile(std::move(loaded.file), false);
}

void CGameController::OpenGameFile(GameFile file, bool resumed)
{
    if (RefuseWhileThinking())
        return;
    m_game.ClearAnalysis();
    ApplyGameFileSettings(m_game, file.settings, m_settings);
    StartGameOn(file.log.Deal().board, file.log.Deal().humanSide);
    m_game.log = std::move(file.log);
    if (!resumed)
        m_game.log.MarkOpened();
    ShowStep(m_game.log.Entries().size());
    m_game.SetText(ViewText::Stats, Tr(GameFileApplied));
    GameState& s = m_game.state;
    if (resumed && !s.humanToMove && s.mode == HumanVsComputer) {
        s.computerThinking = true;
        m_computer.Start();
    }
}

void CGameController::OnSettings()
{
    if (RefuseWhileThinking())
        return;
    // The demo waits while the dialog is open, so no computer turn is
    // searching or queued with the engine that is replaced below.
    ++m_dialogsOpen;
    RunSettingsCommand(m_game, m_settings);
    --m_dialogsOpen;
    CreateEngine();
    // A fresh engine has no depth yet; a swap before the next action would
    // otherwise search at depth 0.
    m_game.ApplyDepthRule();
}

// ---------------------------------------------------------------------------
// What the window reports

bool CGameController::OnFireworksBurst()
{
    if (!m_game.state.celebrating)
        return false;
    if (m_game.burstsLeft > 0) {
        --m_game.burstsLeft;
        m_game.sounds.Play(SoundFire);
        return true;
    }
    m_game.state.celebrating = false;
    StartNextGame();
    return false;
}

// The controller's new games, and its records and settings: what starts a
// game afresh or from a file.
#include "game/gamecontroller.h"

#include "game/deal.h"
#include "game/recordcommands.h"
#include "game/settingscommands.h"
#include "records/gamerecord.h"

#include "search/enginefactory.h"

#include <algorithm>

using namespace gametext;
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
    if (m_game.thinker)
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

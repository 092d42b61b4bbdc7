// The conductor: commands routed to the rooms, turns handed between the
// human and the computer (new games and files: controllergames.cpp).
#include "game/gamecontroller.h"

#include "game/deal.h"
#include "game/gameend.h"
#include "game/recordcommands.h"
#include "game/settingscommands.h"
#include "game/takeback.h"
#include "records/gamerecord.h"

#include "rules/ruletables.h"
#include "search/enginefactory.h"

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

std::unique_ptr<CThinker> CGameController::ExchangeThinker(std::unique_ptr<CThinker> thinker)
{
    m_computer.Join();
    std::unique_ptr<CThinker> old = std::move(m_game.thinker);
    m_game.thinker = std::move(thinker);
    if (m_game.thinker)
        m_game.thinker->Attach(*m_game.position, *m_game.evaluator, m_game.state.rules);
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
    m_game.thinker.reset();   // the old engine's tables go before the new ones come
    const int index = std::clamp(m_settings.m_engineIndex, 0, 6);
    ThinkerSetup setup;
    setup.rules = m_game.state.rules;
    setup.hashMiB = m_settings.m_hashMiB;
    if (EngineNameOfIndex(index) == "chance") {
        ExchangeThinker(MakeChanceGameThinker(setup));
        return;
    }
    CSearchEngine* engine = m_engineFactory ? m_engineFactory(index) : CreateEngineByIndex(index);
    ExchangeThinker(MakeSeedThinker(std::unique_ptr<CSearchEngine>(engine ? engine : CreateEngineByIndex(5)), setup));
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

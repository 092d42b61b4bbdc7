#pragma once
// GameContext: the parts of one game that the controller's rooms work on
// together: the state callers read, the generator with the piece lists and
// the take-back ring, the evaluator, the current engine, the animations, the
// sounds and the view. The controller owns the one instance; the rooms hold a
// reference. Everything here is touched on the window thread only, except
// that a computer turn's worker searches its own copy of the board with the
// engine, the generator's lists and the evaluator while the turn is thinking
// (state.computerThinking), when the window thread leaves them alone.

#include "animation.h"
#include "gamesounds.h"
#include "gamestate.h"
#include "gametexts.h"
#include "gameview.h"

#include "../eval/evaluate.h"
#include "../rules/movegenerator.h"
#include "../rules/searchengine.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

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
    int cutBaseDepth = 0;   // the fallback pass's base depth when the limit cut the search, else 0
};

// Milliseconds of the steady clock, wrapping at 32 bits.
inline std::uint32_t SteadyTickMs()
{
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<std::uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}

struct GameContext {
    explicit GameContext(CGameView& v)
        : view(v)
        , sounds(v)
    {
    }

    CGameView& view;
    CGameSounds sounds;
    GameState state;
    std::unique_ptr<CMoveGenerator> generator = std::make_unique<CMoveGenerator>();
    std::unique_ptr<CEvaluate> evaluator = std::make_unique<CEvaluate>();
    std::unique_ptr<CSearchEngine> engine;
    CFlight flight;
    CFireworks fireworks;
    ComputerTurnReport lastTurn;
    std::string analysisText;
    // The random source (a non-negative int a call), its reseeding where the
    // game reseeds from the calendar, and the millisecond tick clock (a timed
    // turn's threads read it too).
    std::function<int()> draw;
    std::function<void()> reseed;
    std::function<std::uint32_t()> tick;

    void SetText(int control, const std::string& text) { view.SetControlText(control, text); }
    // The status line names the side to move.
    void ShowTurnText()
    {
        SetText(StatusControl, gametext::StatusText(!state.sideUndecided, state.mode != HumanVsHuman,
                                   state.humanSide, state.SideToMove()));
    }
    void ClearAnalysis()
    {
        analysisText.clear();
        SetText(AnalysisControl, "");
    }
    // Both count panels, face down and face up.
    void ShowCounts()
    {
        SetText(DownBlackControl, gametext::CountLine("黑方：", generator->m_blackDown, 1));
        SetText(DownWhiteControl, gametext::CountLine("白方: ", generator->m_whiteDown, 8));
        SetText(UpBlackControl, gametext::CountLine("黑方：", generator->m_blackUp, 1));
        SetText(UpWhiteControl, gametext::CountLine("白方: ", generator->m_whiteUp, 8));
    }
    // The engine's depths for the base depth and the pieces now on the board.
    void ApplyDepthRule() { engine->ApplyDepthRule(state.baseDepth); }
    void DecideWin(Side winner)
    {
        ++state.gamesDecided;
        state.lastWinner = winner;
    }
    const CLList& PieceList(Side side, bool faceDown) const
    {
        if (side == White)
            return faceDown ? generator->m_whiteDown : generator->m_whiteUp;
        return faceDown ? generator->m_blackDown : generator->m_blackUp;
    }
    // Pieces the side still has, face up or face down.
    int PiecesLeft(Side side) const
    {
        return side == White ? generator->m_whiteDown.Count() + generator->m_whiteUp.Count()
                             : generator->m_blackDown.Count() + generator->m_blackUp.Count();
    }
    void StartFireworks(int bursts)
    {
        state.celebrating = true;
        fireworks.Start(bursts);
    }
};

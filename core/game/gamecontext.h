#pragma once
// GameContext: the parts of one game that the controller's rooms work on
// together: the state callers read, the position with the piece lists and
// the take-back ring, the evaluator, the thinker that plays the computer's
// engine, the move in flight, the sounds, the view and the mark of the
// player's hint. The controller owns the one instance; the rooms hold a
// reference. Everything here is touched on the window thread only, except
// that a computer turn's worker thinks on its own copy of the board with the
// thinker, the position's lists and ring and the evaluator while the turn is
// thinking (state.computerThinking), when the window thread leaves them
// alone.

#include "game/boardmarks.h"
#include "game/gamesounds.h"
#include "game/gameview.h"
#include "game/moveinflight.h"
#include "play/thinker.h"
#include "records/gamelog.h"
#include "records/gamestate.h"
#include "records/gametexts.h"
#include "rules/drawwatch.h"

#include "eval/evaluate.h"
#include "rules/position.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <random>
#include <string>

// How the last computer turn ended, for the command line and tests.
// Flip: the chance engine's flip on the square it chose.
enum class ComputerAction { None, Move, SafeFlip, DangerousFlip, NoMoveWin, Flip };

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
    // The chance engine's last iteration and the time it was given.
    int depth = 0;
    long long nodes = 0;
    int thinkMs = 0;
};

// Milliseconds of the steady clock, wrapping at 32 bits.
inline std::uint32_t SteadyTickMs()
{
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<std::uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}

struct GameContext {
    explicit GameContext(CGameView& v);

    // Without a source of their own the draws come from a generator that is
    // reseeded from the calendar time; without a clock, the steady clock.
    void SetRandomSource(std::function<int()> next, std::function<void()> seedFromClock);
    void SetTickClock(std::function<std::uint32_t()> clock);

    CGameView& view;
    CGameSounds sounds;
    GameState state;
    std::unique_ptr<CPosition> position = std::make_unique<CPosition>();
    std::unique_ptr<CEvaluate> evaluator = std::make_unique<CEvaluate>();
    std::unique_ptr<CThinker> thinker;   // the computer's engine
    CMoveInFlight flight;
    int burstsLeft = 0;   // of the fireworks while state.celebrating
    ComputerTurnReport lastTurn;
    HintMark hint;   // the player's hint until the next action
    // The board marks lastTurn's action until the next action.
    bool lastTurnMarked = false;
    std::string analysisText;
    // The status line says why a drop was refused (until the turn text).
    bool refusalShown = false;
    DrawRules drawRules;
    CDrawWatch drawWatch;
    CGameLog log;
    // The random source (a non-negative int a call), its reseeding where the
    // game reseeds from the calendar, and the millisecond tick clock (a timed
    // turn's threads read it too).
    std::function<int()> draw;
    std::function<void()> reseed;
    std::function<std::uint32_t()> tick;
    std::mt19937 defaultRandom;

    // The action just pushed onto the take-back ring joins the log.
    void LogLastAction(bool byComputer, int value = 0, int millis = 0);
    // A new log from the game as it stands before its first action.
    void StartLog() { log.Reset(GameDeal{state.board, state.humanSide, state.sideUndecided, state.rules}); }
    // Before an action: at the deal, the log's deal takes the colour now in
    // force (a take-back to the deal keeps the colour chosen before it).
    void NoteDealColour()
    {
        if (log.Shown() == 0)
            log.SetDealColour(state.humanSide, state.sideUndecided);
    }

    void SetText(ViewText where, const std::string& text) { view.ShowText(where, text); }
    // The board shown at the end of a command or a beat: with the move that
    // began since, or as it stands.
    void ShowBoard()
    {
        if (flight.AwaitsShowing()) {
            flight.MarkShown();
            view.ShowMove(flight.Shown());
        } else {
            view.Repaint();
        }
    }
    // The statistics line of a search (a computer turn or a hint) started at
    // start, renewed every half second; shownStep is the half second shown.
    void ShowThinkingTime(std::uint32_t start, std::uint32_t& shownStep);
    // Neither the hint nor the computer's last action is marked any more.
    void ClearMarks()
    {
        hint = HintMark{};
        lastTurnMarked = false;
    }
    // The status line names the side to move; the welcome text shows only
    // before the first action of a game.
    void ShowTurnText()
    {
        std::string text = gametext::StatusText(!state.sideUndecided, state.mode != HumanVsHuman, state.humanSide,
                                                state.SideToMove());
        if (state.sideUndecided && log.ActionsIn(log.Entries().size()) > 0)
            text = gametext::TurnText(state.SideToMove());
        const int left = drawWatch.PliesLeft(drawRules);
        if (left > 0 && left <= 10)
            text += gametext::DrawCountdownText(left);
        SetText(ViewText::Status, text);
        refusalShown = false;
    }
    // Material that only flips and captures change: face-down and all pieces.
    int Material() const
    {
        const int down = position->m_blackDown.Count() + position->m_whiteDown.Count();
        const int up = position->m_blackUp.Count() + position->m_whiteUp.Count();
        return down * 64 + down + up;
    }
    void ClearAnalysis()
    {
        analysisText.clear();
        SetText(ViewText::Analysis, "");
    }
    // Both count panels, face down and face up.
    void ShowCounts()
    {
        using gametext::BlackCountPrefix, gametext::WhiteCountPrefix;
        SetText(ViewText::DownBlack, gametext::CountLine(BlackCountPrefix, position->m_blackDown, 1));
        SetText(ViewText::DownWhite, gametext::CountLine(WhiteCountPrefix, position->m_whiteDown, 8));
        SetText(ViewText::UpBlack, gametext::CountLine(BlackCountPrefix, position->m_blackUp, 1));
        SetText(ViewText::UpWhite, gametext::CountLine(WhiteCountPrefix, position->m_whiteUp, 8));
    }
    // The engine's depths for the base depth and the pieces now on the board.
    void ApplyDepthRule() { thinker->ApplyDepthRule(state.baseDepth); }
    void DecideWin(Side winner)
    {
        ++state.gamesDecided;
        state.lastWinner = winner;
    }
    const CLList& PieceList(Side side, bool faceDown) const
    {
        if (side == White)
            return faceDown ? position->m_whiteDown : position->m_whiteUp;
        return faceDown ? position->m_blackDown : position->m_blackUp;
    }
    // Pieces the side still has, face up or face down.
    int PiecesLeft(Side side) const
    {
        return side == White ? position->m_whiteDown.Count() + position->m_whiteUp.Count()
                             : position->m_blackDown.Count() + position->m_blackUp.Count();
    }
    void StartFireworks(int bursts)
    {
        state.celebrating = true;
        burstsLeft = bursts;
        view.ShowFireworks();
    }
};

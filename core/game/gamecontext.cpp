// The game context's random source, clock, log of actions and thinking time.
#include "game/gamecontext.h"

#include <chrono>
#include <ctime>

// Gives the game replaceable sources of chance and time, and turns played actions and running
// searches into log entries and a statistics line. The constructor installs defaults through the
// same setters that callers use to inject their own. The default draw and reseed capture this, so
// the context must stay at its address.
GameContext::GameContext(CGameView& v)
    : view(v)
    , sounds(v)
    , defaultRandom(static_cast<std::uint32_t>(std::time(nullptr)))
{
    SetRandomSource(nullptr, nullptr);
    SetTickClock(nullptr);
}

void GameContext::SetRandomSource(std::function<int()> next, std::function<void()> seedFromClock)
{
    // Tested before the move below, which leaves next unspecified.
    const bool ownDraws = static_cast<bool>(next);
    // Clearing the top bit keeps the draw non-negative.
    draw = ownDraws ? std::move(next) : [this] { return static_cast<int>(defaultRandom() & 0x7FFFFFFF); };
    if (seedFromClock)
        reseed = std::move(seedFromClock);
    else if (ownDraws)
        reseed = [] {};
    else
        reseed = [this] { defaultRandom.seed(static_cast<std::uint32_t>(std::time(nullptr))); };
}

void GameContext::SetTickClock(std::function<std::uint32_t()> clock)
{
    if (clock) {
        tick = std::move(clock);
        return;
    }
    tick = [] {
        const auto now = std::chrono::steady_clock::now().time_since_epoch();
        return static_cast<std::uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
    };
}

void GameContext::LogLastAction(bool byComputer, int value, int millis)
{
    if (byComputer)
        NoteDealColour();   // the computer's actions never change the colours
    const StackEntry& e = position->m_stack.Last();
    LoggedAction action;
    action.kind = e.isMove == 1 ? LoggedAction::Move : LoggedAction::Flip;
    action.fromCol = e.fromCol;
    action.fromRow = e.fromRow;
    if (e.isMove == 1) {
        action.toCol = e.toCol;
        action.toRow = e.toRow;
        action.piece = e.piece;
        action.captured = e.captured;
    } else {
        // A flip's piece is read from the board, so log it before that square changes again.
        action.piece = state.board[e.fromRow][e.fromCol].piece;
    }
    action.byComputer = byComputer;
    action.ringSide = e.side;
    action.value = value;
    action.millis = millis;
    log.Add(action);
}

void GameContext::ShowThinkingTime(std::uint32_t start, std::uint32_t& shownStep)
{
    // Unsigned subtraction survives the clock's wrap: from 0xFFFFFF00 to 0x100 is 512 ms.
    const std::uint32_t ms = tick() - start;
    const std::uint32_t step = ms / 500;
    if (step == 0 || step == shownStep)
        return;
    shownStep = step;
    // Rounds to the nearest second: step 3, reached at 1500 ms, shows 2.
    SetText(ViewText::Stats, gametext::ThinkingTimeText(static_cast<int>((ms + 500) / 1000), state.timeLimit));
}

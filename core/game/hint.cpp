// The player's hint: the thinker's suggestion, the watch on the limit, and
// the mark shown on the window thread.
#include "game/hint.h"

#include "play/chanceturn.h"
#include "records/gamerecord.h"

#include "play/timedturn.h"

#include <algorithm>
#include <string>

using namespace gametext;

// Runs one hint from request to mark. Start copies the board and limits into m_turn, then Run
// searches on the worker, or inline when m_synchronous is set, while Watch waits on a thread of
// its own and stops the thinker at the limit. m_done, guarded by m_mutex and signalled through
// m_changed, tells the watch that it may end. Finish publishes the outcome after Join; Reset and
// Shutdown break off a running hint with Halt before they join.
void CHint::Start(int engineIndex, int hashMiB)
{
    GameState& s = m_game.state;
    const bool againstComputer = s.mode == HumanVsComputer || s.mode == Melee;
    if (!againstComputer || s.demoOn || s.celebrating || !s.humanToMove || m_game.flight.Active() || !m_game.thinker) {
        m_game.SetText(ViewText::Stats, Tr(HintRefused));
        return;
    }
    // An earlier run has to be over before the fields below change, because its threads read them
    // without a lock.
    Join();
    m_board = s.board;   // a lifted piece stands on its square
    m_turn = GameTurn{};
    m_turn.board = &m_board;
    m_turn.humanSide = 1 - s.humanSide;   // the hint plays for the player
    m_turn.difficulty = s.difficulty;
    m_turn.baseDepth = s.baseDepth;
    m_turn.timeLimit = std::max(0, s.timeLimit);
    m_turn.tick = m_game.tick;
    m_turn.hook = m_hook;
    m_turn.earlier = QuietBoardsBefore(m_game.log);
    m_turn.drawPlies = m_game.drawRules.noProgressPlies;
    m_turn.repetition = m_game.drawRules.repetition;
    m_engineIndex = engineIndex;
    m_hashMiB = hashMiB;
    m_limitMs = static_cast<unsigned>(m_turn.timeLimit) * 1000u;
    m_t0 = m_game.tick();
    m_turn.t0 = m_t0;
    // Has to come before the watch and the search start: a stop left over would end the new
    // search, and clearing later could wipe out a new stop.
    m_game.thinker->ClearStop();
    {
        std::lock_guard lock(m_mutex);
        m_done = false;
    }

    s.computerThinking = true;
    m_game.hint = HintMark{};
    m_running = true;
    m_shownStep = 0;
    if (m_limitMs > 0)
        m_watch = std::thread([this] { Watch(); });
    if (m_synchronous) {
        const HintOutcome found = Run();
        Join();
        Finish(found);
        return;
    }
    m_worker.Run<HintOutcome>([this] { return Run(); }, [this](const HintOutcome& found) {
        Join();
        Finish(found);
    });
}

HintOutcome CHint::Run()
{
    // The search runs without the lock, so that Halt and Watch can take it meanwhile.
    const HintOutcome found = m_game.thinker->Suggest(m_turn, m_engineIndex, m_hashMiB);
    std::lock_guard lock(m_mutex);
    m_done = true;
    m_changed.notify_all();
    return found;
}

void CHint::Halt()
{
    m_game.thinker->Stop();
    std::lock_guard lock(m_mutex);
    m_done = true;
    m_changed.notify_all();
}

void CHint::Watch()
{
    std::unique_lock lock(m_mutex);
    if (WatchLimit(lock, m_changed, [this] { return m_done; }, m_turn.tick, m_t0, m_limitMs)) {
        lock.unlock();
        m_game.thinker->Stop();
    }
}

void CHint::Join()
{
    m_worker.Join();
    // There is no watch thread when the limit is 0. Otherwise m_done wakes it, so the join need
    // not wait for the limit.
    if (m_watch.joinable()) {
        {
            std::lock_guard lock(m_mutex);
            m_done = true;
            m_changed.notify_all();
        }
        m_watch.join();
    }
}

void CHint::Finish(const HintOutcome& found)
{
    m_running = false;
    m_game.state.computerThinking = false;
    m_game.hint = found.mark;
    std::string text;
    // Tested first: without a finished depth, the mark is not looked at for the text.
    if (found.shownBaseDepth == 0)
        text = Tr(HintTimedOut);
    else if (found.mark.to == NoSquare)
        text = Tr(HintNoAction);
    else
        text = HintText(found.mark.from, found.mark.to, found.mark.value, found.cut ? found.shownBaseDepth : 0);
    m_game.SetText(ViewText::Stats, text);
    m_game.view.Repaint();
}

void CHint::ShowThinkingTime()
{
    if (m_running)
        m_game.ShowThinkingTime(m_t0, m_shownStep);
}

void CHint::Reset()
{
    // Finish is not called on this path, so the flags it would clear are cleared here.
    if (m_running) {
        Halt();
        Join();
        m_worker.Drop();
        m_running = false;
        m_game.state.computerThinking = false;
    }
    m_game.hint = HintMark{};
}

void CHint::Shutdown()
{
    // Join follows even when no hint is running, since destroying a std::thread that is still
    // joinable ends the program.
    if (m_running)
        Halt();
    Join();
    m_worker.Close();
    m_running = false;
}

// The player's hint: passes on engines of its own, the watch on the limit,
// and the mark shown on the window thread.
#include "hint.h"

#include "chanceturn.h"
#include "gamerecord.h"

#include "../search/enginefactory.h"

#include <algorithm>
#include <chrono>
#include <string>

using namespace gametext;

namespace {

// How often the watch looks at the tick clock.
constexpr auto WatchPeriod = std::chrono::milliseconds(5);

}  // namespace

struct CHint::PassObjects {
    std::unique_ptr<CSearchEngine> engine;
    CPosition position;
    CEvaluate evaluator;
};

void CHint::Start(int engineIndex, int hashMiB)
{
    GameState& s = m_game.state;
    const bool againstComputer = s.mode == HumanVsComputer || s.mode == Melee;
    if (!againstComputer || s.demoOn || s.celebrating || !s.humanToMove || m_game.flight.Active() || !m_game.engine) {
        m_game.SetText(ViewText::Stats, Tr(HintRefused));
        return;
    }
    Join();
    m_setup = Setup{};
    m_setup.board = s.board;   // a lifted piece stands on its square
    m_setup.player = s.humanSide;
    m_setup.difficulty = s.difficulty;
    m_setup.baseDepth = s.baseDepth;
    m_setup.rules = s.rules;
    m_setup.limitMs = static_cast<unsigned>(std::max(0, s.timeLimit)) * 1000u;
    m_setup.tick = m_game.tick;
    m_setup.t0 = m_game.tick();
    m_setup.hook = m_hook;
    const std::string name(EngineNameOf(*m_game.engine));
    if (AsChanceEngine(m_game.engine.get())) {
        m_setup.chance = true;
        m_setup.thinkMs = ChanceThinkMs(s.difficulty, s.timeLimit);
        m_setup.draws = m_game.drawRules;
        m_setup.earlier = QuietBoardsBefore(m_game.log);
        // A smaller table than the game's: both are in memory at once.
        const auto mib = static_cast<std::size_t>(std::clamp(hashMiB, 1, 16));
        m_setup.makeEngine = [mib] {
            auto engine = std::make_unique<CChanceEngine>();
            engine->SetHashMiB(mib);
            return std::unique_ptr<CSearchEngine>(std::move(engine));
        };
    } else if (!name.empty())
        m_setup.makeEngine = [name] { return CreateEngineByName(name); };
    else
        m_setup.makeEngine = [engineIndex] {
            CSearchEngine* engine = CreateEngineByIndex(std::clamp(engineIndex, 0, 5));
            return std::unique_ptr<CSearchEngine>(engine);
        };
    {
        std::lock_guard lock(m_mutex);
        m_halted = false;
        m_done = false;
        m_current = nullptr;
    }

    s.computerThinking = true;
    m_game.hint = HintMark{};
    m_running = true;
    m_shownStep = 0;
    if (m_setup.limitMs > 0)
        m_watch = std::thread([this] { Watch(); });
    if (m_synchronous) {
        const HintOutcome found = Run();
        Join();
        Finish(found);
        return;
    }
    const std::uint64_t serial = m_serial;
    const std::weak_ptr<int> alive = m_alive;
    m_worker = std::thread([this, serial, alive] {
        const HintOutcome found = Run();
        m_game.view.PostToWindowThread([this, found, serial, alive] {
            if (alive.expired() || serial != m_serial)
                return;
            Join();
            Finish(found);
        });
    });
}

HintOutcome CHint::Run()
{
    HintOutcome found;
    if (m_setup.chance) {
        int depth = 0;
        if (RunChancePass(found.mark, depth))
            found.shownBaseDepth = std::max(1, depth);
        else
            found.cut = true;
        std::lock_guard lock(m_mutex);
        m_done = true;
        m_changed.notify_all();
        return found;
    }
    // Under a limit the cheaper passes come first, each only once.
    const int base = m_setup.baseDepth;
    int depths[3] = {std::max(1, base - 4), std::max(1, base - 2), base};
    int levels[3] = {0, std::max(0, m_setup.difficulty - 1), m_setup.difficulty};
    const int first = m_setup.limitMs == 0 ? 2 : 0;
    for (int i = first; i < 3; ++i) {
        if (i < 2 && (depths[i] >= base || (i == 1 && depths[1] == depths[0])))
            continue;
        HintMark mark;
        if (!RunPass(i == 2 ? 0 : i + 1, depths[i], levels[i], mark)) {
            found.cut = true;
            break;
        }
        found.mark = mark;
        found.shownBaseDepth = depths[i];
    }
    std::lock_guard lock(m_mutex);
    m_done = true;
    m_changed.notify_all();
    return found;
}

std::unique_ptr<CHint::PassObjects> CHint::Enter()
{
    auto objects = std::make_unique<PassObjects>();
    objects->engine = m_setup.makeEngine();
    RebuildPieceListsFrom(m_setup.board, objects->position);
    objects->engine->SetPosition(&objects->position);
    objects->engine->SetEvaluator(&objects->evaluator);
    objects->engine->SetRules(m_setup.rules);
    objects->evaluator.SetRules(m_setup.rules);
    std::lock_guard lock(m_mutex);
    if (m_halted)
        return nullptr;
    m_current = objects->engine.get();
    return objects;
}

void CHint::Leave()
{
    std::lock_guard lock(m_mutex);
    m_current = nullptr;
}

bool CHint::RunPass(int pass, int baseDepth, int level, HintMark& mark)
{
    MoveRecord best;
    {
        const std::unique_ptr<PassObjects> objects = Enter();
        if (!objects)
            return false;
        CSearchEngine& engine = *objects->engine;
        engine.ApplyDepthRule(baseDepth);
        engine.SetOppSide(1 - m_setup.player);
        engine.m_rootDepth = engine.m_fullDepth;
        if (m_setup.hook)
            m_setup.hook(TurnPoint::HintSearch, pass, engine);
        Board board = m_setup.board;
        engine.SearchBestMove(board, false);
        best = engine.m_bestMove;
        const bool stopped = engine.StopRequested();
        Leave();
        if (stopped)
            return false;
    }   // the search engine goes before the flip chooser's comes
    if (best.value != NoMoveValue && best.piece != FlipMark) {
        mark.from = best.fromRow * BoardCols + best.fromCol;
        mark.to = best.toRow * BoardCols + best.toCol;
        mark.value = best.value;
        return true;
    }
    return PlaceFlip(pass, level, mark);
}

bool CHint::RunChancePass(HintMark& mark, int& depth)
{
    const std::unique_ptr<PassObjects> objects = Enter();
    if (!objects)
        return false;
    CChanceEngine& engine = *AsChanceEngine(objects->engine.get());
    PrepareChanceSearch(engine, m_setup.earlier, m_setup.draws, m_setup.thinkMs, 1 - m_setup.player);
    if (m_setup.hook)
        m_setup.hook(TurnPoint::HintSearch, 0, engine);
    Board board = m_setup.board;
    // Stopped by the limit's watch, it still has its best action so far.
    engine.SearchBestMove(board, false);
    Leave();
    const MoveRecord best = engine.m_bestMove;
    depth = engine.LastResult().depth;
    if (best.value == NoMoveValue)
        return true;   // nothing to do: no suggestion
    if (best.piece != FlipMark)
        mark.from = best.fromRow * BoardCols + best.fromCol;
    mark.to = best.toRow * BoardCols + best.toCol;
    mark.value = best.value;
    return true;
}

bool CHint::PlaceFlip(int pass, int level, HintMark& mark)
{
    const std::unique_ptr<PassObjects> objects = Enter();
    if (!objects)
        return false;
    CSearchEngine& engine = *objects->engine;
    if (m_setup.hook)
        m_setup.hook(TurnPoint::HintFlips, pass, engine);
    engine.PrepareFlips(m_setup.board, 1 - m_setup.player, level);
    const bool stopped = engine.StopRequested();
    Leave();
    if (stopped)
        return false;
    Board board = m_setup.board;
    if (!engine.TakeSafeFlip(board) && !engine.TakeDangerousFlip(board))
        return true;   // nothing to flip either: no suggestion
    const CFlipChooser& flips = engine.m_flips;
    const StackEntry& taken = objects->position.m_stack.Last();   // the flip just taken
    mark.to = taken.fromRow * BoardCols + taken.fromCol;
    mark.value = flips.m_safeCount > 0
        ? FlipValueAt(flips.m_safeFlips, flips.m_safeCount, taken.fromCol, taken.fromRow)
        : FlipValueAt(flips.m_dangerousFlips, flips.m_dangerousCount, taken.fromCol, taken.fromRow);
    return true;
}

void CHint::HaltLocked()
{
    m_halted = true;
    if (m_current)
        m_current->RequestStop();
}

void CHint::Halt()
{
    std::lock_guard lock(m_mutex);
    HaltLocked();
    m_changed.notify_all();
}

void CHint::Watch()
{
    std::unique_lock lock(m_mutex);
    while (!m_done && !m_halted) {
        if (m_setup.tick() - m_setup.t0 >= m_setup.limitMs) {
            HaltLocked();
            return;
        }
        m_changed.wait_for(lock, WatchPeriod);
    }
}

void CHint::Join()
{
    if (m_worker.joinable())
        m_worker.join();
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
        m_game.ShowThinkingTime(m_setup.t0, m_shownStep);
}

void CHint::Reset()
{
    if (m_running) {
        Halt();
        Join();
        ++m_serial;
        m_running = false;
        m_game.state.computerThinking = false;
    }
    m_game.hint = HintMark{};
}

void CHint::Shutdown()
{
    Halt();
    Join();
    m_running = false;
    m_alive = std::make_shared<int>(0);
    ++m_serial;
}

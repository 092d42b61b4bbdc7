// The fallback passes beside the exact search, and the watch on the limit.
#include "play/timedturn.h"

#include "play/searchthinker.h"

#include "search/enginefactory.h"

#include <algorithm>
#include <chrono>

namespace {

// How often the watch looks at the tick clock.
constexpr auto WatchPeriod = std::chrono::milliseconds(5);

}  // namespace

std::unique_ptr<CTimedTurn> CTimedTurn::Begin(CSearchEngine& exact, const CPosition& position,
    const TimedTurnSetup& setup)
{
    std::unique_ptr<CSearchEngine> fallback = CreateEngineByName(EngineNameOf(exact));
    if (!fallback)
        return nullptr;
    // Plain new, because the constructor is private and std::make_unique could not call it.
    return std::unique_ptr<CTimedTurn>(new CTimedTurn(exact, std::move(fallback), position, setup));
}

CTimedTurn::CTimedTurn(CSearchEngine& exact, std::unique_ptr<CSearchEngine> fallback,
    const CPosition& position, const TimedTurnSetup& setup)
    : m_exact(exact)
    , m_engine(std::move(fallback))
    , m_setup(setup)
{
    position.m_blackDown.CopyTo(m_position->m_blackDown);
    position.m_whiteDown.CopyTo(m_position->m_whiteDown);
    position.m_blackUp.CopyTo(m_position->m_blackUp);
    position.m_whiteUp.CopyTo(m_position->m_whiteUp);
    // The setup still points at the caller's board, so the board is copied and the pointer turned
    // to the copy. The passes then read nothing the caller may change during the turn.
    CopyBoard(m_board, *setup.board);
    m_setup.board = &m_board;
    m_engine->SetPosition(m_position.get());
    m_engine->SetEvaluator(m_evaluator.get());
    // The fallback plays by the exact engine's rules.
    m_engine->SetRules(exact.Rules());
    m_evaluator->SetRules(exact.Rules());
    // The threads start last: both use the members set above from their first step.
    m_passThread = std::thread([this] { RunPasses(); });
    m_watchThread = std::thread([this] { Watch(); });
}

CTimedTurn::~CTimedTurn() { Stop(); }

// Called on the pass thread without m_mutex held, so a slow hook does not block the watch or
// ExactDone.
void CTimedTurn::Hook(TurnPoint point, int pass)
{
    if (m_setup.hook)
        m_setup.hook(point, pass, *m_engine);
}

void CTimedTurn::RunPasses()
{
    const int base = m_setup.baseDepth;
    // The first pass is cheap and sure to finish; the second is closer to
    // the exact search.
    if (!RunPass(1, std::max(1, base - 4), 0))
        return;
    // With a base depth of 6 and difficulty 2, the passes run at depth 2, level 0, then depth 4,
    // level 1. With a base of 3 both depths are held at 1.
    RunPass(2, std::max(1, base - 2), std::max(0, m_setup.difficulty - 1));
}

bool CTimedTurn::RunPass(int pass, int baseDepth, int level)
{
    FallbackPass found;
    if (!SearchPass(*m_engine, *m_evaluator, m_board, m_setup.humanSide, baseDepth, level, found,
            [&](bool flips) { Hook(flips ? TurnPoint::FallbackFlips : TurnPoint::FallbackSearch, pass); }))
        return false;

    {
        std::lock_guard lock(m_mutex);
        // The pass is stored before its number is published, both under the mutex, so whoever sees
        // m_finished as 1 finds slot 0 filled.
        m_passes[pass - 1] = found;
        m_finished = pass;
        m_changed.notify_all();
    }
    Hook(TurnPoint::FallbackDone, pass);
    return true;
}

bool WatchLimit(std::unique_lock<std::mutex>& lock, std::condition_variable& changed, const std::function<bool()>& over,
    const std::function<std::uint32_t()>& tick, std::uint32_t t0, unsigned limitMs)
{
    while (!over()) {
        // Unsigned subtraction survives the clock's wrap: t0 0xFFFFFFF0 and tick 0x10 give 32 ms.
        if (tick() - t0 >= limitMs)
            return true;
        // The wait releases the lock, which lets ExactDone and Stop set their flags and wake it
        // early.
        changed.wait_for(lock, WatchPeriod);
    }
    return false;
}

void CTimedTurn::Watch()
{
    std::unique_lock lock(m_mutex);
    if (WatchLimit(lock, m_changed, [this] { return m_exactDone || m_stopping; }, m_setup.tick, m_setup.t0,
            m_setup.limitMs)) {
        // The lock is still held from the check of m_exactDone, so ExactDone either comes first
        // and prevents the cut, or finds m_cut set.
        m_cut = true;
        m_exact.RequestStop();
    }
}

bool CTimedTurn::ExactDone()
{
    bool cut;
    {
        std::lock_guard lock(m_mutex);
        m_exactDone = true;
        cut = m_cut;
        m_changed.notify_all();
    }
    // After a cut the passes go on, since TakeDeepest may still need the first one. Stop takes
    // m_mutex itself, hence the call outside the lock.
    if (!cut)
        Stop();
    return cut;
}

// The result points into this object and lives no longer than it does.
const FallbackPass* CTimedTurn::TakeDeepest()
{
    {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [this] { return m_finished > 0 || m_stopping; });
    }
    Stop();
    // The threads have ended: m_finished no longer changes.
    return m_finished > 0 ? &m_passes[m_finished - 1] : nullptr;
}

void CTimedTurn::Stop()
{
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
        m_engine->RequestStop();
        m_changed.notify_all();
    }
    // A mutex of its own for joining: the threads need m_mutex to end, so holding that one here
    // would deadlock. A second caller waits until the first has joined, then finds nothing
    // joinable.
    std::lock_guard join(m_joinMutex);
    if (m_passThread.joinable())
        m_passThread.join();
    if (m_watchThread.joinable())
        m_watchThread.join();
}

void CTimedTurn::CopyListsTo(const FallbackPass& pass, CPosition& position)
{
    pass.blackDown.CopyTo(position.m_blackDown);
    pass.whiteDown.CopyTo(position.m_whiteDown);
    pass.blackUp.CopyTo(position.m_blackUp);
    pass.whiteUp.CopyTo(position.m_whiteUp);
}

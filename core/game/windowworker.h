#pragma once
// CWindowWorker: one job at a time on a worker thread, its result landing
// on the window thread through CGameView::PostToWindowThread. A result is
// dropped when Drop came since the job began (a new game, a reset) or the
// owner has gone (Close, or the worker's end).

#include "game/gameview.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <thread>
#include <utility>

class CWindowWorker {
public:
    explicit CWindowWorker(CGameView& view) : m_view(view) {}
    ~CWindowWorker() { Close(); }
    CWindowWorker(const CWindowWorker&) = delete;
    CWindowWorker& operator=(const CWindowWorker&) = delete;

    // Runs work on a new thread (after joining the last one); land gets its
    // result on the window thread, once the thread has been joined.
    template <typename Result>
    void Run(std::function<Result()> work, std::function<void(const Result&)> land)
    {
        Join();
        const std::uint64_t serial = m_serial;
        const std::weak_ptr<int> alive = m_alive;
        m_thread = std::thread([this, work = std::move(work), land = std::move(land), serial, alive] {
            const Result result = work();
            m_view.PostToWindowThread([this, land, result, serial, alive] {
                if (alive.expired() || serial != m_serial)
                    return;
                Join();
                land(result);
            });
        });
    }
    bool Running() const { return m_thread.joinable(); }
    // Joins a running worker; its posted result still waits to be run.
    void Join()
    {
        if (m_thread.joinable())
            m_thread.join();
    }
    // A result still waiting is dropped.
    void Drop() { ++m_serial; }
    // Joins the worker and drops anything it posted, now and before.
    void Close()
    {
        Join();
        m_alive = std::make_shared<int>(0);
        ++m_serial;
    }

private:
    CGameView& m_view;
    std::thread m_thread;
    std::uint64_t m_serial = 0;
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);
};

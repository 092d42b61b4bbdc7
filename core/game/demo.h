#pragma once
// CDemoTimer: the demo's switch and its two-second beat. While on, every
// tick at least 2000 ms after the last swap (on a 32-bit millisecond clock
// that may wrap) hands the side to move to the computer.

#include <cstdint>

class CDemoTimer {
public:
    bool On() const { return m_on; }
    // The beat starts now.
    void Start(std::uint32_t now)
    {
        m_on = true;
        m_lastSwap = now;
    }
    void Stop() { m_on = false; }
    // True, and the beat restarts, when the beat is due (ask only while on).
    bool Due(std::uint32_t now);

private:
    bool m_on = false;
    std::uint32_t m_lastSwap = 0;
};

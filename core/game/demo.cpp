// The demo's two-second beat.
#include "game/demo.h"

bool CDemoTimer::Due(std::uint32_t now)
{
    // Unsigned subtraction survives the wrap: 0xFFFFFF00 to 0x700 gives 2048.
    if (!m_on || static_cast<std::uint32_t>(now - m_lastSwap) < 2000)
        return false;
    m_lastSwap = now;
    return true;
}

// Keeping the settings dialog's values in range.
#include "records/gamesettings.h"

#include <algorithm>
#include <iterator>

// Works in place and refuses nothing: a depth of 15 becomes 10, while 50 draw plies, not being
// among DrawPlyChoices, become 0 rather than the nearest choice.
void ClampSettings(GameSettingsValues& s)
{
    s.m_searchDepth = std::clamp(s.m_searchDepth, 1, 10);
    s.m_engineIndex = std::clamp(s.m_engineIndex, 0, 6);
    s.m_hashMiB = std::clamp(s.m_hashMiB, GameSettingsValues::MinHashMiB, GameSettingsValues::MaxHashMiB);
    s.m_gameMode = std::clamp(s.m_gameMode, 0, 2);
    if (std::find(std::begin(DrawPlyChoices), std::end(DrawPlyChoices), s.m_drawPlies) == std::end(DrawPlyChoices))
        s.m_drawPlies = 0;
    // A value cast from a number outside the enum ends up as Duvora here.
    if (s.m_rules != RuleSet::Tcga)
        s.m_rules = RuleSet::Duvora;
}

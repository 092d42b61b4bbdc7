#pragma once
// The rule set a game is played under, chosen once per game: this game's own
// rules (the default) or the Taiwan tournament rules. Tables of steps,
// captures and evaluation relations are built from this value; nothing else
// asks which rule set is in force.

#include <cstdint>
#include <optional>
#include <string_view>

enum class RuleSet : std::uint8_t { Duvora = 0, Tcga = 1 };

// "duvora" or "tcga", as files, the command line and the protocol spell it.
constexpr std::string_view RuleSetName(RuleSet rules) { return rules == RuleSet::Tcga ? "tcga" : "duvora"; }

constexpr std::optional<RuleSet> ParseRuleSet(std::string_view name)
{
    if (name == "duvora")
        return RuleSet::Duvora;
    if (name == "tcga")
        return RuleSet::Tcga;
    return std::nullopt;
}

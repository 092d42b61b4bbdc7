#pragma once
// The rules of one rule set as data: how each kind moves, which kinds it
// may take, and the game-level rules that differ. Reach, generation, the
// legality test, the evaluation's relations and the game's end test read
// one of these values, picked once per game by RulesOf; nothing else asks
// which rule set is in force.

#include "rules/ruleset.h"
#include "rules/types.h"

#include <cstdint>

// How a kind moves. The Canon's jump: it steps to an empty neighbour and
// takes the second piece along a row or column.
enum class Motion : std::uint8_t { Step, DiagonalStep, Slide, Jump };

struct RuleTables {
    RuleSet set;
    Motion motion[8];                 // by kind; index 0 unused
    std::uint8_t captureRights[8];    // by kind: bit (target kind - 1) set when it may be taken
    // The first flip by either player gives the flipper the colour of the
    // piece (otherwise only the human's first flip decides the colours).
    bool anyFirstFlipChoosesColour;
    // A side to move with no legal action has lost, whoever plays it
    // (otherwise only the computer loses so).
    bool noActionLoses;
    // Derived from the capture rights (MakeRules): the enemy kinds a kind
    // may not take, as the same bits, and whether they are fewer to name by
    // the kinds it may take (the reach then takes the complement).
    std::uint8_t untakeable[8];
    bool untakeableByRights[8];

    constexpr std::uint8_t Untakeable(int kind) const { return untakeable[kind]; }
    constexpr bool CarSlides() const { return motion[CarKind] == Motion::Slide; }
};

namespace ruletables_detail {

constexpr int Bits(unsigned v)
{
    int n = 0;
    for (; v != 0; v &= v - 1)
        ++n;
    return n;
}

constexpr RuleTables MakeRules(RuleTables t)
{
    for (int kind = 0; kind < 8; ++kind) {
        t.untakeable[kind] = static_cast<std::uint8_t>(~t.captureRights[kind] & 0x7F);
        t.untakeableByRights[kind] = Bits(t.captureRights[kind]) < Bits(t.untakeable[kind]);
    }
    return t;
}

} // namespace ruletables_detail

inline constexpr RuleTables DuvoraRules = ruletables_detail::MakeRules({
    RuleSet::Duvora,
    {Motion::Step, Motion::Step, Motion::Step, Motion::Step, Motion::DiagonalStep, Motion::Slide, Motion::Jump,
     Motion::Step},
    {
        0x7F,  // not a piece: never asked
        0x3F,  // King: all but the Pawn
        0x7E,  // Bishop: all but the King
        0x7C,  // Elephant: neither King nor Bishop
        0x7F,  // Horse
        0x7F,  // Car
        0x7F,  // Canon (through its jump only)
        0x41,  // Pawn: King and Pawn
    },
    false,
    false,
    {},
    {},
});

// Rank King > Bishop > Elephant > Car > Horse > Canon > Pawn: a piece takes
// equal or lower rank, but the King not the Pawn, and the Pawn the King.
inline constexpr RuleTables TcgaRules = ruletables_detail::MakeRules({
    RuleSet::Tcga,
    {Motion::Step, Motion::Step, Motion::Step, Motion::Step, Motion::Step, Motion::Step, Motion::Jump, Motion::Step},
    {
        0x7F,  // not a piece: never asked
        0x3F,  // King: all but the Pawn
        0x7E,  // Bishop: all but the King
        0x7C,  // Elephant: neither King nor Bishop
        0x68,  // Horse: Horse, Canon, Pawn
        0x78,  // Car: Horse, Car, Canon, Pawn
        0x7F,  // Canon (through its jump only)
        0x41,  // Pawn: King and Pawn
    },
    true,
    true,
    {},
    {},
});

constexpr const RuleTables& RulesOf(RuleSet set) { return set == RuleSet::Tcga ? TcgaRules : DuvoraRules; }

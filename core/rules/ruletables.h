#pragma once
// The rules of one rule set as data: how each kind moves, which kinds it
// may take, and the game-level rules that differ. Reach, generation, the
// legality test, the evaluation's relations and the game's end test read
// one of these values, picked once per game by RulesOf; nothing else asks
// which rule set is in force.

#include "ruleset.h"
#include "types.h"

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

    // Kinds of the enemy this kind may not take, as the same bits.
    constexpr std::uint8_t Untakeable(int kind) const { return static_cast<std::uint8_t>(~captureRights[kind] & 0x7F); }
    constexpr bool CarSlides() const { return motion[CarKind] == Motion::Slide; }
};

inline constexpr RuleTables DuvoraRules = {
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
};

// Rank King > Bishop > Elephant > Car > Horse > Canon > Pawn: a piece takes
// equal or lower rank, but the King not the Pawn, and the Pawn the King.
inline constexpr RuleTables TcgaRules = {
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
};

constexpr const RuleTables& RulesOf(RuleSet set) { return set == RuleSet::Tcga ? TcgaRules : DuvoraRules; }

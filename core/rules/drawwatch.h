#pragma once
// CDrawWatch: the draw rules of a game in progress. It keeps, for every
// action since the deal, the position after it (every square's piece and
// cover and the side to move) and the number of plies since the last flip or
// capture, so that take-backs rewind it exactly. A game is drawn after a set
// number of plies without a flip or a capture, or when the same position
// stands for the third time.

#include "rules/types.h"

#include <array>
#include <cstdint>
#include <vector>

// The draw settings: noProgressPlies 0 turns the ply rule off.
struct DrawRules {
    int noProgressPlies = 60;
    bool repetition = true;
};

enum class DrawVerdict { None, NoProgress, Repetition };

class CDrawWatch {
public:
    // A new game on this board with this side to move.
    void Reset(const Board& board, Side toMove);
    // Records an action that left board with toMove to move; progress says it
    // flipped or captured. Returns whether the game is now drawn.
    DrawVerdict Record(const Board& board, Side toMove, bool progress, const DrawRules& rules);
    // Forgets the last count actions (a take-back).
    void TakeBack(int count);
    // Plies since the last flip or capture.
    int QuietPlies() const { return m_entries.back().quietPlies; }
    // Plies left before the ply rule draws the game; -1 when it is off.
    int PliesLeft(const DrawRules& rules) const;

private:
    using Key = std::array<std::uint8_t, BoardRows * BoardCols + 1>;
    struct Entry {
        Key key{};
        int quietPlies = 0;
    };
    static Key KeyOf(const Board& board, Side toMove);

    std::vector<Entry> m_entries{Entry{}};   // the start, then one per action
};

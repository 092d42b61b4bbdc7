#pragma once
// Boards written in the board notation (rules/boardnotation.h) for tests:
// "r P . . . . . ." (+ three more rows) puts a Black Car on (col 0, row 0)
// and a White Pawn beside it.

#include "rules/boardnotation.h"
#include "rules/movegenerator.h"
#include "rules/position.h"
#include "rules/types.h"

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

namespace testutil {

// Throws std::invalid_argument on a malformed text.
inline void ParseBoard(const std::string& text, Board& board)
{
    std::string error;
    if (!ParseBoardText(text, board, &error))
        throw std::invalid_argument(error);
}

// Board is a C array; this wrapper lets tests return and compare boards.
struct TextBoard {
    Board cells{};
    explicit TextBoard(const std::string& text) { ParseBoard(text, cells); }
    TextBoard() = default;
    bool operator==(const TextBoard& o) const
    {
        for (int r = 0; r < BoardRows; ++r)
            for (int c = 0; c < BoardCols; ++c)
                if (!(cells[r][c] == o.cells[r][c]))
                    return false;
        return true;
    }
};

inline std::string BoardToText(const Board& board) { return BoardText(board); }

// Fills the position's four lists from the board the way a new game does:
// row by row, column by column, by side and cover.
inline void FillLists(CPosition& position, const Board& board)
{
    const CStack stack = position.m_stack;
    position.RebuildPieceLists(board);
    position.m_stack = stack;
}

// The codes of a list, sorted: compares lists as multisets.
inline std::vector<int> Sorted(const CLList& list)
{
    std::vector<int> v(list.m_pieces, list.m_pieces + list.Count());
    std::sort(v.begin(), v.end());
    return v;
}

} // namespace testutil

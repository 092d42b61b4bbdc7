#pragma once
// Boards written in the board notation (rules/boardnotation.h) for tests:
// "r P . . . . . ." (+ three more rows) puts a Black Car on (col 0, row 0)
// and a White Pawn beside it.

#include "rules/boardnotation.h"
#include "rules/movegenerator.h"
#include "rules/position.h"
#include "rules/types.h"

#include <algorithm>
#include <random>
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

// Deals a random subset of the 32 pieces, some face down.
inline TextBoard RandomBoard(std::mt19937& rng)
{
    std::vector<int> pieces;
    for (int kind = 1; kind <= 7; ++kind)
        for (int i = 0; i < PiecesInOneSet[kind]; ++i) {
            pieces.push_back(kind);
            pieces.push_back(kind + 7);
        }
    std::shuffle(pieces.begin(), pieces.end(), rng);
    const int keep = std::uniform_int_distribution<int>(2, 32)(rng);
    const int downPercent = std::uniform_int_distribution<int>(0, 60)(rng);
    std::vector<int> squares(32);
    for (int i = 0; i < 32; ++i)
        squares[static_cast<std::size_t>(i)] = i;
    std::shuffle(squares.begin(), squares.end(), rng);
    TextBoard b;
    for (int i = 0; i < keep; ++i) {
        const int sq = squares[static_cast<std::size_t>(i)];
        BoardCell& cell = b.cells[sq / 8][sq % 8];
        cell.piece = static_cast<std::uint8_t>(pieces[static_cast<std::size_t>(i)]);
        cell.cover = std::uniform_int_distribution<int>(0, 99)(rng) < downPercent ? FaceDown : FaceUp;
    }
    return b;
}

} // namespace testutil

#pragma once
// Boards written as compact text for tests. 32 whitespace-separated tokens,
// row 0 first, columns 0..7 within a row:
//   .        empty square
//   k b e h c n p   Black King, Bishop, Elephant, Horse, Car, Canon, Pawn
//   K B E H C N P   the same for White
//   a piece letter followed by ? is face down, by ^ is lifted.
// Example: "c P . . . . . ."  (+ three more rows) puts a Black Car on
// (col 0, row 0) and a White Pawn beside it.

#include "rules/movegenerator.h"
#include "rules/position.h"
#include "rules/types.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace testutil {

inline int CodeOfLetter(char ch)
{
    static const char* letters = "kbehcnp";
    const char* at = std::strchr(letters, std::tolower(static_cast<unsigned char>(ch)));
    if (at == nullptr || ch == '\0')
        throw std::invalid_argument(std::string("unknown piece letter ") + ch);
    const int kind = static_cast<int>(at - letters) + 1;
    return std::isupper(static_cast<unsigned char>(ch)) ? kind + 7 : kind;
}

inline char LetterOfCode(int code)
{
    static const char* letters = "kbehcnp";
    if (code < 1 || code > 14)
        return '.';
    const char ch = letters[PieceKind(code) - 1];
    return code > 7 ? static_cast<char>(std::toupper(ch)) : ch;
}

// Throws std::invalid_argument on a malformed text.
inline void ParseBoard(const std::string& text, Board& board)
{
    std::istringstream in(text);
    std::vector<std::string> tokens;
    for (std::string t; in >> t;)
        tokens.push_back(t);
    if (tokens.size() != 32)
        throw std::invalid_argument("a board needs 32 squares, got " + std::to_string(tokens.size()));
    for (int i = 0; i < 32; ++i) {
        const std::string& t = tokens[static_cast<std::size_t>(i)];
        BoardCell& cell = board[i / 8][i % 8];
        cell = BoardCell{};
        if (t == ".")
            continue;
        cell.piece = static_cast<std::uint8_t>(CodeOfLetter(t[0]));
        if (t.size() == 2 && t[1] == '?')
            cell.cover = FaceDown;
        else if (t.size() == 2 && t[1] == '^')
            cell.cover = Lifted;
        else if (t.size() != 1)
            throw std::invalid_argument("bad square token " + t);
    }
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

inline std::string BoardToText(const Board& board)
{
    std::string s;
    for (int r = 0; r < BoardRows; ++r) {
        for (int c = 0; c < BoardCols; ++c) {
            const BoardCell& cell = board[r][c];
            s += LetterOfCode(cell.piece);
            if (cell.piece != 0 && cell.cover == FaceDown)
                s += '?';
            else if (cell.piece != 0 && cell.cover == Lifted)
                s += '^';
            s += c == 7 ? '\n' : ' ';
        }
    }
    return s;
}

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

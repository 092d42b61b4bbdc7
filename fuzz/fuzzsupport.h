#pragma once
// Helpers shared by the fuzz targets: a private scratch folder, writing an
// input to a file there, and a check that aborts (so libFuzzer keeps the
// input) with a readable reason.

#include "rules/movegenerator.h"
#include "rules/types.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace fuzzkit {

[[noreturn]] inline void Fail(const char* what, const char* file, int line)
{
    std::fprintf(stderr, "%s:%d: property broken: %s\n", file, line, what);
    std::abort();
}

#define FUZZ_CHECK(cond)                                   \
    do {                                                   \
        if (!(cond))                                       \
            ::fuzzkit::Fail(#cond, __FILE__, __LINE__);    \
    } while (0)

// A folder of this process's own, made on first use.
inline const std::filesystem::path& ScratchDir()
{
    static const std::filesystem::path dir = [] {
        auto d = std::filesystem::temp_directory_path() / ("duvora-fuzz-" + std::to_string(::getpid()));
        std::filesystem::create_directories(d);
        return d;
    }();
    return dir;
}

inline void WriteFile(const std::filesystem::path& path, const std::uint8_t* data, std::size_t size)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    out.close();
    if (!out)
        Fail("cannot write the scratch file", __FILE__, __LINE__);
}

inline std::string ReadFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Every square holds a code 0..14 with a cover 0..2, and no empty square is
// face down.
inline bool BoardInRange(const Board& board)
{
    for (int r = 0; r < BoardRows; ++r)
        for (int c = 0; c < BoardCols; ++c) {
            const BoardCell& cell = board[r][c];
            if (cell.piece > 14 || cell.cover < FaceUp || cell.cover > FaceDown)
                return false;
            if (cell.piece == 0 && cell.cover == FaceDown)
                return false;
        }
    return true;
}

// The four lists hold exactly the board's pieces, by colour and cover
// (anything not face down is face up), as multisets.
inline bool ListsMatchBoard(const Board& board, const CLList& blackDownList, const CLList& blackUpList,
                            const CLList& whiteDownList, const CLList& whiteUpList)
{
    int down[15] = {};
    int up[15] = {};
    for (int r = 0; r < BoardRows; ++r)
        for (int c = 0; c < BoardCols; ++c) {
            const BoardCell& cell = board[r][c];
            if (cell.piece >= 1 && cell.piece <= 14)
                (cell.cover == FaceDown ? down : up)[cell.piece]++;
        }
    int blackDown = 0, blackUp = 0, whiteDown = 0, whiteUp = 0;
    for (int code = 1; code <= 14; ++code) {
        const bool black = code <= 7;
        const auto c = static_cast<std::uint8_t>(code);
        if ((black ? blackDownList : whiteDownList).CountOf(c) != down[code])
            return false;
        if ((black ? blackUpList : whiteUpList).CountOf(c) != up[code])
            return false;
        (black ? blackDown : whiteDown) += down[code];
        (black ? blackUp : whiteUp) += up[code];
    }
    return blackDownList.Count() == blackDown && blackUpList.Count() == blackUp && whiteDownList.Count() == whiteDown &&
           whiteUpList.Count() == whiteUp;
}

inline bool ListsMatchBoard(const Board& board, const CPosition& gen)
{
    return ListsMatchBoard(board, gen.m_blackDown, gen.m_blackUp, gen.m_whiteDown, gen.m_whiteUp);
}

// The live entries of two take-back rings are the same actions.
inline bool SameStack(const CStack& a, const CStack& b)
{
    if (a.m_count != b.m_count || a.m_next != b.m_next)
        return false;
    for (int i = 0; i < CStack::Capacity; ++i)
        if (!(a.m_entries[i] == b.m_entries[i]))
            return false;
    return true;
}

inline bool SameList(const CLList& a, const CLList& b)
{
    if (a.m_last != b.m_last)
        return false;
    for (int i = 0; i <= a.m_last; ++i)
        if (a.m_pieces[i] != b.m_pieces[i])
            return false;
    return true;
}

} // namespace fuzzkit

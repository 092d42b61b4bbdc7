#pragma once
// Sets of squares as 32-bit words (bit row * 8 + col) and the one table of
// steps and rays per square that generation, reachability, the legality
// test and evaluation all read. Built at compile time.
//
// Order is part of the rules' observable behaviour: the orthogonal steps go
// down, up, right, left (row + 1, row - 1, col + 1, col - 1) and the
// diagonal steps (+1,+1), (+1,-1), (-1,+1), (-1,-1) as (col, row).

#include "rules/types.h"

#include <array>
#include <bit>
#include <cstdint>

using Bitboard = std::uint32_t;

constexpr int SquareCount = BoardRows * BoardCols;
constexpr int SquareIndex(int col, int row) { return row * BoardCols + col; }
constexpr int IndexCol(int sq) { return sq & 7; }
constexpr int IndexRow(int sq) { return sq >> 3; }
constexpr Bitboard SquareBit(int sq) { return Bitboard{1} << sq; }

// Number of squares in a set. Written out because without a popcount
// instruction in the target the library call costs more than this.
constexpr int CountSquares(Bitboard set)
{
    set = set - ((set >> 1) & 0x55555555u);
    set = (set & 0x33333333u) + ((set >> 2) & 0x33333333u);
    return static_cast<int>((((set + (set >> 4)) & 0x0F0F0F0Fu) * 0x01010101u) >> 24);
}

// Ray directions, in the order of the orthogonal steps.
enum RayDir { RayDown = 0, RayUp = 1, RayRight = 2, RayLeft = 3 };

struct SquareSteps {
    std::uint8_t orth[4];      // orthogonal neighbours in step order
    std::uint8_t orthCount;
    std::uint8_t diag[4];      // diagonal neighbours in step order
    std::uint8_t diagCount;
    Bitboard orthMask;
    Bitboard diagMask;
    Bitboard ray[4];           // squares beyond this one, by RayDir, not including it
    Bitboard rowMask;          // the whole row
    Bitboard colMask;          // the whole column
};

namespace squaretables_detail {

constexpr int DirDc[4] = {0, 0, 1, -1};
constexpr int DirDr[4] = {1, -1, 0, 0};
constexpr int DiagDc[4] = {1, 1, -1, -1};
constexpr int DiagDr[4] = {1, -1, 1, -1};

constexpr bool OnBoard(int col, int row) { return col >= 0 && col < BoardCols && row >= 0 && row < BoardRows; }

constexpr std::array<SquareSteps, SquareCount> Build()
{
    std::array<SquareSteps, SquareCount> t{};
    for (int sq = 0; sq < SquareCount; ++sq) {
        SquareSteps s{};
        const int col = IndexCol(sq);
        const int row = IndexRow(sq);
        for (int k = 0; k < 4; ++k) {
            int c = col + DirDc[k], r = row + DirDr[k];
            if (OnBoard(c, r)) {
                s.orth[s.orthCount++] = static_cast<std::uint8_t>(SquareIndex(c, r));
                s.orthMask |= SquareBit(SquareIndex(c, r));
            }
            for (; OnBoard(c, r); c += DirDc[k], r += DirDr[k])
                s.ray[k] |= SquareBit(SquareIndex(c, r));
            const int dc = col + DiagDc[k], dr = row + DiagDr[k];
            if (OnBoard(dc, dr)) {
                s.diag[s.diagCount++] = static_cast<std::uint8_t>(SquareIndex(dc, dr));
                s.diagMask |= SquareBit(SquareIndex(dc, dr));
            }
        }
        s.rowMask = Bitboard{0xFF} << (row * BoardCols);
        s.colMask = Bitboard{0x01010101} << col;
        t[static_cast<std::size_t>(sq)] = s;
    }
    return t;
}

} // namespace squaretables_detail

inline constexpr std::array<SquareSteps, SquareCount> Steps = squaretables_detail::Build();

// Down and right rays run to higher bits, up and left to lower ones.
constexpr bool RayAscends(int dir) { return dir == RayDown || dir == RayRight; }

// The first square of blockers met along the ray (blockers within the ray, not empty).
inline int FirstOnRay(Bitboard blockers, int dir)
{
    return RayAscends(dir) ? std::countr_zero(blockers) : 31 - std::countl_zero(blockers);
}

// The squares of a ray from sq up to and including the first blocker (all
// of the ray when nothing blocks it), and that blocker or -1.
inline Bitboard RayUntilBlocker(int sq, int dir, Bitboard occupied, int& blocker)
{
    const Bitboard ray = Steps[static_cast<std::size_t>(sq)].ray[dir];
    const Bitboard hit = ray & occupied;
    if (hit == 0) {
        blocker = -1;
        return ray;
    }
    blocker = FirstOnRay(hit, dir);
    return ray & ~Steps[static_cast<std::size_t>(blocker)].ray[dir];
}

// The second piece along a ray (a Canon's target beyond its screen), or -1.
inline int SecondOnRay(int sq, int dir, Bitboard occupied)
{
    Bitboard hit = Steps[static_cast<std::size_t>(sq)].ray[dir] & occupied;
    if (hit == 0)
        return -1;
    const int screen = FirstOnRay(hit, dir);
    hit &= Steps[static_cast<std::size_t>(screen)].ray[dir];
    return hit == 0 ? -1 : FirstOnRay(hit, dir);
}

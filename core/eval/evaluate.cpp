#include "eval/evaluate.h"

#include <bit>

namespace {

constexpr std::int32_t KindValue[8] = {0, 500, 500, 400, 500, 1600, 500, 100};
constexpr std::int32_t KindMobility[8] = {0, 1, 1, 1, 5, 5, 5, 1};

// What one attack of a kind on a kind costs the target's side: one, plus a
// bonus that grows the cheaper the attacker is.
constexpr std::array<std::array<std::int32_t, 8>, 8> BuildThreatCost()
{
    std::array<std::array<std::int32_t, 8>, 8> t{};
    for (int target = 1; target <= 7; ++target)
        for (int attacker = 1; attacker <= 7; ++attacker) {
            const int e = ((KindValue[target] - KindValue[attacker]) / 10 + 30) / 10;
            t[static_cast<std::size_t>(target)][static_cast<std::size_t>(attacker)] = 1 + (e > 0 ? e : 0);
        }
    return t;
}
constexpr auto ThreatCost = BuildThreatCost();

inline int KindAt(const Board& board, int sq) { return PieceKind(board.cells[IndexRow(sq)][IndexCol(sq)].piece); }

} // namespace

int CEvaluate::PieceValue(int code)
{
    return code >= 1 && code <= 14 ? KindValue[PieceKind(code)] : 0;
}

// Each visible piece scores 1 + its value + mobility x weight. A piece that
// an enemy reaches is threatened and loses the cost of every attack, plus
// 2h (side to move, which can rescue one piece) or 10h (the other side),
// h back from 2h, or 9h back from 10h, when defended; h = value / 16. A
// defended piece that nothing threatens gains 5. Only the threatened and
// defended marks are not sums, so the rest adds up piece by piece.
int CEvaluate::Evaluate(const Board& board, const BoardSets& sets, int oddPly, Side opponentSide)
{
    ++m_evalCount;
    if (m_hookForTest) [[unlikely]]
        m_hookForTest(m_evalCount);
    const bool whiteToMove = oddPly == 0 ? opponentSide != White : opponentSide == White;
    const Bitboard empty = ~sets.occupied;

    int score[2] = {0, 0};
    Bitboard defended = 0;
    Bitboard threatened = 0;
    for (int side = 0; side < 2; ++side) {
        const Bitboard own = sets.side[side];
        const Bitboard enemy = sets.side[1 - side];
        for (Bitboard rest = own; rest != 0; rest &= rest - 1) {
            const int sq = std::countr_zero(rest);
            const int code = board.cells[IndexRow(sq)][IndexCol(sq)].piece;
            const int kind = PieceKind(code);
            const Bitboard reach = Reach(sets, sq, code, *m_rules);
            const Bitboard attacked = reach & enemy;
            const int mobility = CountSquares(reach & (empty | enemy));
            score[side] += 1 + KindValue[kind] + mobility * KindMobility[kind];
            defended |= reach & own;
            threatened |= attacked;
            for (Bitboard a = attacked; a != 0; a &= a - 1)
                score[1 - side] -= ThreatCost[static_cast<std::size_t>(KindAt(board, std::countr_zero(a)))]
                                             [static_cast<std::size_t>(kind)];
        }
    }
    for (int side = 0; side < 2; ++side) {
        const bool toMove = (side == White) == whiteToMove;
        const Bitboard own = sets.side[side];
        for (Bitboard t = own & threatened; t != 0; t &= t - 1) {
            const int sq = std::countr_zero(t);
            const int h = KindValue[KindAt(board, sq)] / 16;
            const bool isDefended = (defended >> sq) & 1;
            score[side] -= toMove ? (isDefended ? h : 2 * h) : (isDefended ? h : 10 * h);
        }
        score[side] += 5 * CountSquares(own & defended & ~threatened);
    }
    return whiteToMove ? score[White] - score[Black] : score[Black] - score[White];
}

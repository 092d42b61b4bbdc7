// Dealing the pieces of a new game.
#include "game/deal.h"

#include <utility>

namespace {

// The piece code behind each shuffled index of a random deal.
PieceCode DealtPiece(int index)
{
    // The order of the entries is part of the deal: rearranging them gives a different board for
    // the same draws.
    static constexpr PieceCode table[32] = {
        7, 7, 7, 7, 7, 14, 14, 14, 14, 14, 3, 3, 10, 10, 2, 2,
        9, 9, 6, 6, 13, 13, 4, 4, 11, 11, 5, 5, 12, 12, 1, 8,
    };
    return table[index];
}

} // namespace

void DealRandomBoard(Board& board, bool faceUp, const std::function<int()>& draw)
{
    int shuffled[32];
    for (int i = 0; i < 32; ++i)
        shuffled[i] = i;
    // Each pass picks among the first 32 - i entries and swaps the pick to the end of that range.
    // A first draw of 70 gives 70 % 32 = 6, swapping entries 6 and 31. Draws must not be negative,
    // or j would index before the array.
    for (int i = 0; i < 32; ++i) {
        const int j = draw() % (32 - i);
        std::swap(shuffled[j], shuffled[31 - i]);
    }
    const std::int32_t cover = faceUp ? FaceUp : FaceDown;
    for (int k = 0; k < 32; ++k) {
        BoardCell& cell = board[k / 8][k % 8];
        cell.piece = DealtPiece(shuffled[k]);
        cell.cover = cover;
    }
}

Board TestPositionBoard()
{
    // The braces zero every cell, so squares not set below hold piece 0 and are empty.
    Board board{};
    board[0][0].piece = BlackPawn;
    board[0][3].piece = BlackCanon;
    board[1][1].piece = BlackElephant;
    board[1][6].piece = BlackBishop;
    board[2][4].piece = BlackHorse;
    board[3][3].piece = WhiteCar;
    return board;
}

void DealForNewGame(GameState& s, const std::function<void()>& reseed, const std::function<int()>& draw)
{
    // Returns before reseeding, so a kept board uses no draws.
    if (s.dealOption == KeepBoardDeal) {
        s.sideUndecided = false;
        return;
    }
    if (s.dealOption == TestPositionDeal) {
        s.sideUndecided = false;
        s.mode = HumanVsComputer;
        s.humanSide = White;
        s.board = TestPositionBoard();
        return;
    }
    reseed();
    DealRandomBoard(s.board, s.mode == Melee, draw);
}

#pragma once
// A game of any length: two Cars that step aside and back, Black first, on a
// board no rule ends while the draw rules are off.

#include "records/gamelog.h"

#include <cstddef>

inline CGameLog LongGame(std::size_t actions)
{
    GameDeal deal;
    deal.board[0][0] = BoardCell{WhiteCar, FaceUp};
    deal.board[3][7] = BoardCell{BlackCar, FaceUp};
    deal.humanSide = Black;
    deal.sideUndecided = false;
    CGameLog log;
    log.Reset(deal);
    for (std::size_t i = 0; i < actions; ++i) {
        LoggedAction a;
        a.kind = LoggedAction::Move;
        const bool black = i % 2 == 0;
        const bool out = i % 4 < 2;
        a.piece = black ? BlackCar : WhiteCar;
        a.fromRow = a.toRow = black ? 3 : 0;
        const int home = black ? 7 : 0, aside = black ? 6 : 1;
        a.fromCol = out ? home : aside;
        a.toCol = out ? aside : home;
        a.ringSide = black ? Black : White;
        log.Add(a);
    }
    return log;
}

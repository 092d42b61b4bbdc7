// The marks of the board, read off the game.
#include "game/boardmarks.h"

#include "game/gamecontext.h"

#include "rules/movegenerator.h"

BoardMarks MarksOf(const GameContext& game)
{
    BoardMarks marks;
    marks.hintFrom = game.hint.from;
    marks.hintTo = game.hint.to;
    marks.hintValue = game.hint.value;
    const LiftState& lift = game.state.lift;
    if (lift.active) {
        // Squares count row by row: with eight columns, row 1 and column 3 give 11, so a legal
        // target there sets bit 11 of targets.
        marks.lifted = lift.row * BoardCols + lift.col;
        for (int row = 0; row < BoardRows; ++row)
            for (int col = 0; col < BoardCols; ++col)
                if (CMoveGenerator::IsLegal(game.state.board, lift.col, lift.row, col, row, false, game.state.rules))
                    marks.targets |= 1u << (row * BoardCols + col);
    }
    // CComputerPlayer raises this flag only once its move has started or its flip is done, so a
    // half-filled report shows no marks. A flip leaves lastFrom at NoSquare.
    if (game.lastTurnMarked) {
        const ComputerTurnReport& turn = game.lastTurn;
        marks.lastTo = turn.row * BoardCols + turn.col;
        if (turn.action == ComputerAction::Move)
            marks.lastFrom = turn.chosen.fromRow * BoardCols + turn.chosen.fromCol;
    }
    return marks;
}

// The chance engine's time, history and flip odds in the game.
#include "play/chanceturn.h"

#include "rules/movegenerator.h"

#include <algorithm>

// A zero or negative limit means none. At difficulty 2 a limit of 5 gives 5000 ms and no limit
// gives 10000; difficulty 0 stays at 100 either way.
int ChanceThinkMs(int difficulty, int timeLimitSeconds)
{
    const int limitMs = std::max(0, timeLimitSeconds) * 1000;
    const int levelMs[3] = {100, 1000, limitMs > 0 ? limitMs : 10000};
    const int ms = levelMs[std::clamp(difficulty, 0, 2)];
    return limitMs > 0 ? std::min(ms, limitMs) : ms;
}

std::vector<Board> QuietBoardsBefore(const CGameLog& log)
{
    Board board = log.Deal().board;
    std::vector<Board> boards{board};
    const std::vector<LoggedAction>& entries = log.Entries();
    // Stops at Shown(), so logged actions beyond the point on show do not count.
    for (std::size_t i = 0; i < log.Shown() && i < entries.size(); ++i) {
        const LoggedAction& a = entries[i];
        if (!a.IsAction())
            continue;
        bool progress = true;
        if (a.kind == LoggedAction::Flip) {
            board[a.fromRow][a.fromCol].cover = FaceUp;
        } else {
            // The target must be read before the next line overwrites it, or every move would look
            // like a capture.
            progress = board[a.toRow][a.toCol].piece != 0;
            board[a.toRow][a.toCol] = BoardCell{board[a.fromRow][a.fromCol].piece, FaceUp};
            board[a.fromRow][a.fromCol] = BoardCell{0, FaceUp};
        }
        // The board after a flip or capture starts the new list. After a flip and two quiet moves
        // the list holds three boards, and the final pop_back drops the current one. It is never
        // empty there, since each clear is followed by a push.
        if (progress)
            boards.clear();
        boards.push_back(board);
    }
    boards.pop_back();
    return boards;
}

void PrepareChanceSearch(CChanceEngine& engine, const std::vector<Board>& earlier, const DrawRules& draws,
                         int thinkMs, Side humanSide)
{
    engine.SetBudget(SearchBudget{.movetimeMs = thinkMs});
    engine.SetDrawRules(draws.noProgressPlies, draws.repetition);
    engine.SetOppSide(humanSide);
    engine.SetHistory(earlier, static_cast<int>(earlier.size()));
}

int FlipSafePercent(const Board& board, int col, int row, Side opponent, RuleSet rules)
{
    int pool[15] = {};
    int total = 0;
    for (const auto& cells : board.cells)
        for (const BoardCell& cell : cells)
            if (cell.cover == FaceDown && cell.piece >= 1 && cell.piece <= 14) {
                ++pool[cell.piece];
                ++total;
            }
    // No face-down piece is left to fear, and the division below needs a total above zero.
    if (total == 0)
        return 100;
    int safe = 0;
    Board shown = board;
    for (int code = 1; code <= 14; ++code) {
        if (pool[code] == 0)
            continue;
        // Tries each possible piece on the square in turn. The other face-down squares stay
        // covered, so only visible pieces can take it.
        shown[row][col] = BoardCell{static_cast<PieceCode>(code), FaceUp};
        bool taken = false;
        if (!CMoveGenerator::BelongsTo(static_cast<PieceCode>(code), opponent))
            for (int r = 0; r < BoardRows && !taken; ++r)
                for (int c = 0; c < BoardCols && !taken; ++c) {
                    const BoardCell& cell = shown[r][c];
                    taken = cell.cover != FaceDown && cell.piece != 0
                        && CMoveGenerator::BelongsTo(cell.piece, opponent)
                        && CMoveGenerator::IsLegal(shown, c, r, col, row, false, rules);
                }
        // Weighted by how many of that piece are still hidden.
        if (!taken)
            safe += pool[code];
    }
    // Adding half the total rounds to the nearest percent: 5 of 8 is (500 + 4) / 8 = 63.
    return (safe * 100 + total / 2) / total;
}

// Writing and reading the action notation.
#include "records/movenotation.h"

#include "records/gametexts.h"
#include "records/replay.h"

#include "rules/boardnotation.h"

// Row 0 is the top row, so the digit runs against the row index: column 2, row 1 gives "c3", and
// row 0 gives '4'. The arguments are not checked and must lie on the board.
std::string SquareName(int col, int row)
{
    return std::string{static_cast<char>('a' + col), static_cast<char>('0' + BoardRows - row)};
}

bool ParseSquareName(std::string_view text, int& col, int& row)
{
    // All four bounds are tested before col and row are written, so they keep their values on
    // failure.
    if (text.size() != 2 || text[0] < 'a' || text[0] >= 'a' + BoardCols || text[1] < '1'
        || text[1] >= '1' + BoardRows)
        return false;
    col = text[0] - 'a';
    row = BoardRows - (text[1] - '0');
    return true;
}

std::string ActionNotation(const LoggedAction& action)
{
    switch (action.kind) {
    case LoggedAction::Flip:
        return SquareName(action.fromCol, action.fromRow) + "=" + PieceLetterOfCode(action.piece);
    case LoggedAction::Move:
        return SquareName(action.fromCol, action.fromRow) + (action.captured != 0 ? "x" : "-")
            + SquareName(action.toCol, action.toRow);
    // A swap of sides has no square and falls through to the empty string.
    case LoggedAction::Swap:
        break;
    }
    return {};
}

// The length and the third character pick the form. The squares are parsed straight into action,
// so after a failure it may be partly overwritten and the caller must drop it. Fields that the
// text does not give, such as captured, stay as they were.
bool ParseActionNotation(std::string_view text, LoggedAction& action, bool& capture, std::string& error)
{
    if (text.size() == 4 && text[2] == '=') {
        const int code = CodeOfPieceLetter(text[3]);
        if (!ParseSquareName(text.substr(0, 2), action.fromCol, action.fromRow)) {
            error = gametext::TrFormat(QT_TRANSLATE_NOOP("Game", "无法识别的格子 %s"), std::string(text.substr(0, 2)).c_str());
            return false;
        }
        // CodeOfPieceLetter's 0 stands for an unknown letter; it is tested after the square, so a
        // text with both wrong reports the square.
        if (code == 0) {
            error = gametext::TrFormat(QT_TRANSLATE_NOOP("Game", "未知的棋子 %s"), std::string(text.substr(3)).c_str());
            return false;
        }
        action.kind = LoggedAction::Flip;
        action.piece = static_cast<PieceCode>(code);
        capture = false;
        return true;
    }
    if (text.size() == 5 && (text[2] == '-' || text[2] == 'x')) {
        if (!ParseSquareName(text.substr(0, 2), action.fromCol, action.fromRow)
            || !ParseSquareName(text.substr(3, 2), action.toCol, action.toRow)) {
            error = gametext::TrFormat(QT_TRANSLATE_NOOP("Game", "无法识别的格子 %s"), std::string(text).c_str());
            return false;
        }
        action.kind = LoggedAction::Move;
        capture = text[2] == 'x';
        return true;
    }
    error = gametext::TrFormat(QT_TRANSLATE_NOOP("Game", "无法识别的着法 %s"), std::string(text).c_str());
    return false;
}

std::vector<std::string> MoveListLines(const CGameLog& log)
{
    std::vector<std::string> lines;
    // The sides are indexed like the log's entries, swaps included, while the ply comes from the
    // lines written so far. A flip, a swap and a move therefore use sides[0] and sides[2] but are
    // numbered 1 and 2.
    const std::vector<Side> sides = ActingSides(log);
    for (std::size_t i = 0; i < log.Entries().size(); ++i) {
        const LoggedAction& entry = log.Entries()[i];
        if (entry.IsAction())
            lines.push_back(gametext::MoveListLine(static_cast<int>(lines.size()) + 1, sides[i], ActionNotation(entry),
                entry.byComputer, entry.value, entry.millis));
    }
    return lines;
}

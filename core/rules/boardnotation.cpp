/*
 * Converts between board text and a Board through one letter table, so reading and writing agree
 * on the piece codes. Parsing splits the text into tokens and fills the squares row by row with a
 * running index; writing walks the squares in the same order.
 */
#include "rules/boardnotation.h"

#include <cstring>

namespace {

// A letter's index plus one is its kind, so reordering this string changes the codes.
constexpr const char* Letters = "KBEHRCP";

bool IsSeparator(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '/'; }

} // namespace

int CodeOfPieceLetter(char letter)
{
    const char upper = letter >= 'a' && letter <= 'z' ? static_cast<char>(letter - 'a' + 'A') : letter;
    // strchr also matches the terminating zero, so without this test a null letter would pass as
    // kind 8.
    const char* at = upper == '\0' ? nullptr : std::strchr(Letters, upper);
    if (at == nullptr)
        return 0;
    const int kind = static_cast<int>(at - Letters) + 1;
    // 'R' sits at index 4, kind 5: "R" gives 12 and "r" gives 5.
    return upper == letter ? kind + 7 : kind;   // capitals are White
}

char PieceLetterOfCode(int code)
{
    if (code < 1 || code > 14)
        return '.';
    const char letter = Letters[PieceKind(code) - 1];
    return IsWhitePiece(code) ? letter : static_cast<char>(letter - 'A' + 'a');
}

bool ParseBoardText(std::string_view text, Board& board, std::string* error)
{
    auto fail = [error](const std::string& why) {
        if (error)
            *error = why;
        return false;
    };
    int square = 0;
    std::size_t i = 0;
    while (true) {
        while (i < text.size() && IsSeparator(text[i]))
            ++i;
        if (i == text.size())
            break;
        std::size_t end = i;
        while (end < text.size() && !IsSeparator(text[end]))
            ++end;
        const std::string_view token = text.substr(i, end - i);
        i = end;
        // Tested before the write, so a 33rd token never indexes past the board.
        if (square == (BoardRows * BoardCols))
            return fail("more than 32 squares");
        BoardCell cell;
        if (token != ".") {
            const int code = CodeOfPieceLetter(token[0]);
            if (code == 0 || token.size() > 2 || (token.size() == 2 && token[1] != '?' && token[1] != '^'))
                return fail("bad square " + std::string(token));
            cell.piece = static_cast<std::uint8_t>(code);
            cell.cover = token.size() == 2 && token[1] == '?' ? FaceDown : FaceUp;
        }
        board[square / BoardCols][square % BoardCols] = cell;
        ++square;
    }
    if (square != (BoardRows * BoardCols))
        return fail("a board needs 32 squares, got " + std::to_string(square));
    return true;
}

std::string BoardText(const Board& board)
{
    std::string s;
    for (int r = 0; r < BoardRows; ++r)
        for (int c = 0; c < BoardCols; ++c) {
            const BoardCell& cell = board[r][c];
            s += PieceLetterOfCode(cell.piece);
            // An empty square gets no suffix whatever its cover, because the parser rejects ".?".
            if (cell.piece != 0 && cell.cover == FaceDown)
                s += '?';
            s += c == BoardCols - 1 ? '\n' : ' ';
        }
    return s;
}

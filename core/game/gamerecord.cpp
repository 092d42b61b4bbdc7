// The record file format: parsing, formatting and the safe write.
#include "gamerecord.h"

#include "safefile.h"

#include "../rules/position.h"

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <fstream>
#include <system_error>

namespace {

// Turns a board into the text of a record and back. Reading goes from ReadGameRecord through the
// size-limited ReadSmallTextFile to ParseGameRecord, which checks the numbers before it hands out
// a record. Writing goes from WriteGameRecord through FormatGameRecord and FormatRecordRow to
// WriteFileSafely. ApplyRecordBoard copies a parsed record onto a live board. The functions share
// no state; those that can fail return false and pass the reason out in error.
constexpr int RecordNumbers = 1 + BoardRows * BoardCols * 2;

bool IsSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

} // namespace

// The caller's record is assigned only after the last check, so a refused text leaves it as it
// was. Reading stops at the last number needed; text after it is ignored.
bool ParseGameRecord(std::string_view text, GameRecord& record, std::string& error)
{
    int numbers[RecordNumbers];
    int count = 0;
    std::size_t i = 0;
    while (count < RecordNumbers) {
        while (i < text.size() && IsSpace(text[i]))
            ++i;
        if (i == text.size())
            break;
        std::size_t end = i;
        while (end < text.size() && !IsSpace(text[end]))
            ++end;
        const std::string_view token = text.substr(i, end - i);
        const char* first = token.data();
        // from_chars accepts a minus sign but no plus, so a leading plus is stepped over. A lone
        // "+" then leaves nothing to parse and is refused below.
        if (!token.empty() && token.front() == '+')
            ++first;
        int value = 0;
        const auto [ptr, ec] = std::from_chars(first, token.data() + token.size(), value);
        // ptr must reach the end of the token, otherwise "12x" would pass as 12. A number too big
        // for int shows up in ec.
        if (ec != std::errc() || ptr != token.data() + token.size() || first == token.data() + token.size()) {
            error = "number " + std::to_string(count + 1) + " is not an integer";
            return false;
        }
        numbers[count++] = value;
        i = end;
    }
    if (count < RecordNumbers) {
        error = "a record holds 65 numbers, this one " + std::to_string(count);
        return false;
    }

    GameRecord parsed;
    parsed.humanPlaysBlackFlag = numbers[0];
    for (int row = 0; row < BoardRows; ++row) {
        for (int col = 0; col < BoardCols; ++col) {
            // Index 0 is the flag, then each square takes two numbers, row by row. With 8 columns,
            // row 1, column 2 gives k = 1 + 10 * 2 = 21 for the piece and 22 for the cover.
            const int k = 1 + (row * BoardCols + col) * 2;
            const int piece = numbers[k];
            const int cover = numbers[k + 1];
            const std::string where = "square (row " + std::to_string(row) + ", column " + std::to_string(col) + ")";
            if (piece < 0 || piece > 14) {
                error = where + ": piece code " + std::to_string(piece) + " is not in 0..14";
                return false;
            }
            if (cover < 0 || cover > 2) {
                error = where + ": cover " + std::to_string(cover) + " is not in 0..2";
                return false;
            }
            if (piece == 0 && cover == FaceDown) {
                error = where + ": an empty square cannot be face down";
                return false;
            }
            parsed.board[row][col].piece = static_cast<std::uint8_t>(piece);
            parsed.board[row][col].cover = cover;
        }
    }
    // No game holds more of a piece than one set has; the engines' score
    // ranges (and the 16-bit table entries) rest on that.
    int pieces[15] = {};
    // The codes were checked to lie in 0..14, so they can index the array. Slot 0 collects the
    // empty squares and has no limit.
    for (int row = 0; row < BoardRows; ++row)
        for (int col = 0; col < BoardCols; ++col)
            ++pieces[parsed.board[row][col].piece];
    for (int code = 1; code <= 14; ++code)
        if (pieces[code] > PiecesInOneSet[PieceKind(code)]) {
            error = "piece code " + std::to_string(code) + " appears " + std::to_string(pieces[code]) +
                " times, a set has " + std::to_string(PiecesInOneSet[PieceKind(code)]);
            return false;
        }
    record = parsed;
    return true;
}

bool ReadSmallTextFile(const std::filesystem::path& path, std::uintmax_t maxSize, std::string& text,
    std::string& error)
{
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) {
        error = "cannot open " + path.string() + ": not a readable file";
        return false;
    }
    const auto size = std::filesystem::file_size(path, ec);
    if (ec) {
        error = "cannot open " + path.string() + ": " + ec.message();
        return false;
    }
    // Checked before the buffer is sized, so a huge file costs no memory.
    if (size > maxSize) {
        error = path.string() + " is too large";
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot open " + path.string();
        return false;
    }
    text.assign(static_cast<std::size_t>(size), '\0');
    in.read(text.data(), static_cast<std::streamsize>(size));
    // The file may have shrunk since its size was taken, and keeping only the bytes read avoids
    // trailing zeros. Such a short read sets eof and fail but not bad, so it passes the test
    // below.
    text.resize(static_cast<std::size_t>(in.gcount()));
    if (in.bad()) {
        error = "cannot read " + path.string();
        return false;
    }
    return true;
}

bool ReadGameRecord(const std::filesystem::path& path, GameRecord& record, std::string& error)
{
    std::string text;
    if (!ReadSmallTextFile(path, MaxRecordFileSize, text, error))
        return false;
    return ParseGameRecord(text, record, error);
}

std::string FormatGameRecord(Side humanSide, const Board& board)
{
    std::string text;
    char buf[16];
    // Matches humanPlaysBlackFlag on reading: 0 for White, 1 for Black.
    std::snprintf(buf, sizeof buf, "%-3d\n", humanSide == White ? 0 : 1);
    text += buf;
    for (int row = 0; row < BoardRows; ++row)
        text += FormatRecordRow(board, row);
    return text;
}

std::string FormatRecordRow(const Board& board, int row)
{
    std::string text;
    char buf[16];
    for (int col = 0; col < BoardCols; ++col) {
        // A piece in the player's hand has been seen: it is stored face up.
        const BoardCell& cell = board[row][col];
        // The padding to three characters leaves a blank after codes up to 14, so that
        // neighbouring numbers do not run together and the parser can split them.
        std::snprintf(buf, sizeof buf, "%-3d%-3d", cell.piece, cell.cover == FaceDown ? FaceDown : FaceUp);
        text += buf;
    }
    text += '\n';
    return text;
}

bool WriteGameRecord(const std::filesystem::path& path, Side humanSide, const Board& board, std::string& error)
{
    return WriteFileSafely(path, FormatGameRecord(humanSide, board), error);
}

void RebuildPieceListsFrom(const Board& board, CPosition& position)
{
    position.RebuildPieceLists(board);
}

// Expects a record that ParseGameRecord accepted, since no piece or cover is checked again here.
// Every square of board is overwritten.
void ApplyRecordBoard(const GameRecord& record, Board& board)
{
    for (int row = 0; row < BoardRows; ++row) {
        for (int col = 0; col < BoardCols; ++col) {
            const BoardCell& stored = record.board[row][col];
            // Cover 2 (a piece lifted when an older build saved) was seen.
            const bool down = stored.piece != 0 && stored.cover == FaceDown;
            board[row][col] = BoardCell{stored.piece, down ? FaceDown : FaceUp};
        }
    }
}

// The record file format: parsing, formatting and the safe write.
#include "records/gamerecord.h"

#include "records/gametexts.h"
#include "records/outsidetext.h"
#include "records/safefile.h"

#include "rules/position.h"

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <fstream>
#include <system_error>

namespace {

// One flag, then a code and a cover for each of 4 x 8 squares: 1 + 64 = 65 numbers, laid out on 1
// + 4 = 5 lines.
constexpr int RecordNumbers = 1 + BoardRows * BoardCols * 2;
constexpr int RecordLines = 1 + BoardRows;

bool IsSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

} // namespace

// Any white space separates the numbers, so the line layout matters only for error messages. The
// result is built in a local record and copied out at the end, so a failure leaves record as it
// was.
bool ParseGameRecord(std::string_view text, GameRecord& record, std::string& error)
{
    using gametext::TrFormat;
    int numbers[RecordNumbers];
    // Remembers where each number stood, so that the range checks after the reading can still name
    // the line.
    int lineOf[RecordNumbers];
    int count = 0;
    int line = 1;
    // Numbers on each of the first lines, for the layout the game writes.
    int perLine[RecordLines + 1] = {};
    std::size_t i = 0;
    // Reading stops at the 65th number; text after it is not looked at.
    while (count < RecordNumbers) {
        while (i < text.size() && IsSpace(text[i]))
            line += text[i++] == '\n' ? 1 : 0;
        if (i == text.size())
            break;
        std::size_t end = i;
        while (end < text.size() && !IsSpace(text[end]))
            ++end;
        const std::string_view token = text.substr(i, end - i);
        const char* first = token.data();
        // from_chars takes no plus sign, so one is stepped over by hand: "+7" reads as 7. A lone
        // "+" leaves nothing to read and is caught by the last test below.
        if (!token.empty() && token.front() == '+')
            ++first;
        int value = 0;
        const auto [ptr, ec] = std::from_chars(first, token.data() + token.size(), value);
        // A number too large for int sets ec and gets the same message as a word.
        if (ec != std::errc() || ptr != token.data() + token.size() || first == token.data() + token.size()) {
            error = TrFormat(QT_TRANSLATE_NOOP("Game", "第%d行：%s 不是整数"), line,
                PrintableText(token.substr(0, 16)).c_str());
            return false;
        }
        // Numbers on later lines count towards the total but have no slot here.
        if (line <= RecordLines)
            ++perLine[line];
        lineOf[count] = line;
        numbers[count++] = value;
        i = end;
    }
    if (count < RecordNumbers) {
        // Short: the first line that does not hold its numbers is named.
        int bad = 1;
        while (bad < RecordLines && perLine[bad] == (bad == 1 ? 1 : 2 * BoardCols))
            ++bad;
        error = bad == 1 ? TrFormat(QT_TRANSLATE_NOOP("Game", "第1行应有1个数，这里有%d个"), perLine[1])
                         : TrFormat(QT_TRANSLATE_NOOP("Game", "第%d行应有16个数，这里有%d个"), bad, perLine[bad]);
        return false;
    }

    GameRecord parsed;
    parsed.humanPlaysBlackFlag = numbers[0];
    int pieces[15] = {};
    for (int row = 0; row < BoardRows; ++row) {
        for (int col = 0; col < BoardCols; ++col) {
            // Skips the flag, then two numbers a square: row 1, column 2 gives 1 + 10 x 2 = 21 for
            // the piece and 22 for the cover.
            const int k = 1 + (row * BoardCols + col) * 2;
            const int piece = numbers[k];
            const int cover = numbers[k + 1];
            if (piece < 0 || piece > 14) {
                error = TrFormat(QT_TRANSLATE_NOOP("Game", "第%d行：棋子代码 %d 不在 0 到 14 之间"), lineOf[k], piece);
                return false;
            }
            if (cover < 0 || cover > 2) {
                error = TrFormat(QT_TRANSLATE_NOOP("Game", "第%d行：翻面值 %d 不在 0 到 2 之间"), lineOf[k + 1], cover);
                return false;
            }
            // Only face down is refused on an empty square; an empty square with cover 2 passes
            // and is stored face up.
            if (piece == 0 && cover == FaceDown) {
                error = TrFormat(QT_TRANSLATE_NOOP("Game", "第%d行：空格不能扣着"), lineOf[k + 1]);
                return false;
            }
            // No game holds more of a piece than one set has; the engines'
            // score ranges (and the 16-bit table entries) rest on that.
            if (piece != 0 && ++pieces[piece] > PiecesInOneSet[PieceKind(piece)]) {
                error = TrFormat(QT_TRANSLATE_NOOP("Game", "第%d行：棋子代码 %d 多于一副棋的 %d 枚"), lineOf[k], piece,
                    PiecesInOneSet[PieceKind(piece)]);
                return false;
            }
            parsed.board[row][col].piece = static_cast<std::uint8_t>(piece);
            // A 2 is the window's old mark of a lifted piece: face up to every rule.
            parsed.board[row][col].cover = cover == FaceDown ? FaceDown : FaceUp;
        }
    }
    record = parsed;
    return true;
}

bool ReadSmallTextFile(const std::filesystem::path& path, std::uintmax_t maxSize, std::string& text,
    std::string& error)
{
    using gametext::Tr;
    using gametext::TrFormat;
    std::error_code ec;
    // The error_code overloads report trouble without throwing. A directory is no regular file and
    // gets the first message, a missing path the second.
    if (!std::filesystem::is_regular_file(path, ec)) {
        error = Tr(std::filesystem::exists(path, ec) ? QT_TRANSLATE_NOOP("Game", "这不是普通文件")
                                                     : QT_TRANSLATE_NOOP("Game", "文件不存在"));
        return false;
    }
    const auto size = std::filesystem::file_size(path, ec);
    if (ec) {
        error = Tr(QT_TRANSLATE_NOOP("Game", "无法读取文件"));
        return false;
    }
    // The size is checked before any memory is taken for the text.
    if (size > maxSize) {
        // The unit follows the limit: 1024 * 1024 is named as 1 MiB, 64 * 1024 as 64 KiB.
        error = maxSize % (1024 * 1024) == 0
            ? TrFormat(QT_TRANSLATE_NOOP("Game", "文件大于 %d MiB"), static_cast<int>(maxSize / (1024 * 1024)))
            : TrFormat(QT_TRANSLATE_NOOP("Game", "文件大于 %d KiB"), static_cast<int>(maxSize / 1024));
        return false;
    }
    // Binary mode keeps the bytes as they are, so the count matches file_size; a '\r' is left for
    // the parsers, which treat it as blank.
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = Tr(QT_TRANSLATE_NOOP("Game", "无法读取文件"));
        return false;
    }
    text.assign(static_cast<std::size_t>(size), '\0');
    in.read(text.data(), static_cast<std::streamsize>(size));
    // If the file shrank after it was measured, the text is cut to what was read. That short read
    // does not set bad(), so only a real input error is refused below. Bytes added meanwhile are
    // not read, which keeps the limit.
    text.resize(static_cast<std::size_t>(in.gcount()));
    if (in.bad()) {
        error = Tr(QT_TRANSLATE_NOOP("Game", "无法读取文件"));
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
    // The flag is 1 when the human plays black, 0 for white, padded to three characters.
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
        // Codes go up to 14, so a width of three always leaves a blank between numbers: piece 14
        // with cover 0 becomes "14 0  ". The six characters fit buf easily.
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

void ApplyRecordBoard(const GameRecord& record, Board& board)
{
    for (int row = 0; row < BoardRows; ++row) {
        for (int col = 0; col < BoardCols; ++col) {
            // An empty square comes out face up whatever its stored cover, so the board never gets
            // a face-down square with no piece, even from a record that did not pass through
            // ParseGameRecord.
            const BoardCell& stored = record.board[row][col];
            // Cover 2 (a piece lifted when an older build saved) was seen.
            const bool down = stored.piece != 0 && stored.cover == FaceDown;
            board[row][col] = BoardCell{stored.piece, down ? FaceDown : FaceUp};
        }
    }
}

// The public position, its FEN and the protocol's move notation.
#include "records/publicposition.h"

#include "rules/actions.h"
#include "rules/movegenerator.h"

#include <cctype>
#include <charconv>

namespace {

// Letters by kind 1..7 (King, Bishop, Elephant, Horse, Car, Canon, Pawn).
constexpr char KindLetters[8] = {'?', 'G', 'A', 'E', 'H', 'R', 'C', 'S'};

// Capitals are White and give 8 to 14, small letters are Black and give 1 to 7: 'G' is 8, 's' is
// 7. 0 means no piece; the loop starts at 1, so the '?' placeholder never matches.
int CodeOfFenLetter(char letter)
{
    for (int kind = 1; kind <= 7; ++kind) {
        if (letter == KindLetters[kind])
            return kind + 7;
        if (letter == KindLetters[kind] + ('a' - 'A'))
            return kind;
    }
    return 0;
}

char FenLetterOfCode(int code)
{
    const char upper = KindLetters[PieceKind(code)];
    return IsWhitePiece(code) ? upper : static_cast<char>(upper + ('a' - 'A'));
}

// Nine digits at most always fit a 32-bit int. from_chars stops at the first character that is not
// a digit, so end must be compared to refuse "12a"; it does accept a minus sign, hence the test
// for negative values. value may have changed even when the result is false.
bool ReadNumber(std::string_view text, int& value, int limit)
{
    if (text.empty() || text.size() > 9)
        return false;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc{} && end == text.data() + text.size() && value >= 0 && value <= limit;
}


bool InBoard(int col, int row) { return col >= 0 && col < BoardCols && row >= 0 && row < BoardRows; }

}  // namespace

// The words are views into text, not copies, so the text must outlive them. Runs of white space,
// also at either end, yield no empty words.
std::vector<std::string_view> ProtocolWords(std::string_view text)
{
    std::vector<std::string_view> words;
    std::size_t i = 0;
    while (i < text.size()) {
        // isspace is undefined for negative values, which a plain char can hold; hence the cast.
        while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
            ++i;
        const std::size_t start = i;
        while (i < text.size() && !std::isspace(static_cast<unsigned char>(text[i])))
            ++i;
        if (i > start)
            words.push_back(text.substr(start, i - start));
    }
    return words;
}

// Rows count from 0 at the bottom here, unlike SquareName's 1 to 4: column 2, row 1 is "c2" in the
// protocol and "c3" in the move list.
std::string ProtocolSquare(int col, int row)
{
    return {static_cast<char>('a' + col), static_cast<char>('0' + (BoardRows - 1 - row))};
}

std::string ProtocolActionText(const ProtocolAction& action)
{
    return ProtocolSquare(action.fromCol, action.fromRow) + ProtocolSquare(action.toCol, action.toRow);
}

std::optional<ProtocolAction> ParseProtocolAction(std::string_view text)
{
    if (text.size() != 4)
        return std::nullopt;
    ProtocolAction a;
    // Characters are converted without a check, since a wrong one lands outside the board and
    // InBoard refuses it. "c2c3" gives column 2, row 1 to column 2, row 0.
    a.fromCol = text[0] - 'a';
    a.fromRow = BoardRows - 1 - (text[1] - '0');
    a.toCol = text[2] - 'a';
    a.toRow = BoardRows - 1 - (text[3] - '0');
    if (!InBoard(a.fromCol, a.fromRow) || !InBoard(a.toCol, a.toRow))
        return std::nullopt;
    // The protocol writes a flip as the same square twice, such as "c2c2".
    a.flip = a.fromCol == a.toCol && a.fromRow == a.toRow;
    return a;
}

bool ParseFen(std::string_view fen, PublicPosition& position, std::string& error)
{
    const std::vector<std::string_view> fields = ProtocolWords(fen);
    if (fields.size() != 5) {
        error = "a FEN has five fields (board turn pool clock movenum), got " + std::to_string(fields.size());
        return false;
    }
    // Everything is parsed into p and copied out at the end, so position stays untouched on
    // failure.
    PublicPosition p;
    int row = 0, col = 0, hidden = 0;
    // Face-up pieces by code, added to the pool further down to check the size of a set.
    int seen[15] = {};
    for (const char c : fields[0]) {
        if (c == '/') {
            // A slash must close a full row, and one after the last row is refused here, before
            // ++row could take the index past the board.
            if (col != BoardCols || row >= BoardRows - 1) {
                error = "FEN row " + std::to_string(row + 1) + " does not hold eight squares";
                return false;
            }
            ++row;
            col = 0;
        } else if (c >= '1' && c <= '8') {
            col += c - '0';
            if (col > BoardCols) {
                error = "FEN row " + std::to_string(row + 1) + " holds more than eight squares";
                return false;
            }
        } else if (col >= BoardCols) {
            // Tested ahead of the letter branches, because they write to board[row][col].
            error = "FEN row " + std::to_string(row + 1) + " holds more than eight squares";
            return false;
        } else if (c == 'X') {
            // The piece stays 0: the FEN tells that something lies here, and only the pool tells
            // what it may be.
            p.board[row][col++].cover = FaceDown;
            ++hidden;
        } else if (const int code = CodeOfFenLetter(c)) {
            p.board[row][col++].piece = static_cast<PieceCode>(code);
            ++seen[code];
        } else {
            error = std::string("FEN board has a bad letter '") + c + "'";
            return false;
        }
    }
    // Catches a board that ends early, either with too few rows or within the last one.
    if (row != BoardRows - 1 || col != BoardCols) {
        error = "FEN board does not hold four rows of eight squares";
        return false;
    }

    if (fields[1] == "-") {
        p.undecided = true;
    } else if (fields[1] == "r" || fields[1] == "b") {
        p.undecided = false;
        p.toMove = fields[1] == "r" ? White : Black;
    } else {
        error = "FEN turn must be r, b or -, got '" + std::string(fields[1]) + "'";
        return false;
    }

    int pooled = 0;
    if (fields[2] != "-") {
        std::string_view rest = fields[2];
        while (!rest.empty()) {
            const int code = CodeOfFenLetter(rest[0]);
            // digits is the length of the pair, letter included: for "G1S5" it is 2, the count is
            // read from "1", and "S5" remains. A letter without a number leaves an empty text,
            // which ReadNumber refuses.
            std::size_t digits = 1;
            while (digits < rest.size() && rest[digits] >= '0' && rest[digits] <= '9')
                ++digits;
            int count = 0;
            if (code == 0 || !ReadNumber(rest.substr(1, digits - 1), count, 32)) {
                error = "FEN pool must be letter-count pairs, got '" + std::string(fields[2]) + "'";
                return false;
            }
            // A letter that occurs twice adds up; the check against a full set below still bounds
            // the sum.
            p.pool[code] += count;
            pooled += count;
            rest.remove_prefix(digits);
        }
    }
    // Keeps the rule that every face-down square has a piece in the pool, which PlacePool and
    // HasLegalAction build on.
    if (pooled != hidden) {
        error = "FEN pool holds " + std::to_string(pooled) + " pieces for " + std::to_string(hidden) + " X squares";
        return false;
    }
    for (int code = 1; code <= 14; ++code) {
        // Face-up and pooled pieces count together: with five Pawns to a set, four on the board
        // and "S2" in the pool make six and are refused.
        if (seen[code] + p.pool[code] > PiecesInOneSet[PieceKind(code)]) {
            error = std::string("FEN has more of '") + FenLetterOfCode(code) + "' than a set holds";
            return false;
        }
    }
    // Colours are settled by the first flip, so an undecided turn fits only a board on which
    // nothing has been turned over.
    if (p.undecided && hidden != BoardRows * BoardCols) {
        error = "FEN turn '-' (before the first flip) needs every square face down";
        return false;
    }
    if (!ReadNumber(fields[3], p.clock, 100000) || !ReadNumber(fields[4], p.moveNumber, 100000)) {
        error = "FEN clock and move number must be numbers";
        return false;
    }
    position = p;
    return true;
}

std::string FenOf(const PublicPosition& position)
{
    std::string fen;
    for (int row = 0; row < BoardRows; ++row) {
        if (row > 0)
            fen += '/';
        int empty = 0;
        for (int col = 0; col < BoardCols; ++col) {
            const BoardCell& cell = position.board[row][col];
            // Empty squares are only counted here; the digit is written before the next piece or
            // at the end of the row. Two empty squares, a face-down piece and five empty squares
            // give "2X5".
            if (cell.cover != FaceDown && cell.piece == 0) {
                ++empty;
                continue;
            }
            if (empty > 0)
                fen += static_cast<char>('0' + empty);
            empty = 0;
            fen += cell.cover == FaceDown ? 'X' : FenLetterOfCode(cell.piece);
        }
        if (empty > 0)
            fen += static_cast<char>('0' + empty);
    }
    fen += position.undecided ? " - " : position.toMove == White ? " r " : " b ";
    // White first, each side in the letters' order (G A E R H C S).
    bool any = false;
    for (const int first : {8, 1})
        for (const int kind : {KingKind, BishopKind, ElephantKind, CarKind, HorseKind, CanonKind, PawnKind}) {
            // Maps a kind to its code: kind 5 is 12 for White and 5 for Black.
            const int code = first + kind - 1;
            if (position.pool[code] > 0) {
                fen += FenLetterOfCode(code);
                fen += std::to_string(position.pool[code]);
                any = true;
            }
        }
    if (!any)
        fen += '-';
    fen += ' ' + std::to_string(position.clock) + ' ' + std::to_string(position.moveNumber);
    return fen;
}

// Drops what the players cannot see: a face-down piece moves from its square into the pool, where
// only its number remains.
PublicPosition PublicOf(const Board& board, bool undecided, Side toMove, int clock, int moveNumber)
{
    PublicPosition p;
    for (int row = 0; row < BoardRows; ++row)
        for (int col = 0; col < BoardCols; ++col) {
            const BoardCell& cell = board[row][col];
            // A face-down square without a piece is passed on as empty, so the pool and the
            // face-down squares stay equal in number. Other covers are not copied, so a lifted
            // piece counts as face up.
            if (cell.cover == FaceDown && cell.piece != 0) {
                p.board[row][col].cover = FaceDown;
                ++p.pool[cell.piece];
            } else {
                p.board[row][col].piece = cell.piece;
            }
        }
    p.undecided = undecided;
    p.toMove = toMove;
    p.clock = clock;
    p.moveNumber = moveNumber;
    return p;
}

// Makes a full Board for the move generator by dealing the pool onto the face-down squares in
// order of code, row by row. A pool of one piece of code 1 and two of code 7 fills three such
// squares with 1, 7, 7. The layout is a filler, not knowledge of what lies where, so nothing
// should be read from it.
Board PlacePool(const PublicPosition& position)
{
    Board board = position.board;
    int code = 1;
    int left = position.pool[1];
    for (int row = 0; row < BoardRows; ++row)
        for (int col = 0; col < BoardCols; ++col) {
            if (board[row][col].cover != FaceDown)
                continue;
            // Moves on to the next code that still has pieces; the bound of 14 keeps the index
            // inside the pool when it runs out, and the square then gets piece 0.
            while (left == 0 && code < 14)
                left = position.pool[++code];
            board[row][col].piece = static_cast<PieceCode>(left > 0 ? code : 0);
            left -= left > 0;
        }
    return board;
}

bool IsLegalAction(RuleSet rules, const PublicPosition& position, const ProtocolAction& action)
{
    if (!InBoard(action.fromCol, action.fromRow) || !InBoard(action.toCol, action.toRow))
        return false;
    const BoardCell& from = position.board[action.fromRow][action.fromCol];
    // The turn plays no part in a flip: either side may turn over a face-down piece. The squares
    // are compared again because the flag could be set on an action that did not come from
    // ParseProtocolAction.
    if (action.flip)
        return from.cover == FaceDown && action.toCol == action.fromCol && action.toRow == action.fromRow;
    // Before the first flip no side owns a colour, so no move is possible, only flips.
    if (position.undecided || from.cover == FaceDown || !CMoveGenerator::BelongsTo(from.piece, position.toMove))
        return false;
    return CMoveGenerator::IsLegal(PlacePool(position), action.fromCol, action.fromRow, action.toCol, action.toRow,
        false, rules);
}

bool HasLegalAction(RuleSet rules, const PublicPosition& position)
{
    // A piece in the pool means a face-down square, and either side may flip it, so the generator
    // is needed only once the pool is empty.
    for (int code = 1; code <= 14; ++code)
        if (position.pool[code] > 0)
            return true;   // a flip
    return !position.undecided && HasLegalAction(PlacePool(position), position.toMove, rules);
}

bool PlayPublicMove(RuleSet rules, PublicPosition& position, const ProtocolAction& action, std::string& error)
{
    // The notation does not say which piece a flip turned up, so the position after it could not
    // be worked out.
    if (action.flip) {
        error = "a flip " + ProtocolActionText(action) + " cannot be among the moves";
        return false;
    }
    // Checked before the first write, so a refused move leaves position as it was.
    if (!IsLegalAction(rules, position, action)) {
        error = "illegal move " + ProtocolActionText(action);
        return false;
    }
    BoardCell& from = position.board[action.fromRow][action.fromCol];
    BoardCell& to = position.board[action.toRow][action.toCol];
    // Must be read before the moving piece overwrites the target.
    const bool capture = to.piece != 0;
    to.piece = from.piece;
    from.piece = 0;
    position.clock = capture ? 0 : position.clock + 1;
    // The move number counts pairs of turns and rises after Black's: a White move at 7 leaves 7,
    // Black's reply makes it 8.
    if (position.toMove == Black)
        ++position.moveNumber;
    position.toMove = 1 - position.toMove;
    return true;
}

// Reads "fen", the five fields and optionally "moves" with its list. Each move is checked against
// the position left by those before it, so their order matters, and one bad move refuses the whole
// command without changing position.
bool ParsePositionCommand(RuleSet rules, const std::vector<std::string_view>& words, ProtocolPosition& position,
    std::string& error)
{
    if (words.empty() || words[0] != "fen") {
        error = "position must be followed by fen";
        return false;
    }
    std::size_t movesAt = 1;
    while (movesAt < words.size() && words[movesAt] != "moves")
        ++movesAt;
    std::string fen;
    // The fields are joined again for ParseFen, which also refuses a wrong number of them; the
    // trailing blank is harmless because it splits at white space.
    for (std::size_t i = 1; i < movesAt; ++i)
        fen += std::string(words[i]) + ' ';
    ProtocolPosition p;
    if (!ParseFen(fen, p.start, error))
        return false;
    // start stays as given, for writing the command again, while current follows the moves.
    p.current = p.start;
    // Without the word "moves", movesAt equals words.size() and the loop does not run.
    for (std::size_t i = movesAt + 1; i < words.size(); ++i) {
        const std::optional<ProtocolAction> action = ParseProtocolAction(words[i]);
        if (!action) {
            error = "malformed move '" + std::string(words[i]) + "'";
            return false;
        }
        if (!PlayPublicMove(rules, p.current, *action, error))
            return false;
        p.moves.push_back(*action);
    }
    position = std::move(p);
    return true;
}

// Writes the start and the moves rather than the current position, so a reader can replay the line
// and arrive at the same place. Without moves the word "moves" is left out.
std::string PositionCommand(const ProtocolPosition& position)
{
    std::string text = "position fen " + FenOf(position.start);
    if (!position.moves.empty()) {
        text += " moves";
        for (const ProtocolAction& m : position.moves)
            text += ' ' + ProtocolActionText(m);
    }
    return text;
}

#pragma once
// The public position of a game: what every player may know, as the engine
// protocol writes it. Face-down squares hide their pieces; the pool counts
// the hidden pieces by code. Shared by the protocol server, the match runner
// and our engines, which see a hidden piece only through PlacePool.
//
// FEN: "<board> <turn> <pool> <clock> <movenum>". The board gives the rows
// top first (row 0), '/' between them, files a-h left to right; letters
// G A E R H C S (King, Bishop, Elephant, Car, Horse, Canon, Pawn), upper
// case White, lower case Black, X face down, a digit a run of empty squares.
// turn: r (White), b (Black), '-' before the first flip. pool: letter-count
// pairs, White first, each side in the order G A E R H C S (zeros left
// out, "-" when empty). clock: plies since the last flip or capture.
//
// Protocol squares: file a-h, rank digit 0-3 from the bottom (3 - row); a
// move "c1c2", a flip the square twice "c1c1".

#include "rules/ruleset.h"
#include "rules/types.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct ProtocolAction {
    bool flip = false;
    int fromCol = 0;
    int fromRow = 0;
    int toCol = 0;   // a flip: the same square
    int toRow = 0;
    bool operator==(const ProtocolAction&) const = default;
};

struct PublicPosition {
    Board board = {};        // face-up pieces; face-down squares: piece 0, cover FaceDown
    int pool[15] = {};       // hidden pieces by code 1..14
    bool undecided = true;   // before the first flip: turn '-'
    Side toMove = Black;
    int clock = 0;
    int moveNumber = 1;
    bool operator==(const PublicPosition&) const = default;
};

// A protocol "position": the position after the last flip or capture and
// the quiet plies since (they count for repetition).
struct ProtocolPosition {
    PublicPosition start;
    std::vector<ProtocolAction> moves;
    PublicPosition current;   // start with the moves played
};

std::string ProtocolSquare(int col, int row);
std::string ProtocolActionText(const ProtocolAction& action);
std::optional<ProtocolAction> ParseProtocolAction(std::string_view text);

// False with a reason on a malformed FEN, a pool that does not match the X
// squares, or more pieces of a kind than a set holds.
bool ParseFen(std::string_view fen, PublicPosition& position, std::string& error);
std::string FenOf(const PublicPosition& position);

// The public view of a true board (every face-down piece hidden in the pool).
PublicPosition PublicOf(const Board& board, bool undecided, Side toMove, int clock, int moveNumber);

// A board our engines can search: the pool's pieces on the X squares in code
// order 1..14, row by row, face down.
Board PlacePool(const PublicPosition& position);

// Is the action legal for the side to move (a flip of a face-down square, or
// a move of one of its face-up pieces)? Before the first flip only a flip is.
bool IsLegalAction(RuleSet rules, const PublicPosition& position, const ProtocolAction& action);
// The side to move can flip or move.
bool HasLegalAction(RuleSet rules, const PublicPosition& position);
// A legal quiet move or capture played on position; a flip (whose piece only
// the holder of the deal knows) is refused. False with a reason.
bool PlayPublicMove(RuleSet rules, PublicPosition& position, const ProtocolAction& action, std::string& error);

// The words of a protocol line, split at blanks.
std::vector<std::string_view> ProtocolWords(std::string_view text);

// The words after "position": "fen <five fields> [moves m1 m2 ...]".
bool ParsePositionCommand(RuleSet rules, const std::vector<std::string_view>& words, ProtocolPosition& position,
    std::string& error);
// The command text of a position, "position fen ... [moves ...]".
std::string PositionCommand(const ProtocolPosition& position);

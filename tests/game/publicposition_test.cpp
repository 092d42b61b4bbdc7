// The public position of the engine protocol: FEN reading and writing, the
// protocol's squares against the move list's, the pool's placement, the
// "position" command with its moves, and that what a face-down square hides
// never changes an engine's answer.

#include "play/thinker.h"
#include "records/movenotation.h"
#include "records/publicposition.h"

#include "eval/evaluate.h"
#include "rules/position.h"
#include "search/enginefactory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace {

// The words are views into text, so the caller's string has to outlive them; the string literals
// passed in these tests do. A run of spaces counts as one separator, and an empty or all-space
// text gives no words.
std::vector<std::string_view> Words(std::string_view text)
{
    std::vector<std::string_view> words;
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && text[i] == ' ')
            ++i;
        const std::size_t start = i;
        while (i < text.size() && text[i] != ' ')
            ++i;
        // Spaces at the end of the text leave start at text.size(); without this check they would
        // add an empty last word.
        if (i > start)
            words.push_back(text.substr(start, i - start));
    }
    return words;
}

// The round trip can hold only for text already in the writer's own form, so these strings pin
// that form down: neighbouring empty squares merge into one digit, an empty pool is "-", and the
// White letters of the pool come before the Black ones.
TEST(Fen, ReadsAndWritesTheSameText)
{
    const char* fens[] = {
        "XXXXXXXX/XXXXXXXX/XXXXXXXX/XXXXXXXX - G1A2E2R2H2C2S5g1a2e2r2h2c2s5 0 1",
        "G1r3X1/8/2Xc4/s6S b A1h1 12 40",
        "8/8/8/8 r - 0 1",
        "XgaerhcS/8/8/8 r s1 3 7",
    };
    for (const char* fen : fens) {
        PublicPosition p;
        std::string error;
        ASSERT_TRUE(ParseFen(fen, p, error)) << fen << ": " << error;
        EXPECT_EQ(FenOf(p), fen);
    }
}

// Upper case is White, lower case is Black, and the turn letter for White is "r". The first row of
// the text is board row 0. The pool is indexed by piece code, so "S1" shows up as pool[WhitePawn]
// == 1.
TEST(Fen, KnowsEveryLetterAndColour)
{
    PublicPosition p;
    std::string error;
    ASSERT_TRUE(ParseFen("GAERHCSX/gaerhcs1/8/8 r S1 0 1", p, error)) << error;
    const PieceCode row0[7] = {WhiteKing, WhiteBishop, WhiteElephant, WhiteCar, WhiteHorse, WhiteCanon, WhitePawn};
    const PieceCode row1[7] = {BlackKing, BlackBishop, BlackElephant, BlackCar, BlackHorse, BlackCanon, BlackPawn};
    for (int col = 0; col < 7; ++col) {
        EXPECT_EQ(p.board[0][col].piece, row0[col]);
        EXPECT_EQ(p.board[1][col].piece, row1[col]);
    }
    EXPECT_EQ(p.board[0][7].cover, FaceDown);
    EXPECT_EQ(p.pool[WhitePawn], 1);
    EXPECT_EQ(p.toMove, White);
    EXPECT_FALSE(p.undecided);
}

TEST(Fen, RefusesBadTextWithAReason)
{
    // Each reason is matched by a fragment, so the wording around it may change. In "sXXXXX2/8/8/8
    // r s5" the five pool pieces agree with the five X squares, but the face-up s makes six Black
    // Pawns where a set holds five, so the face-up pieces and the pool must be counted together.
    const struct {
        const char* fen;
        const char* says;
    } cases[] = {
        {"8/8/8 r - 0 1", "four rows"},
        {"9/8/8/8 r - 0 1", "bad letter"},
        {"7/8/8/8 r - 0 1", "eight squares"},
        {"8/8/8/8/8 r - 0 1", "eight squares"},
        {"ggggggg1/8/8/8 r - 0 1", "than a set holds"},
        {"8/8/8/7K r - 0 1", "bad letter"},
        {"8/8/8/8 w - 0 1", "turn"},
        {"X7/8/8/8 r - 0 1", "0 pieces for 1 X"},
        {"8/8/8/8 r S1 0 1", "1 pieces for 0 X"},
        {"X7/8/8/8 r Q1 0 1", "letter-count"},
        {"X7/8/8/8 r S 0 1", "letter-count"},
        {"sXXXXX2/8/8/8 r s5 0 1", "than a set holds"},
        {"X7/8/8/8 - S1 0 1", "face down"},
        {"8/8/8/8 r - x 1", "numbers"},
        {"8/8/8/8 r - 0", "five fields"},
        {"", "five fields"},
    };
    for (const auto& c : cases) {
        PublicPosition p;
        std::string error;
        EXPECT_FALSE(ParseFen(c.fen, p, error)) << c.fen;
        EXPECT_NE(error.find(c.says), std::string::npos) << c.fen << ": " << error;
    }
}

TEST(ProtocolSquares, AreTheMoveListsOneRankLower)
{
    // The move list counts rows 1..4 from the bottom, the protocol 0..3.
    for (int row = 0; row < BoardRows; ++row)
        for (int col = 0; col < BoardCols; ++col) {
            // SquareName ends in a rank digit from 1 to 4, so taking one from that character gives
            // the protocol's 0 to 3 and leaves the column letter alone.
            std::string name = SquareName(col, row);
            name[1] = static_cast<char>(name[1] - 1);
            EXPECT_EQ(ProtocolSquare(col, row), name);
        }
    const auto move = ParseProtocolAction("c1c2");
    ASSERT_TRUE(move);
    int col, row;
    // The protocol's c1 is the move list's c2, so both parsers must arrive at the same board
    // column and row.
    ASSERT_TRUE(ParseSquareName("c2", col, row));
    EXPECT_EQ(move->fromCol, col);
    EXPECT_EQ(move->fromRow, row);
    EXPECT_FALSE(move->flip);
    // A flip is written as a move from a square to itself; there is no separate notation for it.
    const auto flip = ParseProtocolAction("h3h3");
    ASSERT_TRUE(flip);
    EXPECT_TRUE(flip->flip);
    // These cover wrong lengths, a column past h, a rank past 3, an upper-case column and a
    // character that is no rank.
    for (const char* bad : {"", "c1", "c1c", "c1c2c", "i1a1", "a4a3", "A1a1", "a-a1"})
        EXPECT_FALSE(ParseProtocolAction(bad)) << bad;
}

TEST(PoolPlacement, FillsTheXSquaresInCodeOrderRowByRow)
{
    PublicPosition p;
    std::string error;
    // The pool is listed as S, c, g, s, which is not code order. A placement that followed the
    // text would put the White Pawn on the first X and fail the checks below.
    ASSERT_TRUE(ParseFen("XX6/8/1X5X/8 b S1c1g1s1 0 1", p, error)) << error;
    const Board board = PlacePool(p);
    // Codes 1 (g), 6 (c), 7 (s), 14 (S) on (0,0), (1,0), (1,2), (7,2).
    EXPECT_EQ(board[0][0].piece, BlackKing);
    EXPECT_EQ(board[0][1].piece, BlackCanon);
    EXPECT_EQ(board[2][1].piece, BlackPawn);
    EXPECT_EQ(board[2][7].piece, WhitePawn);
    // Placing a piece must not turn it up: the square keeps its cover and only gains a piece code.
    EXPECT_EQ(board[2][1].cover, FaceDown);
}

TEST(PositionCommand, PlaysTheQuietMovesAndRefusesBadOnes)
{
    ProtocolPosition p;
    std::string error;

    // Three quiet moves take the first counter from 4 to 7, and the second goes from 9 to 10 once,
    // for Black's e0f0. The Car walks c2, c1, c0 and the King goes to f0, which leaves Black to
    // move.
    ASSERT_TRUE(ParsePositionCommand(RuleSet::Duvora, Words("fen 8/2R5/X7/4g3 r s1 4 9 moves c2c1 e0f0 c1c0"), p,
        error)) << error;
    EXPECT_EQ(p.moves.size(), 3u);
    EXPECT_EQ(FenOf(p.current), "8/8/X7/2R2g2 b s1 7 10");
    // The command is written from the starting FEN and the move list, not from the current
    // position, so the moves are still there to replay.
    EXPECT_EQ(PositionCommand(p), "position fen 8/2R5/X7/4g3 r s1 4 9 moves c2c1 e0f0 c1c0");

    // A null says marks a command that must be accepted. The flip case is refused although its
    // pool holds a single piece, so the result of the flip would be no mystery: the move list
    // takes no flips at all.
    const struct {
        const char* words;
        const char* says;
    } bad[] = {
        {"fen 8/2R5/X7/4g3 r s1 0 1 moves a1a1", "flip"},
        {"fen 8/2R5/X7/4g3 r s1 0 1 moves e0e1", "illegal"},     // Black's King, White to move
        {"fen 8/2R5/X7/4g3 r s1 0 1 moves c2d1", "illegal"},     // a Car does not go aslant
        {"fen 8/2R5/X7/4g3 r s1 0 1 moves c2c1 e0f0 c1a1", "illegal"},   // onto a face-down piece
        {"fen 8/2R5/X7/4g3 r s1 0 1 moves c2c1 c2", "malformed"},
        {"fen 8/2R5/X7/4g3 r s1 0 1 moves", nullptr},            // no moves is fine
        {"8/2R5/X7/4g3 r s1 0 1", "fen"},
        {"fen 8/2R5/X7/4g3 r s1 0", "five fields"},
    };
    for (const auto& c : bad) {
        ProtocolPosition q;
        // error is shared by the whole table, so it is cleared here; a message left by an earlier
        // case could otherwise satisfy the search below.
        error.clear();
        const bool ok = ParsePositionCommand(RuleSet::Duvora, Words(c.words), q, error);
        if (!c.says) {
            EXPECT_TRUE(ok) << c.words << ": " << error;
            continue;
        }
        EXPECT_FALSE(ok) << c.words;
        EXPECT_NE(error.find(c.says), std::string::npos) << c.words << ": " << error;
    }
}

TEST(LegalActions, FollowTheRuleSet)
{
    // Rank 3 is the first row of the FEN, so in "R7/8/8/8" the Car stands on a3, and a3c3 slides
    // it over the empty b3. Each row gives the answer expected under both rule sets for one
    // position and one action.
    const struct {
        const char* fen;
        const char* move;
        bool duvora, tcga;
    } cases[] = {
        {"8/2H5/8/8 r - 0 1", "c2d3", true, false},   // a Horse steps aslant only under ours
        {"8/2H5/8/8 r - 0 1", "c2c3", false, true},
        {"R7/8/8/8 r - 0 1", "a3c3", true, false},    // a Car slides only under ours
        {"R7/8/8/8 r - 0 1", "a3b3", true, true},
        {"8/8/8/gs6 r - 0 1", "a0b0", false, false},  // not White's pieces
        {"8/8/8/gs6 b - 0 1", "a0b0", false, false},  // a King never takes a Pawn
        {"8/8/8/gs6 b - 0 1", "b0b1", true, true},
        {"X7/8/8/8 r s1 0 1", "a3a3", true, true},
    };
    for (const auto& c : cases) {
        PublicPosition p;
        std::string error;
        ASSERT_TRUE(ParseFen(c.fen, p, error)) << c.fen << ": " << error;
        const auto action = ParseProtocolAction(c.move);
        ASSERT_TRUE(action);
        // ParseFen takes no rule set, so one parsed position serves both questions; the rules
        // matter only when an action is judged.
        EXPECT_EQ(IsLegalAction(RuleSet::Duvora, p, *action), c.duvora) << c.fen << " " << c.move;
        EXPECT_EQ(IsLegalAction(RuleSet::Tcga, p, *action), c.tcga) << c.fen << " " << c.move;
    }
}

TEST(LegalActions, BeforeTheFirstFlipOnlyFlips)
{
    PublicPosition p;
    std::string error;
    // With "-" as the turn no colour has been chosen yet, so all 32 pieces are still face down and
    // the pool is two full sets.
    ASSERT_TRUE(ParseFen("XXXXXXXX/XXXXXXXX/XXXXXXXX/XXXXXXXX - G1A2E2R2H2C2S5g1a2e2r2h2c2s5 0 1", p, error));
    EXPECT_TRUE(IsLegalAction(RuleSet::Duvora, p, *ParseProtocolAction("a0a0")));
    EXPECT_FALSE(IsLegalAction(RuleSet::Duvora, p, *ParseProtocolAction("a0a1")));
    EXPECT_TRUE(HasLegalAction(RuleSet::Duvora, p));
    // A lone King boxed in by face-up enemies it may not take, nothing face down.
    ASSERT_TRUE(ParseFen("gS6/SS6/8/8 b - 0 1", p, error)) << error;
    EXPECT_FALSE(HasLegalAction(RuleSet::Duvora, p));
    // On the same board White does have actions, for instance b3 to the empty c3, so the answer
    // depends on the side to move and not on the board alone.
    ASSERT_TRUE(ParseFen("gS6/SS6/8/8 r - 0 1", p, error)) << error;
    EXPECT_TRUE(HasLegalAction(RuleSet::Duvora, p));
}

// Every engine answers a board the same whatever pieces its face-down
// squares hold: the search, the second-best pass and the flip values.
TEST(HiddenPieces, NeverChangeAnEnginesAnswer)
{
    // The fixed seed repeats the same deals on each run with one standard library. Another library
    // may deal differently, because the order std::shuffle produces is not laid down by the
    // standard.
    std::mt19937 random(17);
    int positions = 0;
    for (int trial = 0; trial < 44 && positions < 16; ++trial) {
        // A random deal with some pieces turned up and some taken.
        std::vector<PieceCode> pieces;
        // Codes 1 to 14 cover both colours, and PiecesInOneSet is indexed by kind, so the two sets
        // give 32 pieces: one for each square in the loop below.
        for (int code = 1; code <= 14; ++code)
            for (int i = 0; i < PiecesInOneSet[PieceKind(code)]; ++i)
                pieces.push_back(static_cast<PieceCode>(code));
        std::shuffle(pieces.begin(), pieces.end(), random);
        Board board{};
        for (int sq = 0; sq < 32; ++sq) {
            // Rolls 0 to 2 leave the square empty, 3 to 5 put its piece face down and 6 to 9 face
            // up. The piece dealt to an empty square is dropped, which stands for a captured one.
            const unsigned roll = random() % 10;
            if (roll < 3)
                continue;   // empty
            board[sq / 8][sq % 8] = BoardCell{pieces[static_cast<std::size_t>(sq)], roll < 6 ? FaceDown : FaceUp};
        }
        if (trial >= 40) {
            // A lone face-up Car with face-down pieces in its row and column,
            // one of them a Car of its colour: the chariot plan's room.
            const PieceCode car = trial % 2 ? WhiteCar : BlackCar;
            board = Board{};
            board[1][3] = BoardCell{car, FaceUp};
            board[1][6] = BoardCell{car, FaceDown};
            board[1][0] = BoardCell{static_cast<PieceCode>(car == WhiteCar ? BlackHorse : WhiteHorse), FaceDown};
            board[3][3] = BoardCell{static_cast<PieceCode>(car == WhiteCar ? WhitePawn : BlackPawn), FaceDown};
            board[0][0] = BoardCell{static_cast<PieceCode>(car == WhiteCar ? BlackKing : WhiteKing), FaceUp};
            board[3][7] = BoardCell{static_cast<PieceCode>(car == WhiteCar ? BlackPawn : WhitePawn), FaceUp};
            board[2][5] = BoardCell{static_cast<PieceCode>(car == WhiteCar ? BlackElephant : WhiteElephant), FaceUp};
        }
        std::vector<int> hidden;
        for (int sq = 0; sq < 32; ++sq)
            if (board[sq / 8][sq % 8].cover == FaceDown)
                hidden.push_back(sq);
        // With fewer than two hidden pieces there is nothing to exchange.
        if (hidden.size() < 2)
            continue;
        // The same pool the other way round.
        Board other = board;
        // The hidden pieces are laid out in reverse order. With hidden squares 0, 5 and 9, square
        // 0 gets the piece of 9, square 9 that of 0, and 5 keeps its own. Reading from board and
        // writing to other keeps an overwritten square from being read again, and the covers stay
        // as they are.
        for (std::size_t i = 0; i < hidden.size(); ++i) {
            const int from = hidden[hidden.size() - 1 - i];
            other[hidden[i] / 8][hidden[i] % 8].piece = board[from / 8][from % 8].piece;
        }
        // Hidden pieces that read the same in both directions, such as two Pawns of one colour,
        // give an identical board that would prove nothing.
        if (other == board)
            continue;
        ++positions;
        const Side opponent = static_cast<Side>(trial / 2 % 2);
        for (const std::string_view name : EngineNames()) {
            MoveRecord best[2], second[2];
            std::vector<int> flipValues[2];
            for (int k = 0; k < 2; ++k) {
                // Both runs get a fresh position, evaluator and engine, so nothing learned on the
                // first board can reach the second. The engine holds pointers to the other two;
                // being declared last, it is destroyed first.
                Board b = k == 0 ? board : other;
                CPosition position;
                position.RebuildPieceLists(b);
                position.SetBoard(b);
                CEvaluate evaluator;
                auto engine = CreateEngineByName(name);
                engine->SetPosition(&position);
                engine->SetEvaluator(&evaluator);
                engine->SetOppSide(opponent);
                engine->m_fullDepth = 3;
                engine->m_rootDepth = 3;
                engine->SearchBestMove(b, true);
                // The search results are copied out before PrepareFlips runs on the same engine,
                // so that call cannot disturb what is compared.
                best[k] = engine->m_bestMove;
                second[k] = engine->m_secondMove;
                engine->PrepareFlips(b, opponent, 0);
                // Both flip lists go into one vector, with the dangerous values negated and
                // shifted. A dangerous 30 is stored as -100030, so a flip that changed lists while
                // keeping its value still shows as a difference, as does a change of order or
                // number.
                for (int i = 0; i < engine->m_flips.m_safeCount; ++i)
                    flipValues[k].push_back(engine->m_flips.m_safeFlips[i].value);
                for (int i = 0; i < engine->m_flips.m_dangerousCount; ++i)
                    flipValues[k].push_back(-engine->m_flips.m_dangerousFlips[i].value - 100000);
            }
            const std::string where = std::string(name) + " on trial " + std::to_string(trial);
            EXPECT_EQ(best[0].value, best[1].value) << where;
            // The moves are compared as protocol text, so a failure prints squares that can be
            // read.
            EXPECT_EQ(ProtocolActionText({false, best[0].fromCol, best[0].fromRow, best[0].toCol, best[0].toRow}),
                ProtocolActionText({false, best[1].fromCol, best[1].fromRow, best[1].toCol, best[1].toRow}))
                << where;
            EXPECT_EQ(best[0].piece, best[1].piece) << where;
            EXPECT_EQ(second[0].value, second[1].value) << where;
            EXPECT_EQ(flipValues[0], flipValues[1]) << where;
        }
    }
    // Skipped trials compare nothing, so this floor keeps the test from passing on too few
    // positions.
    EXPECT_GE(positions, 14);
}

}  // namespace

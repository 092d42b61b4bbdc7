// The two rule sets side by side: legality, generation against a slow
// generator of the Taiwan rules written here, the evaluation's relations
// under each, and whole actions (legal actions, flips, who has lost).

#include "common/boardtext.h"
#include "common/referenceeval.h"
#include "eval/evaluate.h"
#include "rules/actions.h"
#include "rules/movegenerator.h"
#include "rules/ruletables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <tuple>
#include <vector>

using testutil::RandomBoard;
using testutil::TextBoard;

namespace {

// Eight dots for the eight columns. Rows uses it for each row a caller leaves out, so a test
// spells out only the rows that hold pieces.
constexpr const char* EmptyRows = ". . . . . . . .";

// Row 0 comes first, and the rows are joined by line breaks into the text TextBoard reads. In that
// text small letters are Black and capitals White, a question mark marks a face-down piece and a
// caret a lifted one.
std::string Rows(const std::string& r0, const std::string& r1 = EmptyRows, const std::string& r2 = EmptyRows,
                 const std::string& r3 = EmptyRows)
{
    return r0 + "\n" + r1 + "\n" + r2 + "\n" + r3;
}

// The Taiwan rules written out from their statement, with no table of the
// program's: rank King 7 > Bishop > Elephant > Car > Horse > Canon > Pawn 1.
int TaiwanRank(int kind)
{
    // The kind codes don't run in rank order, so the rank has to be looked up by name. The default
    // is there for the Pawn, but it also gives rank 1 to any other value, so callers must pass a
    // real kind.
    switch (kind) {
    case KingKind: return 7;
    case BishopKind: return 6;
    case ElephantKind: return 5;
    case CarKind: return 4;
    case HorseKind: return 3;
    case CanonKind: return 2;
    default: return 1;
    }
}

bool TaiwanTakes(int attackerKind, int targetKind)
{
    // This has to come before the rank test, which would stop a Canon of rank 2 from taking a King
    // of rank 7. How far and over what a Canon may take is decided in TaiwanLegal.
    if (attackerKind == CanonKind)
        return true;
    // The King and Pawn pair reverses the rank order, so both exceptions must return before the
    // comparison: 7 >= 1 would let the King take the Pawn, and 1 >= 7 would refuse the Pawn the
    // King.
    if (attackerKind == KingKind && targetKind == PawnKind)
        return false;
    if (attackerKind == PawnKind && targetKind == KingKind)
        return true;
    // Equal ranks take each other, hence >= and not >. A Horse (3) takes a Horse or a Canon (2)
    // but not a Car (4).
    return TaiwanRank(attackerKind) >= TaiwanRank(targetKind);
}

// Expects a piece on the from square and checks neither that nor whether it is face up; callers
// filter for both. With allowOwnTarget an own piece on the target is judged by movement alone,
// with no rank test.
bool TaiwanLegal(const Board& board, int fromCol, int fromRow, int toCol, int toRow, bool allowOwnTarget)
{
    // The range test must come before any read of the board, since the case tables pass squares
    // such as column 8.
    if (fromCol < 0 || fromCol >= BoardCols || toCol < 0 || toCol >= BoardCols || fromRow < 0
        || fromRow >= BoardRows || toRow < 0 || toRow >= BoardRows)
        return false;
    if (fromCol == toCol && fromRow == toRow)
        return false;
    // The board is indexed row first, while the parameters run column first.
    const BoardCell& dest = board[toRow][toCol];
    // Tested before the piece is read, so a hidden piece never influences the answer. Only
    // FaceDown is refused; a lifted piece counts as visible.
    if (dest.cover == FaceDown)
        return false;
    const int p = board[fromRow][fromCol].piece;
    const int t = dest.piece;
    if (t != 0) {
        const bool own = IsWhitePiece(p) == IsWhitePiece(t);
        if (own && !allowOwnTarget)
            return false;
        if (!own && !TaiwanTakes(PieceKind(p), PieceKind(t)))
            return false;
    }
    const int dc = toCol - fromCol;
    const int dr = toRow - fromRow;
    const int distance = std::abs(dc) + std::abs(dr);
    // A distance of exactly 1 also rules out diagonals, which add up to 2. A Canon moving to an
    // empty square is bound by this too; only its captures go on to the screen count.
    if (PieceKind(p) != CanonKind || t == 0)
        return distance == 1;
    // The walk below needs a straight line. With dc = 2 and dr = 1 it would step diagonally, miss
    // the target and run off the board.
    if (dc != 0 && dr != 0)
        return false;
    int between = 0;
    // Gives the sign of the difference: 1, 0 or -1.
    const int sc = (dc > 0) - (dc < 0);
    const int sr = (dr > 0) - (dr < 0);
    // Starts one square past the Canon and stops before the target, so neither end is counted.
    // Covers don't matter here: a face-down piece is a screen as well.
    for (int c = fromCol + sc, r = fromRow + sr; c != toCol || r != toRow; c += sc, r += sr)
        between += board[r][c].piece != 0;
    // Exactly one screen. A target beside the Canon gives 0 and is refused; in "c P . p . K" the
    // walk to the King counts 2 and is refused too.
    return between == 1;
}

TEST(RuleTables, TaiwanCaptureRightsFollowTheRanks)
{
    for (int a = 1; a <= 7; ++a)
        for (int t = 1; t <= 7; ++t) {
            // Codes 1 to 7 are Black's and adding 7 gives White's piece of the same kind. This
            // line has Black taking White, the next White taking Black, and the third checks that
            // no piece takes its own colour.
            EXPECT_EQ(CMoveGenerator::CanCapture(a, t + 7, RuleSet::Tcga), TaiwanTakes(a, t)) << a << " takes " << t;
            EXPECT_EQ(CMoveGenerator::CanCapture(a + 7, t, RuleSet::Tcga), TaiwanTakes(a, t)) << a << " takes " << t;
            EXPECT_FALSE(CMoveGenerator::CanCapture(a, t, RuleSet::Tcga));
        }
    // Only the Horse and the Car take differently.
    for (int a = 1; a <= 7; ++a)
        for (int t = 1; t <= 7; ++t)
            if (a != HorseKind && a != CarKind) {
                // The call without a rule set uses the default rules, so this compares the two
                // sets. The Horse and Car are skipped because they do differ: a Car takes an
                // Elephant under the default rules but not under the Taiwan ones, where 4 < 5.
                EXPECT_EQ(CMoveGenerator::CanCapture(a, t + 7, RuleSet::Tcga), CMoveGenerator::CanCapture(a, t + 7))
                    << a << " takes " << t;
            }
}

// One question put to both rule sets: the move, then the answer expected under each. The cases are
// filled in by position, so the order of the fields matters.
struct LegalCase {
    const char* name;
    std::string board;
    int fromCol, fromRow, toCol, toRow;
    bool allowOwn;
    bool duvora;
    bool tcga;
};

TEST(IsLegal, EachRuleSet)
{
    // After the board text each case gives from column, from row, to column, to row, allowOwn,
    // then the duvora and tcga answers. The last case shows allowOwn at work: a Horse beside its
    // own Bishop reaches it by a straight step, so tcga says true, while duvora, where the Horse
    // moves diagonally, says false.
    const std::vector<LegalCase> cases = {
        // Horse and Car step one square under the Taiwan rules.
        {"horse steps straight", Rows("h . . . . . . ."), 0, 0, 1, 0, false, false, true},
        {"horse diagonal", Rows("h . . . . . . ."), 0, 0, 1, 1, false, true, false},
        {"horse at the right edge", Rows(". . . . . . . h"), 7, 0, 6, 0, false, false, true},
        {"horse off the board", Rows(". . . . . . . h"), 7, 0, 8, 0, false, false, false},
        {"car one step", Rows("r . . . . . . ."), 0, 0, 1, 0, false, true, true},
        {"car slides two", Rows("r . . . . . . ."), 0, 0, 2, 0, false, true, false},
        {"car up from the corner", Rows(EmptyRows, EmptyRows, EmptyRows, ". . . . . . . r"), 7, 3, 7, 2, false, true,
         true},
        {"car two up from the corner", Rows(EmptyRows, EmptyRows, EmptyRows, ". . . . . . . r"), 7, 3, 7, 1, false,
         true, false},
        {"car takes at distance", Rows("r . . . . . . K"), 0, 0, 7, 0, false, true, false},
        // Ranks.
        {"car takes car", Rows("r R . . . . . ."), 0, 0, 1, 0, false, true, true},
        {"car takes horse", Rows("r H . . . . . ."), 0, 0, 1, 0, false, true, true},
        {"car cannot take elephant", Rows("r E . . . . . ."), 0, 0, 1, 0, false, true, false},
        {"horse takes canon", Rows("h . . . . . . .", ". C . . . . . ."), 0, 0, 1, 1, false, true, false},
        {"horse takes canon beside", Rows("h C . . . . . ."), 0, 0, 1, 0, false, false, true},
        {"horse cannot take car", Rows("h R . . . . . ."), 0, 0, 1, 0, false, false, false},
        {"horse takes horse", Rows("h H . . . . . ."), 0, 0, 1, 0, false, false, true},
        {"elephant takes car", Rows("e R . . . . . ."), 0, 0, 1, 0, false, true, true},
        {"elephant cannot take bishop", Rows("e B . . . . . ."), 0, 0, 1, 0, false, false, false},
        {"bishop cannot take king", Rows("b K . . . . . ."), 0, 0, 1, 0, false, false, false},
        {"king cannot take pawn", Rows("k P . . . . . ."), 0, 0, 1, 0, false, false, false},
        {"king takes bishop", Rows("k B . . . . . ."), 0, 0, 1, 0, false, true, true},
        {"pawn takes king", Rows("k P . . . . . ."), 1, 0, 0, 0, false, true, true},
        {"pawn cannot take canon", Rows("c P . . . . . ."), 1, 0, 0, 0, false, false, false},
        {"pawn steps back", Rows(EmptyRows, ". . . p . . . ."), 3, 1, 3, 0, false, true, true},
        // The Canon alike under both.
        {"canon over face-down screen", Rows("c . . p? . K . ."), 0, 0, 5, 0, false, true, true},
        {"canon takes king over own screen", Rows("c p . . . K . ."), 0, 0, 5, 0, false, true, true},
        {"canon not over two screens", Rows("c P . p . K . ."), 0, 0, 5, 0, false, false, false},
        {"canon never takes beside", Rows("c K . . . . . ."), 0, 0, 1, 0, false, false, false},
        {"canon steps to an empty neighbour", Rows("c . . . . . . ."), 0, 0, 1, 0, false, true, true},
        {"canon never slides two", Rows("c . . . . . . ."), 0, 0, 2, 0, false, false, false},
        {"canon jumps in a column", Rows("c . . . . . . .", "p? . . . . . . .", EmptyRows, "K . . . . . . ."), 0, 0,
         0, 3, false, true, true},
        {"canon not onto a face-down square", Rows("c p . K? . . . ."), 0, 0, 3, 0, false, false, false},
        // Covers and own pieces.
        {"face-down target refused", Rows("r P? . . . . . ."), 0, 0, 1, 0, false, false, false},
        {"lifted target is visible", Rows("r P^ . . . . . ."), 0, 0, 1, 0, false, true, true},
        {"own piece refused", Rows("h b . . . . . ."), 0, 0, 1, 0, false, false, false},
        {"own piece judged by movement", Rows("h b . . . . . ."), 0, 0, 1, 0, true, false, true},
    };
    for (const auto& c : cases) {
        TextBoard b(c.board);
        // Leaves the rule set out on purpose of the default argument, which must mean the duvora
        // rules.
        EXPECT_EQ(CMoveGenerator::IsLegal(b.cells, c.fromCol, c.fromRow, c.toCol, c.toRow, c.allowOwn), c.duvora)
            << c.name << " (duvora)";
        EXPECT_EQ(CMoveGenerator::IsLegal(b.cells, c.fromCol, c.fromRow, c.toCol, c.toRow, c.allowOwn, RuleSet::Tcga),
                  c.tcga)
            << c.name << " (tcga)";
        // The slow test is held to the same table, because the property tests below use it as
        // their measure.
        EXPECT_EQ(TaiwanLegal(b.cells, c.fromCol, c.fromRow, c.toCol, c.toRow, c.allowOwn), c.tcga)
            << c.name << " (slow test)";
    }
}

using Move = std::tuple<int, int, int, int, int>;   // piece, fromCol, fromRow, toCol, toRow

TEST(Generate, TaiwanStepsInTheStepOrder)
{
    // Black Horse at (1,1), Car at (3,2) beside a White Elephant it may not
    // take, Canon at (7,3) with a screen at (7,2) and a White King beyond.
    TextBoard b(Rows(". . . . . . . K", ". h . . . . . .", ". . . r E . . p?", ". . . . . . . c"));
    CMoveGenerator gen;
    gen.SetRules(RuleSet::Tcga);
    // The last argument is the side not moving: White is passed and Black's moves come back. The
    // return value is the number of entries to read from m_moves[1].
    const int n = gen.Generate(b.cells, 1, 1, White);
    std::vector<Move> moves;
    for (int i = 0; i < n; ++i) {
        const MoveRecord& m = gen.m_moves[1][i];
        moves.emplace_back(m.piece, m.fromCol, m.fromRow, m.toCol, m.toRow);
    }
    // The Car has no step right, as the Elephant outranks it. The Canon can't step up onto the
    // face-down Pawn at (7,2), but it jumps over it to the King at (7,0), with (7,1) empty and so
    // just one screen between.
    const std::vector<Move> expected = {
        {4, 1, 1, 1, 2}, {4, 1, 1, 1, 0}, {4, 1, 1, 2, 1}, {4, 1, 1, 0, 1},   // down, up, right, left
        {5, 3, 2, 3, 3}, {5, 3, 2, 3, 1}, {5, 3, 2, 2, 2},
        {6, 7, 3, 6, 3}, {6, 7, 3, 7, 0},   // row first, then column
    };
    // Vectors are compared element by element, so a change in generation order fails here even if
    // the moves are the same.
    EXPECT_EQ(moves, expected);
}

TEST(GenerateProperty, TaiwanGenerationMatchesTheSlowRules)
{
    // A fixed seed, so a failing board comes up again on the next run.
    std::mt19937 rng(20261216);
    CMoveGenerator gen;
    gen.SetRules(RuleSet::Tcga);
    for (int trial = 0; trial < 400; ++trial) {
        const TextBoard b = RandomBoard(rng);
        // The sides take turns by trial, so both colours' generation is covered.
        const Side mover = trial % 2 == 0 ? Black : White;
        std::set<Move> expected;
        // Squares are numbered 0 to 31 row by row: 13 is row 13 / 8 = 1, column 13 % 8 = 5.
        for (int from = 0; from < 32; ++from) {
            const BoardCell& cell = b.cells[from / 8][from % 8];
            // TaiwanLegal doesn't ask whose piece it is or whether it is face up, so empty,
            // face-down and opposing squares are dropped here.
            if (cell.piece == 0 || cell.cover == FaceDown || !CMoveGenerator::BelongsTo(cell.piece, mover))
                continue;
            for (int to = 0; to < 32; ++to) {
                if (TaiwanLegal(b.cells, from % 8, from / 8, to % 8, to / 8, false))
                    expected.emplace(cell.piece, from % 8, from / 8, to % 8, to / 8);
                // Generation never lands on an own piece, so the expected set uses false only;
                // IsLegal is compared both ways.
                for (bool allowOwn : {false, true})
                    ASSERT_EQ(CMoveGenerator::IsLegal(b.cells, from % 8, from / 8, to % 8, to / 8, allowOwn,
                                                      RuleSet::Tcga),
                              TaiwanLegal(b.cells, from % 8, from / 8, to % 8, to / 8, allowOwn))
                        << from << "->" << to << (allowOwn ? " own" : "") << "\n" << testutil::BoardToText(b.cells);
            }
        }
        // Generate wants the opponent, which is 1 - mover as the two sides are 0 and 1.
        const int n = gen.Generate(b.cells, 1, 1, 1 - mover);
        std::vector<Move> moves;
        for (int i = 0; i < n; ++i) {
            const MoveRecord& m = gen.m_moves[1][i];
            moves.emplace_back(m.piece, m.fromCol, m.fromRow, m.toCol, m.toRow);
        }
        const std::set<Move> got(moves.begin(), moves.end());
        // A set swallows duplicates, so the sizes are compared first; otherwise a move generated
        // twice would go unnoticed. Order is left to the test above.
        ASSERT_EQ(got.size(), moves.size()) << "duplicate move\n" << testutil::BoardToText(b.cells);
        ASSERT_EQ(got, expected) << testutil::BoardToText(b.cells);
    }
}

TEST(EvaluateProperty, EachRuleSetValuesItsOwnRelations)
{
    std::mt19937 rng(5);
    CEvaluate duvora;
    CEvaluate tcga;
    // Only this evaluator is switched; the other one keeps the default rules.
    tcga.SetRules(RuleSet::Tcga);
    int differing = 0;
    for (int trial = 0; trial < 300; ++trial) {
        const TextBoard b = RandomBoard(rng);
        for (int odd : {0, 1})
            for (Side opp : {Black, White}) {
                const int value = tcga.Evaluate(b.cells, odd, opp);
                // The reference evaluation takes the legality test as an argument, so the Taiwan
                // relations come from the slow rules and not from the program's tables.
                ASSERT_EQ(value, testutil::ValueByRuleTest(b.cells, odd, opp, TaiwanLegal))
                    << testutil::BoardToText(b.cells);
                ASSERT_EQ(duvora.Evaluate(b.cells, odd, opp), testutil::ValueByRuleTest(b.cells, odd, opp));
                differing += value != duvora.Evaluate(b.cells, odd, opp);
            }
    }
    // If both rule sets gave equal values on all the boards, the comparisons above would say
    // nothing about the switch.
    EXPECT_GT(differing, 0);
}

TEST(Actions, MovesInGenerationOrderThenFlips)
{
    TextBoard b(Rows("h . K? . . . . .", ". . . . . . . .", ". . . . . . . p?", ". . . . . . . ."));
    // Flips are expected in board order, row 0 before row 2, whichever colour is hidden.
    const auto flips = std::vector<MoveRecord>{FlipAction(2, 0), FlipAction(7, 2)};
    for (RuleSet rules : {RuleSet::Duvora, RuleSet::Tcga}) {
        const auto actions = LegalActions(b.cells, Black, rules);
        // One Horse move plus two flips makes 3; two Horse steps plus two flips makes 4.
        ASSERT_EQ(actions.size(), rules == RuleSet::Duvora ? 3u : 4u) << RuleSetName(rules);
        // The corner Horse has one square under either rule set: (1,1) or
        // the step down and the step right.
        if (rules == RuleSet::Duvora) {
            EXPECT_EQ(actions[0].toCol, 1);
            EXPECT_EQ(actions[0].toRow, 1);
            EXPECT_EQ(actions[1].piece, FlipMark);
        } else {
            EXPECT_EQ(std::tie(actions[0].toCol, actions[0].toRow, actions[1].toCol, actions[1].toRow),
                      std::make_tuple(0, 1, 1, 0));
        }
        for (std::size_t i = 0; i < 2; ++i) {
            // Counts from the end, as the number of moves before the flips differs: indexes 1 and
            // 2 of 3 actions, 2 and 3 of 4.
            const MoveRecord& f = actions[actions.size() - 2 + i];
            EXPECT_EQ(std::tie(f.piece, f.fromCol, f.fromRow, f.toCol, f.toRow),
                      std::tie(flips[i].piece, flips[i].fromCol, flips[i].fromRow, flips[i].toCol, flips[i].toRow));
        }
        // The list and the single-action check must agree on what is legal.
        for (const MoveRecord& a : actions)
            EXPECT_TRUE(IsLegalAction(b.cells, Black, a, rules));
        // White's one piece is the face-down King, so a flip is all White can do.
        EXPECT_TRUE(HasLegalAction(b.cells, White, rules));   // the flips are anyone's
    }
}

TEST(Actions, IllegalActionsAreRefused)
{
    TextBoard b(Rows("h K . . . . . .", ". . . . . . . .", ". . . . . . . p?", ". . . . . . . ."));
    // Builds a record by hand, so that the cases can hold actions the generator would never
    // produce. The casts narrow to the record's small fields.
    auto move = [](int piece, int fc, int fr, int tc, int tr) {
        MoveRecord m;
        m.piece = static_cast<std::uint8_t>(piece);
        m.fromCol = static_cast<std::uint8_t>(fc);
        m.fromRow = static_cast<std::uint8_t>(fr);
        m.toCol = static_cast<std::uint8_t>(tc);
        m.toRow = static_cast<std::uint8_t>(tr);
        return m;
    };
    // A refusal can rest on the record itself: the piece code must match what stands on the from
    // square, so a Car code on the Horse's square fails. A flip naming a second square fails even
    // though (7,2) is face down.
    const struct {
        const char* name;
        MoveRecord action;
        Side mover;
        bool duvora;
        bool tcga;
    } cases[] = {
        {"horse diagonal", move(BlackHorse, 0, 0, 1, 1), Black, true, false},
        {"horse straight", move(BlackHorse, 0, 0, 0, 1), Black, false, true},
        {"horse takes king", move(BlackHorse, 0, 0, 1, 0), Black, false, false},
        {"the other side's piece", move(WhiteKing, 1, 0, 2, 0), Black, false, false},
        {"king steps", move(WhiteKing, 1, 0, 2, 0), White, true, true},
        {"wrong piece code", move(BlackCar, 0, 0, 0, 1), Black, false, false},
        {"from an empty square", move(BlackHorse, 3, 3, 3, 2), Black, false, false},
        {"off the board", move(BlackHorse, 0, 0, 0, 9), Black, false, false},
        {"flip a face-down square", FlipAction(7, 2), White, true, true},
        {"flip a face-up square", FlipAction(0, 0), Black, false, false},
        {"flip an empty square", FlipAction(3, 3), Black, false, false},
        {"flip with two squares", move(FlipMark, 7, 2, 7, 3), Black, false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IsLegalAction(b.cells, c.mover, c.action, RuleSet::Duvora), c.duvora) << c.name;
        EXPECT_EQ(IsLegalAction(b.cells, c.mover, c.action, RuleSet::Tcga), c.tcga) << c.name;
    }
}

TEST(Actions, ApplyKeepsBoardSetsAndListsInStep)
{
    TextBoard b(Rows("r H . . . . . .", ". . . . . . . .", ". . . . . . . p?", ". . . . . . . ."));
    CPosition pos;
    pos.SetBoard(b.cells);
    // The piece lists are built in a step of their own after the board is set, and the checks
    // below read them.
    pos.RebuildPieceLists(b.cells);
    // For a flip the return value is the piece revealed; for a capture, further down, it is the
    // piece taken.
    EXPECT_EQ(ApplyAction(pos, FlipAction(7, 2)), BlackPawn);
    EXPECT_EQ(pos.Cell(7, 2).cover, FaceUp);
    // The position's sets must equal sets worked out afresh from its board, after the flip and
    // again after the capture.
    EXPECT_EQ(pos.Sets(), SetsOf(pos.GetBoard()));
    EXPECT_TRUE(pos.m_blackDown.IsEmpty());
    // Sorted, because the order inside a piece list is not what is being tested.
    EXPECT_EQ(testutil::Sorted(pos.m_blackUp), (std::vector<int>{BlackCar, BlackPawn}));
    const auto actions = LegalActions(pos.GetBoard(), Black, RuleSet::Tcga);
    // Column 1 singles out the capture: the Car's other step goes down to (0,1), which is still
    // column 0.
    const auto take = std::find_if(actions.begin(), actions.end(),
                                   [](const MoveRecord& m) { return m.piece == BlackCar && m.toCol == 1; });
    // Has to stop the test on failure, since the iterator is dereferenced next.
    ASSERT_NE(take, actions.end());
    EXPECT_EQ(ApplyAction(pos, *take), WhiteHorse);
    EXPECT_EQ(pos.Sets(), SetsOf(pos.GetBoard()));
    EXPECT_TRUE(pos.m_whiteUp.IsEmpty());
}

TEST(Actions, WhetherAndWhyTheGameIsOver)
{
    // White's Pawn in the corner, hemmed in by two Black Canons it may not
    // take and that may not take it beside them.
    const std::string stuck = Rows("P c . . . . . .", "c . . . . . . .");
    using enum GameOverCause;
    // The loser is compared only when the cause is not None, so the Black in those rows has no
    // meaning. The computer flag decides the stuck position under the duvora rules: None without
    // it, NoAction with it. A side with nothing left loses even when the other side is to move.
    const struct {
        const char* name;
        std::string board;
        Side toMove;
        RuleSet rules;
        bool computer;
        GameOverCause cause;
        Side loser;
    } cases[] = {
        {"both sides can act", Rows("P . c . . . . ."), White, RuleSet::Duvora, false, None, Black},
        {"nothing left to move", Rows("c . . . . . . ."), White, RuleSet::Duvora, false, NothingLeft, White},
        {"nothing left, not to move", Rows("c . . . . . . ."), Black, RuleSet::Tcga, false, NothingLeft, White},
        {"only face down left", Rows("c . . . . . . P?"), White, RuleSet::Duvora, false, None, Black},
        {"stuck: taiwan rules", stuck, White, RuleSet::Tcga, false, NoAction, White},
        {"stuck: our rules, a human", stuck, White, RuleSet::Duvora, false, None, Black},
        {"stuck: our rules, the computer", stuck, White, RuleSet::Duvora, true, NoAction, White},
        {"stuck but a flip is left", Rows("P c . . . . . .", "c . . . . . . K?"), White, RuleSet::Tcga, false,
         None, Black},
    };
    for (const auto& c : cases) {
        const GameOver over = JudgeGameOver(TextBoard(c.board).cells, c.toMove, c.rules, c.computer);
        EXPECT_EQ(over.cause, c.cause) << c.name;
        if (c.cause != None) {
            EXPECT_EQ(over.loser, c.loser) << c.name;
        }
    }
}

TEST(Actions, FirstFlipColour)
{
    // The second argument makes a difference only under the duvora rules; under the Taiwan rules
    // the answer is true for both values.
    EXPECT_TRUE(FirstFlipChoosesColour(RuleSet::Duvora, true));
    EXPECT_FALSE(FirstFlipChoosesColour(RuleSet::Duvora, false));
    EXPECT_TRUE(FirstFlipChoosesColour(RuleSet::Tcga, true));
    EXPECT_TRUE(FirstFlipChoosesColour(RuleSet::Tcga, false));
}

} // namespace

// The chance engine: its generation against the game's rules, its keys,
// flips as expectations against a plain expectimax, blindness to what
// face-down squares hold, the draw rules in the tree, and its budget.

#include "searchfixture.h"

#include "search/chanceengine.h"
#include "search/chancesearch.h"
#include "search/enginefactory.h"

#include <map>
#include <set>

namespace {

using namespace chance;
using searchtest::ParseBoard;

CChanceBoard BoardOf(const std::string& text, Side toMove, int noProgress = 0)
{
    return CChanceEngine::ChanceBoardOf(ParseBoard(text), toMove, noProgress);
}

std::set<std::pair<int, int>> MovesOf(const CChanceBoard& b, const CChanceRules& rules)
{
    Move list[MaxMoves];
    const int n = b.GenerateMoves(rules, list, false);
    std::set<std::pair<int, int>> moves;
    for (int i = 0; i < n; ++i)
        moves.insert({list[i].from, list[i].to});
    return moves;
}

// Under either rule set the chance board moves exactly as the game's
// generator does, on random positions with face-down pieces.
TEST(ChanceBoard, GeneratesTheGamesMoves)
{
    std::mt19937 rng(18);
    for (RuleSet set : {RuleSet::Duvora, RuleSet::Tcga}) {
        const CChanceRules rules = CChanceRules::For(set);
        CMoveGenerator gen;
        gen.SetRules(set);
        for (int trial = 0; trial < 300; ++trial) {
            const Board board = searchtest::RandomPosition(rng);
            for (Side side : {Black, White}) {
                // Generation at ply 1 of a one-ply search lists the side other than its argument.
                const int n = gen.Generate(board, 1, 1, 1 - side);
                std::set<std::pair<int, int>> expected;
                for (int i = 0; i < n; ++i) {
                    const MoveRecord& m = gen.m_moves[1][i];
                    expected.insert({SquareIndex(m.fromCol, m.fromRow), SquareIndex(m.toCol, m.toRow)});
                }
                const CChanceBoard b = CChanceEngine::ChanceBoardOf(board, side, 0);
                EXPECT_EQ(MovesOf(b, rules), expected) << BoardText(board) << " side " << side << " " << RuleSetName(set);
                Move caps[MaxMoves];
                const int nc = b.GenerateMoves(rules, caps, true);
                for (int i = 0; i < nc; ++i)
                    EXPECT_NE(b.At(caps[i].to), 0);
            }
        }
    }
}

// The Taiwan rules: every piece steps, capture by rank, the Canon jumps.
TEST(ChanceBoard, TaiwanRulesByCase)
{
    struct Case {
        const char* what;
        const char* board;
        int from;
        std::set<int> to;
    };
    const CChanceRules tcga = CChanceRules::For(RuleSet::Tcga);
    const Case cases[] = {
        {"a Horse steps orthogonally, takes a Canon, not a Car",
         ". . . . . . . . / . . . . . . . . / c H r . . . . . / . . . . . . . .", 17, {9, 25, 16}},
        {"a Car steps, takes a Horse, not an Elephant",
         ". . . . . . . . / . . e . . . . . / . h R . . . . . / . . . . . . . .", 18, {17, 26, 19}},
        {"a King cannot take a Pawn, takes a Bishop",
         "K p . . . . . . / b . . . . . . . / . . . . . . . . / . . . . . . . .", 0, {8}},
        {"a Pawn takes the King, not a Canon",
         "P k . . . . . . / c . . . . . . . / . . . . . . . . / . . . . . . . .", 0, {1}},
        {"a Canon jumps a face-down screen to any enemy, not two screens",
         "C p? . k . . . . / P? . . . . . . . / r . . . . . . . / e . . . . . . .", 0, {3, 16}},
    };
    for (const Case& c : cases) {
        const CChanceBoard b = BoardOf(c.board, White);
        std::set<int> to;
        for (auto [from, dest] : MovesOf(b, tcga))
            if (from == c.from)
                to.insert(dest);
        EXPECT_EQ(to, c.to) << c.what;
    }
}

// Keys and boards come back after any line of moves and flips, and the key
// of a position reached is the key of the same position set afresh.
TEST(ChanceBoard, MakeUnmakeKeepsKeysAndBoards)
{
    std::mt19937 rng(7);
    const CChanceRules rules = CChanceRules::For(RuleSet::Duvora);
    for (int trial = 0; trial < 100; ++trial) {
        Board board = searchtest::RandomPosition(rng);
        CChanceBoard b = CChanceEngine::ChanceBoardOf(board, Black, 0);
        const CChanceBoard start = b;
        struct Step {
            Move m;
            Undo u;
        };
        std::vector<Step> line;
        for (int ply = 0; ply < 12; ++ply) {
            Move list[MaxMoves];
            int n = b.GenerateMoves(rules, list, false);
            if (b.PoolTotal() > 0)
                for (Bitboard d = b.DownSet(); d; d &= d - 1)
                    list[n++] = FlipAt(std::countr_zero(d));
            if (n == 0)
                break;
            const Move m = list[std::uniform_int_distribution<int>(0, n - 1)(rng)];
            Step s{m, {}};
            if (m.IsFlip()) {
                // The true piece of that square, as the game would show it.
                const int code = board.cells[IndexRow(m.from)][IndexCol(m.from)].piece;
                b.MakeFlip(m.from, code, s.u);
                board.cells[IndexRow(m.from)][IndexCol(m.from)].cover = FaceUp;
            } else {
                b.MakeMove(m, s.u);
                BoardCell& from = board.cells[IndexRow(m.from)][IndexCol(m.from)];
                board.cells[IndexRow(m.to)][IndexCol(m.to)] = {from.piece, FaceUp};
                from = {};
            }
            line.push_back(s);
            EXPECT_EQ(b.Key(), CChanceEngine::ChanceBoardOf(board, b.ToMove(), 0).Key());
        }
        for (auto it = line.rbegin(); it != line.rend(); ++it)
            it->m.IsFlip() ? b.UnmakeFlip(it->m.from, it->u) : b.UnmakeMove(it->m, it->u);
        EXPECT_EQ(b.Key(), start.Key());
        for (int sq = 0; sq < SquareCount; ++sq)
            EXPECT_EQ(b.At(sq), start.At(sq));
        for (int code = 1; code <= 14; ++code)
            EXPECT_EQ(b.PoolCount(code), start.PoolCount(code));
    }
}

// A plain expectimax with the engine's rules and evaluation: every move,
// every flip at every square, each flip the count-weighted mean of its
// outcomes less the flip cost.
int Expectimax(CChanceBoard& b, const CChanceRules& rules, const EvalParams& eval, int flipCost, int depth, int ply)
{
    if (b.HasNothingLeft(b.ToMove()))
        return -WinScore + ply;
    if (depth == 0)
        return Evaluate(b, rules, eval, 0);
    Move list[MaxMoves];
    const int n = b.GenerateMoves(rules, list, false);
    int best = -WinScore - 1;
    for (int i = 0; i < n; ++i) {
        Undo u;
        b.MakeMove(list[i], u);
        best = std::max(best, -Expectimax(b, rules, eval, flipCost, depth - 1, ply + 1));
        b.UnmakeMove(list[i], u);
    }
    if (b.PoolTotal() > 0)
        for (Bitboard d = b.DownSet(); d; d &= d - 1) {
            const int sq = std::countr_zero(d);
            std::int64_t sum = 0;
            for (int code = 1; code <= 14; ++code) {
                const int count = b.PoolCount(code);
                if (count == 0)
                    continue;
                Undo u;
                b.MakeFlip(sq, code, u);
                const int v = -Expectimax(b, rules, eval, flipCost, depth - 1, ply + 1);
                b.UnmakeFlip(sq, u);
                sum += static_cast<std::int64_t>(count) * std::clamp(v, -ChanceBound, ChanceBound);
            }
            const std::int64_t total = b.PoolTotal();
            const std::int64_t mean = sum >= 0 ? sum / total : -((-sum + total - 1) / total);
            best = std::max(best, static_cast<int>(mean) - flipCost);
        }
    return n == 0 && b.PoolTotal() == 0 ? -WinScore + ply : best;
}

// With the search's shortcuts that change values turned off (reductions,
// quiescence, the flip squares left out below the root), alpha-beta with
// Star1 cuts gives exactly the expectimax value, with or without a cost
// on each flip.
TEST(ChanceSearch, FlipValuesMatchPlainExpectimax)
{
    struct Case {
        const char* board;
        Side toMove;
    };
    const Case cases[] = {
        {"k . p? . . . . . / . R . . P? . . . / . . . c? . . . . / . . . . . . . H", White},
        {". . . . . . . . / . e? . K . . . . / . . p . C? . . . / . . . . . . r? .", Black},
        {"R? . . . . . . . / . . . . . . . . / . . . . . . . . / . . . . . . . k?", White},
        {"K . h? . . . . . / . . . . . . . . / . c . . . . p? . / . . . . . . . E?", White},
    };
    for (RuleSet rules : {RuleSet::Duvora, RuleSet::Tcga})
        for (const Case& c : cases)
            for (int flipCost : {0, 37})
                for (int depth = 1; depth <= 4; ++depth) {
                    CChanceSearch search;
                    search.SetRules(rules);
                    search.SetHashMiB(1);
                    search.SetDrawRules(0, false);
                    for (auto [name, value] :
                         {std::pair{"search.lmr", 0}, {"search.quiescence", 0}, {"search.flipdepth", 1},
                          {"search.flipsquares", 32}, {"search.flipreduce", 0}, {"search.rootflipreduce", 0},
                          {"search.rfp", 0}, {"search.futility", 0}, {"search.null", 0}, {"search.flipcost", flipCost}})
                        ASSERT_TRUE(search.SetParameter(name, value)) << name;
                    CChanceBoard b = BoardOf(c.board, c.toMove);
                    const SearchResult r = search.Search(b, {}, {.depth = depth});
                    CChanceBoard copy = b;
                    const int expected =
                        Expectimax(copy, CChanceRules::For(rules), EvalParams::For(rules), flipCost, depth, 0);
                    EXPECT_EQ(r.score, expected) << c.board << " depth " << depth << " rules " << RuleSetName(rules)
                                                 << " flip cost " << flipCost;
                    EXPECT_EQ(r.depth, depth);
                }
}

// Another placement of the same hidden pieces gives the same answer.
TEST(ChanceEngine, IgnoresWhatFaceDownSquaresHold)
{
    const char* boards[] = {
        "k  .  e? p? .  K? p? E  / P  b  R  P  b  P  B? .  / C  r  P  c  .  .  R  E  / p? h  r? c? p  .  e? p?",
        "K  . h? . r? . . . / . c . P? . . . . / . . . . . . p? . / . . . E? . . . .",
        "b? e? c  P  P  H  h? p  / .  P  .  B  c? p? .  K? / h? r? e  .  .  B? P  p? / p? R  p  r? P  E? R? k",
    };
    std::mt19937 rng(3);
    for (const char* text : boards) {
        Board board = ParseBoard(text);
        std::vector<std::pair<int, int>> down;
        std::vector<std::uint8_t> hidden;
        for (int r = 0; r < BoardRows; ++r)
            for (int c = 0; c < BoardCols; ++c)
                if (board[r][c].cover == FaceDown) {
                    down.push_back({r, c});
                    hidden.push_back(board[r][c].piece);
                }
        std::optional<std::tuple<int, int, int, int, int, int>> first;
        for (int shuffle = 0; shuffle < 4; ++shuffle) {
            std::shuffle(hidden.begin(), hidden.end(), rng);
            for (std::size_t i = 0; i < down.size(); ++i)
                board[down[i].first][down[i].second].piece = hidden[i];
            CChanceEngine engine;
            engine.SetOppSide(Black);
            engine.SetHashMiB(4);
            engine.SetBudget({.nodes = 30000});
            engine.SearchBestMove(board, true);
            const MoveRecord& m = engine.m_bestMove;
            const auto answer = std::tuple{m.fromCol, m.fromRow, m.toCol, m.toRow, m.value,
                                           static_cast<int>(engine.LastResult().nodes)};
            if (!first)
                first = answer;
            EXPECT_EQ(answer, *first) << text << " placement " << shuffle;
        }
    }
}

// A piece with no empty square to go to, beside face-down squares, is
// worth less to its side when the other side may flip there and the pool
// holds pieces that take it from that square.
TEST(ChanceEval, BoxedPieceBesideFaceDownSquares)
{
    struct Case {
        const char* board;
        Side toMove;
        bool exposed;
    };
    const Case cases[] = {
        // The Car in the corner, a King among the pieces beside it.
        {". . . . . . . K / . . . . . . . . / K? . . . . . . . / r P? . . . . . .", White, true},
        // Its own side to move steps away first.
        {". . . . . . . K / . . . . . . . . / K? . . . . . . . / r P? . . . . . .", Black, false},
        // A square to slide to.
        {". . . . . . . K / . . . . . . . . / K? . . . . . . . / r . P? . . . . .", White, false},
        // Nothing hidden takes a Car.
        {". . . . . . . K / . . . . . . . . / P? . . . . . . . / r P? . . . . . .", White, false},
        // A hidden Canon behind its own Pawn's screen.
        {". . . . . . . K / . . . . . . . . / p . . . . . . . / r p C? . . . . .", White, true},
        // The Canon's square has no screen before it.
        {". . . . . . . K / . . . . . . . . / p . . . . . . . / r C? p . . . . .", White, false},
    };
    const CChanceRules rules = CChanceRules::For(RuleSet::Duvora);
    const EvalParams off = EvalParams::For(RuleSet::Duvora);
    EvalParams on = off;
    on.exposedPct = 100;
    for (const Case& c : cases) {
        const CChanceBoard b = BoardOf(c.board, c.toMove);
        const int gain = EvaluateBoard(b, rules, on) - EvaluateBoard(b, rules, off);
        if (c.exposed)
            EXPECT_GT(gain, 0) << c.board;
        else
            EXPECT_EQ(gain, 0) << c.board << (c.toMove == White ? " White" : " Black");
    }
}

// The search keeps static values by the board's key: they stay those of
// the evaluation at every no-progress count, and a changed parameter or
// rule set is seen at once.
TEST(ChanceSearch, StaticValuesFollowTheParametersAndTheCount)
{
    const char* boards[] = {
        "k  .  e? p? .  K? p? E  / P  b  R  P  b  P  B? .  / C  r  P  c  .  .  R  E  / p? h  r? c? p  .  e? p?",
        "R . . . . . . . / . . . . . . . . / . h . . . . . . / . . . . . . k p",
    };
    CChanceSearch search;
    search.SetDrawRules(60, true);
    auto expect = [&](const char* what) {
        for (const char* text : boards)
            for (Side toMove : {Black, White})
                for (int noProgress : {0, 20, 55, 59}) {
                    const CChanceBoard b = BoardOf(text, toMove, noProgress);
                    const int want = Evaluate(b, CChanceRules::For(search.Rules()), search.Eval(), 60);
                    EXPECT_EQ(search.StaticValue(b), want) << what << ": " << text << " count " << noProgress;
                }
    };
    expect("defaults");
    ASSERT_TRUE(search.SetParameter("value.R", 900));
    ASSERT_TRUE(search.SetParameter("drawpull", 30));
    expect("after two parameters");
    search.SetRules(RuleSet::Tcga);
    expect("Taiwan rules");
}

// The draw rules inside the tree, and a win sooner before a win later.
TEST(ChanceSearch, DrawRulesAndWinDistance)
{
    // White's Car is far ahead but cannot take anything at once.
    const char* ahead = "R . . . . . . . / . . . . . . . . / . . . . . . . . / . . . . . . k p";
    struct Case {
        const char* what;
        int drawPlies;
        int noProgress;
        int contempt;
        int expectLow, expectHigh;
    };
    const Case cases[] = {
        {"far from the limit, White is ahead", 60, 0, 0, 300, WinScore},
        {"one ply from the limit, every move draws", 60, 59, 0, 0, 0},
        {"a draw costs the root side its contempt", 60, 59, 25, -25, -25},
        // The count must survive each root move's unmaking past a byte's range.
        {"one ply from a limit past 255, every move draws", 300, 299, 0, 0, 0},
        {"far from a limit past 255, White is ahead", 10000, 299, 0, 300, WinScore},
    };
    for (const Case& c : cases) {
        CChanceSearch search;
        search.SetHashMiB(1);
        search.SetDrawRules(c.drawPlies, true);
        search.SetParameter("contempt", c.contempt);
        const SearchResult r = search.Search(BoardOf(ahead, White, c.noProgress), {}, {.depth = 3});
        EXPECT_GE(r.score, c.expectLow) << c.what;
        EXPECT_LE(r.score, c.expectHigh) << c.what;
    }

    // Black is lost, unless a move brings a position of the game's history
    // back for the third time; the second time is no draw.
    const char* lost = ". . . . . . . . / . . . . . . . . / R . . . . . . . / . . . . . . p .";
    const Board after = ParseBoard(". . . . . . . . / . . . . . . . . / R . . . . . . . / . . . . . p . .");
    CChanceEngine engine;
    engine.SetOppSide(White);
    engine.SetHashMiB(1);
    engine.SetBudget({.depth = 4});
    ASSERT_TRUE(engine.SetParameter("contempt", 0));
    Board board = ParseBoard(lost);
    engine.SearchBestMove(board, false);
    EXPECT_LT(engine.m_bestMove.value, -300);
    engine.SetHistory({after}, 1);
    engine.SearchBestMove(board, false);
    EXPECT_LT(engine.m_bestMove.value, -300);
    engine.SetHistory({after, board, after}, 3);
    engine.SearchBestMove(board, false);
    EXPECT_EQ(engine.m_bestMove.value, 0);
    EXPECT_EQ(engine.m_bestMove.toCol, 5);

    // Taking the last piece now is worth more than taking it later.
    CChanceSearch search;
    search.SetHashMiB(1);
    const SearchResult win = search.Search(BoardOf("R . . . . . . p / . . . . . . . . / . . . . . . . . / . . . . . . . .", White), {},
                                           {.depth = 5});
    EXPECT_EQ(win.score, WinScore - 1);
    EXPECT_EQ(win.best, (Move{0, 7}));
}

// A node budget stops the search within a check's worth of nodes, and the
// engine always has an answer, however small the budget.
TEST(ChanceSearch, BudgetIsKeptAndAMoveIsAlwaysThere)
{
    const char* text = "b? e? c  P  P  H  h? p  / .  P  .  B  c? p? .  K? / h? r? e  .  .  B? P  p? / p? R  p  r? P  E? R? k";
    for (std::int64_t nodes : {1, 100, 5000, 50000}) {
        CChanceSearch search;
        search.SetHashMiB(2);
        const SearchResult r = search.Search(BoardOf(text, White), {}, {.nodes = nodes});
        EXPECT_TRUE(r.hasMove) << nodes;
        EXPECT_LE(r.nodes, nodes + 1) << nodes;
        Move list[MaxMoves];
        const CChanceBoard b = BoardOf(text, White);
        const int n = b.GenerateMoves(CChanceRules::For(RuleSet::Duvora), list, false);
        const bool legal = r.best.IsFlip() ? (b.DownSet() & SquareBit(r.best.from)) != 0
                                           : std::find(list, list + n, r.best) != list + n;
        EXPECT_TRUE(legal) << nodes;
    }
    // A side that can neither move nor flip has no answer.
    CChanceSearch search;
    search.SetHashMiB(1);
    EXPECT_FALSE(search.Search(BoardOf("K p . . . . . . / p . . . . . . . / . . . . . . . . / . . . . . . . r", White), {},
                               {.depth = 3})
                     .hasMove);
}

// The factory makes it by name beside the seven, whose list stays, and it
// is the settings table's last index.
TEST(ChanceEngine, MadeByNameBesideTheSeven)
{
    auto engine = CreateEngineByName("chance");
    ASSERT_NE(engine, nullptr);
    EXPECT_EQ(EngineNameOf(*engine), "chance");
    EXPECT_EQ(EngineNames().size(), 7u);
    EXPECT_EQ(AllEngineNames().back(), "chance");
    EXPECT_EQ(EngineIndexOfName("chance"), 6);
    EXPECT_EQ(EngineNameOfIndex(6), "chance");
    CChanceSearch search;
    for (const std::string& name : CChanceSearch::ParameterNames())
        EXPECT_TRUE(search.SetParameter(name, 1)) << name;
    EXPECT_FALSE(search.SetParameter("value.X", 1));
    EXPECT_FALSE(search.SetParameter("nonsense", 1));
}

}  // namespace

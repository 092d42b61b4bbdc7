// Solved endings of the chance engine: the tables against a plain
// exhaustive search of the same rules (no-progress count included), and the
// engine converting a won ending and holding a drawn one over the board.

#include "searchfixture.h"

#include "search/chanceending.h"
#include "search/chanceengine.h"
#include "search/chancesearch.h"

#include <random>
#include <tuple>
#include <unordered_map>

namespace {

using namespace chance;

constexpr int WhiteCode(int kind) { return kind + 7; }

CChanceBoard Place(const std::vector<int>& codes, const std::vector<int>& squares, Side toMove, int noProgress)
{
    Board board{};
    for (std::size_t i = 0; i < codes.size(); ++i)
        board.cells[IndexRow(squares[i])][IndexCol(squares[i])].piece = static_cast<std::uint8_t>(codes[i]);
    return CChanceEngine::ChanceBoardOf(board, toMove, noProgress);
}

std::vector<int> RandomSquares(std::mt19937& rng, std::size_t n)
{
    std::vector<int> all(SquareCount);
    for (int i = 0; i < SquareCount; ++i)
        all[static_cast<std::size_t>(i)] = i;
    std::shuffle(all.begin(), all.end(), rng);
    all.resize(n);
    return all;
}

// The game's result for the side to move, read from the rules alone: a
// side with nothing left or no move loses, the count reaching the limit
// draws, a capture restarts the count.
class CPlainSolver {
public:
    CPlainSolver(const CChanceRules& rules, int drawPlies) : m_rules(rules), m_drawPlies(drawPlies) {}

    int Result(CChanceBoard& b)
    {
        if (b.HasNothingLeft(b.ToMove()))
            return -1;
        if (b.NoProgress() >= m_drawPlies)
            return 0;
        const std::uint64_t key = b.Key() * 131 + static_cast<std::uint64_t>(b.NoProgress());
        if (const auto it = m_memo.find(key); it != m_memo.end())
            return it->second;
        Move moves[MaxMoves];
        const int n = b.GenerateMoves(m_rules, moves, false);
        int best = -1;
        for (int i = 0; i < n && best < 1; ++i) {
            Undo u;
            b.MakeMove(moves[i], u);
            best = std::max(best, -Result(b));
            b.UnmakeMove(moves[i], u);
        }
        m_memo[key] = best;
        return best;
    }

private:
    CChanceRules m_rules;
    int m_drawPlies;
    std::unordered_map<std::uint64_t, int> m_memo;
};

// Won, drawn and lost, and the distance to conversion read off the count
// at which a result turns into a draw, under both rule sets.
TEST(ChanceEnding, TablesMatchAPlainSearch)
{
    constexpr int Limit = 10;
    const std::vector<std::vector<int>> materials = {
        {WhiteCode(CarKind), KingKind},                       // Car against King
        {WhiteCode(PawnKind), KingKind},                      // Pawn against King
        {WhiteCode(CanonKind), WhiteCode(PawnKind), HorseKind},   // a Canon needs a screen
        {WhiteCode(KingKind), PawnKind, CarKind},
        {WhiteCode(HorseKind), WhiteCode(ElephantKind), BishopKind},
    };
    std::mt19937 rng(18);
    for (RuleSet set : {RuleSet::Duvora, RuleSet::Tcga}) {
        const CChanceRules rules = CChanceRules::For(set);
        CEndingTables tables;
        CPlainSolver plain(rules, Limit);
        int decided = 0;
        for (const auto& codes : materials) {
            for (int trial = 0; trial < 150; ++trial) {
                const std::vector<int> squares = RandomSquares(rng, codes.size());
                const Side toMove = trial % 2 == 0 ? White : Black;
                CChanceBoard start = Place(codes, squares, toMove, 0);
                ASSERT_TRUE(tables.Prepare(start, rules, Limit));
                for (int count = 0; count < Limit; ++count) {
                    CChanceBoard b = Place(codes, squares, toMove, count);
                    EndingValue v;
                    ASSERT_TRUE(tables.Probe(b, rules, Limit, v));
                    const int expected = plain.Result(b);
                    ASSERT_EQ(v.result, expected) << RuleSetName(set) << " count " << count << " trial " << trial;
                    if (v.result != 0) {
                        EXPECT_LE(count + v.distance, Limit);
                        EXPECT_GE(v.plies, v.distance - 1);
                        ++decided;
                    }
                }
                // One ply more on the count than the distance allows is a draw.
                EndingValue v0;
                ASSERT_TRUE(tables.Probe(start, rules, Limit, v0));
                if (v0.result != 0 && Limit - v0.distance + 1 < Limit) {
                    CChanceBoard late = Place(codes, squares, toMove, Limit - v0.distance + 1);
                    EXPECT_EQ(plain.Result(late), 0);
                }
            }
        }
        EXPECT_GT(decided, 100) << RuleSetName(set);   // the cases are not all draws
    }
}

struct Played {
    int result;   // +1 the first mover won, -1 lost, 0 drawn
    int plies;
};

// Two chance searches play the position out under the draw rules.
Played PlayOut(CChanceBoard b, RuleSet set, int drawPlies, bool firstUsesTables, bool secondUsesTables)
{
    CChanceSearch first, second;
    for (CChanceSearch* s : {&first, &second}) {
        s->SetRules(set);
        s->SetHashMiB(1);
        s->SetDrawRules(drawPlies, true);
    }
    first.SetParameter("search.endings", firstUsesTables ? 1 : 0);
    second.SetParameter("search.endings", secondUsesTables ? 1 : 0);
    const Side firstSide = b.ToMove();
    std::vector<std::uint64_t> history;
    const CChanceRules rules = CChanceRules::For(set);
    for (int ply = 0; ply < 400; ++ply) {
        const Side stm = b.ToMove();
        const int sign = stm == firstSide ? 1 : -1;
        if (b.HasNothingLeft(stm) || !b.HasMove(rules))
            return {-sign, ply};
        if (b.NoProgress() >= drawPlies)
            return {0, ply};
        int seen = 0;   // the game draws when a position stands for the third time
        for (std::size_t back = 2; back <= history.size() && static_cast<int>(back) <= b.NoProgress(); back += 2)
            seen += history[history.size() - back] == b.Key();
        if (seen >= 2)
            return {0, ply};
        CChanceSearch& s = stm == firstSide ? first : second;
        const SearchResult r = s.Search(b, history, {.depth = 4});
        EXPECT_TRUE(r.hasMove);
        history.push_back(b.Key());
        Undo u;
        b.MakeMove(r.best, u);
        if (b.NoProgress() == 0)
            history.clear();
    }
    return {0, 400};
}

// A won ending is converted before the no-progress limit against a
// defender that knows the tables too; a drawn one is held against an
// attacker that searches.
TEST(ChanceEnding, WinsTheWonAndHoldsTheDrawn)
{
    constexpr int Limit = 60;
    const CChanceRules rules = CChanceRules::For(RuleSet::Duvora);
    const std::vector<int> codes = {WhiteCode(HorseKind), WhiteCode(PawnKind), HorseKind, PawnKind};
    std::mt19937 rng(7);
    CEndingTables tables;
    std::vector<int> won, drawn;
    int wonDistance = 0;
    for (int trial = 0; trial < 2000 && (won.empty() || drawn.empty()); ++trial) {
        const std::vector<int> squares = RandomSquares(rng, codes.size());
        const CChanceBoard b = Place(codes, squares, White, 0);
        ASSERT_TRUE(tables.Prepare(b, rules, Limit));
        EndingValue v;
        ASSERT_TRUE(tables.Probe(b, rules, Limit, v));
        if (v.result > 0 && v.distance >= 15 && won.empty()) {
            won = squares;
            wonDistance = v.distance;
        }
        if (v.result == 0 && drawn.empty() && b.GenerateMoves(rules, std::array<Move, MaxMoves>{}.data(), true) == 0)
            drawn = squares;
    }
    ASSERT_FALSE(won.empty());
    ASSERT_FALSE(drawn.empty());

    const Played win = PlayOut(Place(codes, won, White, 0), RuleSet::Duvora, Limit, true, true);
    EXPECT_EQ(win.result, 1);
    EXPECT_GE(win.plies, wonDistance);

    // Started late on the count the same win still comes in time, if the table says so.
    const Played late = PlayOut(Place(codes, won, White, Limit - wonDistance), RuleSet::Duvora, Limit, true, true);
    EXPECT_EQ(late.result, 1);

    // The side with the tables does not lose it, whichever side that is.
    const Played held = PlayOut(Place(codes, drawn, White, 0), RuleSet::Duvora, Limit, true, false);
    EXPECT_GE(held.result, 0);
    const Played heldOther = PlayOut(Place(codes, drawn, White, 0), RuleSet::Duvora, Limit, false, true);
    EXPECT_LE(heldOther.result, 0);
}

// The root plays the table's move and scores it in the search's terms.
TEST(ChanceEnding, RootAnswersFromTheTable)
{
    CChanceSearch search;
    search.SetHashMiB(1);
    search.SetDrawRules(60, true);
    const CChanceBoard b = CChanceEngine::ChanceBoardOf(
        searchtest::ParseBoard("R . . . . . . p / . . . . . . . . / . . . . . . . . / . . . . . . . ."), White, 0);
    const SearchResult r = search.Search(b, {}, {.depth = 6});
    EXPECT_EQ(r.best, (Move{0, 7}));
    EXPECT_EQ(r.score, WinScore - 1);
    EXPECT_EQ(search.Endings().Count(), 1u);
}

// A budget too small for the material builds what fits of the smaller
// ones, within the budget in all, and later calls go on from there.
TEST(ChanceEnding, ABudgetBuildsWhatFitsAndLaterCallsGoOn)
{
    constexpr int Limit = 60;
    constexpr std::size_t CellBytes = 6;
    const CChanceRules rules = CChanceRules::For(RuleSet::Duvora);
    const std::vector<int> codes = {WhiteCode(CarKind), WhiteCode(PawnKind), HorseKind, PawnKind};
    const CChanceBoard b = Place(codes, {0, 9, 20, 31}, White, 0);
    // One three-piece table with its two-piece ones, not two of them.
    const std::size_t budget = (std::size_t{2} << 15) + 3 * (std::size_t{2} << 10);
    CEndingTables tables;
    for (int call = 0; call < 8; ++call) {
        const std::size_t count = tables.Count(), bytes = tables.Bytes();
        EXPECT_FALSE(tables.Prepare(b, rules, Limit, budget)) << "call " << call;
        EXPECT_LE(tables.Bytes() - bytes, budget * CellBytes) << "call " << call;
        if (tables.Count() == count)
            break;
    }
    // Four three-piece and four two-piece materials; the four-piece table
    // itself never fits.
    EXPECT_EQ(tables.Count(), 8u);
    EXPECT_TRUE(tables.Prepare(b, rules, Limit));
    EXPECT_EQ(tables.Count(), 9u);
    EndingValue v;
    EXPECT_TRUE(tables.Probe(b, rules, Limit, v));
}

// A build the clock stops keeps no half-solved table, and a later one
// without a clock gives the full answer.
TEST(ChanceEnding, AStoppedBuildKeepsNothing)
{
    constexpr int Limit = 60;
    const CChanceRules rules = CChanceRules::For(RuleSet::Duvora);
    const std::vector<int> codes = {WhiteCode(HorseKind), WhiteCode(PawnKind), HorseKind, PawnKind};
    const CChanceBoard b = Place(codes, {0, 9, 20, 31}, White, 0);
    CEndingTables whole;
    ASSERT_TRUE(whole.Prepare(b, rules, Limit));
    EndingValue fresh;
    ASSERT_TRUE(whole.Probe(b, rules, Limit, fresh));
    for (const int allowed : {0, 3, 40}) {
        CEndingTables tables;
        int asked = 0;
        EXPECT_FALSE(tables.Prepare(b, rules, Limit, SIZE_MAX, CEndingTables::MaxPieces, [&] { return ++asked > allowed; }))
            << allowed;
        EndingValue v;
        EXPECT_FALSE(tables.Probe(b, rules, Limit, v)) << allowed;
        ASSERT_TRUE(tables.Prepare(b, rules, Limit));
        ASSERT_TRUE(tables.Probe(b, rules, Limit, v));
        EXPECT_EQ(std::tie(v.result, v.distance, v.plies), std::tie(fresh.result, fresh.distance, fresh.plies));
    }

    // Through the search: a clock already run out still gives a move.
    CChanceSearch search;
    search.SetHashMiB(1);
    search.SetDrawRules(Limit, true);
    const SearchResult r = search.Search(b, {}, {.movetimeMs = 1});
    EXPECT_TRUE(r.hasMove);
}

}  // namespace

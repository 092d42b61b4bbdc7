#include "stubengine.h"

#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

namespace {

std::vector<std::vector<int>> Combos(const CSearchEngine& e)
{
    std::vector<std::vector<int>> out;
    for (std::int64_t i = 0; i < e.Plan().Combos().Count(); ++i) {
        const CLList* c = e.Plan().Combos().At(i);
        out.emplace_back(c->m_pieces, c->m_pieces + c->Count());
    }
    return out;
}

std::vector<std::pair<int, int>> TrapSquares(const CSearchEngine& e)
{
    std::vector<std::pair<int, int>> out;
    for (const auto& sq : e.Plan().Squares())
        out.emplace_back(sq[0], sq[1]);
    return out;
}

CLList OwnList(std::initializer_list<std::uint8_t> codes)
{
    CLList list;
    for (auto code : codes)
        list.Append(code);
    return list;
}

bool TestPlan(EngineFixture& f) { return f.engine.Plan().Test(f.engine.m_pos, f.engine.m_oppSide); }
void Choose(EngineFixture& f) { f.engine.Plan().ChooseCombo(f.engine.m_pos, f.engine.m_oppSide); }
int Room(EngineFixture& f) { return f.engine.Plan().CarRoom(f.engine.m_pos, f.engine.m_oppSide); }

// One square of the engine's search position changed.
void SetCell(EngineFixture& f, int col, int row, BoardCell cell)
{
    Board b = f.engine.m_pos.GetBoard();
    b[row][col] = cell;
    f.engine.m_pos.SetBoard(b);
}

// The given squares from (0,0) on in row-major order, the rest empty.
std::string Padded(const std::string& squares)
{
    std::string s = squares;
    int tokens = 0;
    for (std::size_t i = 0; i < s.size(); ++i)
        tokens += s[i] != ' ' && (i == 0 || s[i - 1] == ' ');
    for (; tokens < 32; ++tokens)
        s += " .";
    return s;
}

TEST(TrapTest, WhenTheTrapApplies)
{
    // Engine Black against White.
    const struct {
        const char* name;
        const char* board;
        bool applies;
        int combos;
    } cases[] = {
        {"lone car against four", "R k b e h . . . P? C?", true, 1},
        {"two pawns and canons filtered out", "R k b p c . . . P? C?", false, 0},
        {"car and a pawn face up", "R P k b e h", false, -1},
        {"lone pawn", "P k b e h", false, -1},
        {"only three own pieces", "R k b e", false, -1},
        {"own face-down pieces do not count", "R k b e h?", false, -1},
    };
    for (const auto& c : cases) {
        EngineFixture f(Padded(c.board), White);
        // A combination built beforehand shows whether the list was rebuilt.
        f.engine.Plan().BuildCombos(OwnList({1, 2, 3, 4}));
        EXPECT_EQ(TestPlan(f), c.applies) << c.name;
        if (c.combos < 0) {
            EXPECT_EQ(Combos(f.engine), (std::vector<std::vector<int>>{{1, 2, 3, 4}})) << c.name << ": list untouched";
        } else {
            EXPECT_EQ(f.engine.Plan().Combos().Count(), c.combos) << c.name;
        }
    }
}

TEST(BuildCombos, AdmissibleCombinationsInEnumerationOrder)
{
    const struct {
        std::vector<std::uint8_t> own;
        std::vector<std::vector<int>> combos;
    } cases[] = {
        // Three of the five hold two Pawns.
        {{7, 7, 4, 5, 2}, {{7, 4, 5, 2}, {7, 4, 5, 2}}},
        // Positions 3 and 4 (Pawn and Canon) never go together; the order of
        // the survivors is the lexicographic order of the positions.
        {{1, 2, 3, 7, 6, 4},
         {{1, 2, 3, 7}, {1, 2, 3, 6}, {1, 2, 3, 4}, {1, 2, 7, 4}, {1, 2, 6, 4}, {1, 3, 7, 4}, {1, 3, 6, 4},
          {2, 3, 7, 4}, {2, 3, 6, 4}}},
        // Pawns and Canons are counted per side.
        {{7, 14, 1, 2}, {{7, 14, 1, 2}}},
        {{1, 2, 3}, {}},
    };
    for (const auto& c : cases) {
        EngineFixture f(". . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . .", White);
        CLList own;
        for (auto code : c.own)
            own.Append(code);
        f.engine.Plan().BuildCombos(own);
        EXPECT_EQ(Combos(f.engine), c.combos);
    }
}

TEST(BuildCombos, KeepsEveryCombinationOfALargeSide)
{
    // 16 pieces: C(16, 4) = 1820 combinations before filtering; 1 King, 2 each
    // of Bishop, Elephant, Horse, Car and 2 Canons + 5 Pawns (7 weak pieces,
    // at most one per combination): C(9, 4) + 7 * C(9, 3) = 126 + 588.
    EngineFixture f(". . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . .", White);
    const CLList own = OwnList({1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7, 7, 7, 7});
    f.engine.Plan().BuildCombos(own);
    EXPECT_EQ(f.engine.Plan().Combos().Count(), 126 + 588);
    // Rebuilding frees and replaces the old list.
    f.engine.Plan().BuildCombos(own);
    EXPECT_EQ(f.engine.Plan().Combos().Count(), 126 + 588);
}

TEST(AddCombos, ExtendsAGivenPrefix)
{
    EngineFixture f(". . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . .", White);
    const CLList own = OwnList({1, 2, 3, 4, 5});
    auto* prefix = new CLList;
    prefix->Append(9);
    prefix->Append(10);
    f.engine.Plan().AddCombos(prefix, 2, 5, own);
    EXPECT_EQ(Combos(f.engine), (std::vector<std::vector<int>>{{9, 10, 3, 4}, {9, 10, 3, 5}, {9, 10, 4, 5}}));
}

// Engine Black against a lone White Car.
struct TrapFixture : EngineFixture {
    explicit TrapFixture(const std::string& text)
        : EngineFixture(text, White)
    {
    }
};

TEST(ChooseCombo, NearestCombinationIsChosen)
{
    // Car at (4,1). King, Bishop, Elephant and Horse stand next to it, the
    // Pawn far away.
    TrapFixture f(". . . . e . . .\n. . . k R b . .\n. . . . h . . .\np . . . . . . .");
    ASSERT_TRUE(TestPlan(f));
    ASSERT_EQ(f.engine.Plan().Combos().Count(), 5);
    Choose(f);
    EXPECT_EQ(TrapSquares(f.engine), (std::vector<std::pair<int, int>>{{4, 0}, {3, 1}, {5, 1}, {4, 2}}));
}

TEST(ChooseCombo, EqualDistancesKeepTheFirstCombination)
{
    // Car at (4,1). Own list: e(4,0) d1, k(2,1) d2, h(5,1) d1, b(6,1) d2,
    // e(4,2) d1. {e,k,h,e} and {e,h,b,e} both average 1.25; the first built
    // wins. Equal codes take the free squares in row-major order.
    TrapFixture f(". . . . e . . .\n. . k . R h b .\n. . . . e . . .\n. . . . . . . .");
    ASSERT_TRUE(TestPlan(f));
    Choose(f);
    EXPECT_EQ(TrapSquares(f.engine), (std::vector<std::pair<int, int>>{{4, 0}, {2, 1}, {5, 1}, {4, 2}}));
}

TEST(ChooseCombo, PlacesOnFaceUpSquaresOnly)
{
    // A face-down Black King at (0,0) shares the code of the face-up King.
    TrapFixture f("k? . . . . . . .\n. . . . . . . .\n. . k b R e h .\n. . . . . . . .");
    ASSERT_TRUE(TestPlan(f));
    Choose(f);
    EXPECT_EQ(TrapSquares(f.engine), (std::vector<std::pair<int, int>>{{2, 2}, {3, 2}, {5, 2}, {6, 2}}));
}

TEST(ChooseCombo, LostCarEndsTheTrapAndKeepsTheSquares)
{
    TrapFixture f(". . . . . . . .\n. . k b R e h .\n. . . . . . . .\n. . . . . . . .");
    ASSERT_TRUE(TestPlan(f));
    f.engine.Plan().SetHolds(true);
    Choose(f);
    EXPECT_TRUE(f.engine.Plan().Holds());
    const auto chosen = TrapSquares(f.engine);
    // The Car was taken on the board ...
    SetCell(f, 4, 1, {BlackHorse, FaceUp});
    Choose(f);
    EXPECT_FALSE(f.engine.Plan().Holds());
    EXPECT_EQ(TrapSquares(f.engine), chosen);
    // ... and also left the opponent's list.
    f.engine.Plan().SetHolds(true);
    f.engine.m_pos.m_whiteUp.Clear();
    Choose(f);
    EXPECT_FALSE(f.engine.Plan().Holds());
    EXPECT_EQ(TrapSquares(f.engine), chosen);
}

TEST(CarRoom, HiddenCarOfTheSameCodeIsNotTheCar)
{
    // Taking the face-down Car of row 3 for the Car would give 23. Room of
    // the Car at (4,1): rightward 4 + 4 + 4 + 3 (the face-down square stops
    // the scan), leftward 5 + 0 + 5 + 5.
    TrapFixture f(". . . . . . . .\nk b e h R . . .\n. . . . . . . .\n. . . . . . . R?");
    ASSERT_TRUE(TestPlan(f));
    EXPECT_EQ(Room(f), 30);
}

TEST(CarRoom, DoesNotDependOnWhatAFaceDownSquareHides)
{
    // Each board holds a face-down Car of the lone Car's code where a scan
    // meets it and a face-down Horse elsewhere; swapping the two hidden
    // pieces must not change the room.
    const struct {
        const char* board;
        int room;
    } cases[] = {
        // Car at (4,1), the hidden Car beside it in its row.
        {". . . . . . . . / k b e h R . R? . / . . . . . . . . / H? . . . . . . .", 4 + 2 + 4 + 4 + 5 + 0 + 5 + 4},
        // Car at (2,1), the hidden Car below it in its column.
        {". . . . . . . . / . . R . . . . . / . k b e h . . . / . . R? . . . . H?", 6 + 6 + 0 + 0 + 3 + 0 + 0 + 0},
        // Car at (0,0), the hidden Car at the far end of another row.
        {"R . . . . . . . / . . . . . . . R? / k b e h . . . . / . H? . . . . . .", 8 + 7 + 0 + 1 + 0 + 1 + 0 + 1},
    };
    for (const auto& c : cases) {
        TrapFixture f(c.board);
        EXPECT_EQ(Room(f), c.room) << c.board;
        std::string swapped = c.board;
        const auto car = swapped.find("R?");
        const auto horse = swapped.find("H?");
        swapped[car] = 'H';
        swapped[horse] = 'R';
        TrapFixture g(swapped);
        EXPECT_EQ(Room(g), c.room) << swapped;
    }
}

TEST(TrapGeometry, SpreadAndRowsOfTheTrapSquares)
{
    TrapFixture f(". . . . . . . .\n. . . . . . . .\n. . . . . . . .\nR . . . . . . .");
    const struct {
        std::uint8_t squares[4][2];
        float spread;
        int rows;
    } cases[] = {
        {{{2, 0}, {5, 0}, {5, 1}, {3, 1}}, 3.0f, 2},
        {{{2, 0}, {250, 250}, {7, 3}, {3, 1}}, 5.0f, 3},
        {{{250, 250}, {250, 250}, {250, 250}, {250, 250}}, -7.0f, 0},
        {{{4, 2}, {250, 250}, {250, 250}, {250, 250}}, 0.0f, 1},
    };
    for (const auto& c : cases) {
        f.engine.Plan().SetSquares(c.squares);
        f.engine.Plan().Measure(f.engine.m_pos, White);
        EXPECT_EQ(f.engine.Plan().Spread(), c.spread);
        EXPECT_EQ(f.engine.Plan().Rows(), c.rows);
    }
    // Without the Car on the board both measures are zero.
    SetCell(f, 0, 3, {});
    f.engine.Plan().Measure(f.engine.m_pos, White);
    EXPECT_EQ(f.engine.Plan().Spread(), 0.0f);
    EXPECT_EQ(f.engine.Plan().Rows(), 0);
}

TEST(CarRoom, CountsFreeSquaresBesideTheCarColumn)
{
    const struct {
        const char* name;
        const char* board;
        int room;
    } cases[] = {
        {"car in column 0 on an empty board", ". . . . . . . .\nR . . . . . . .\n. . . . . . . .\n. . . . . . . .",
         35},
        // Car at (3,1). Rightward: 4 (to the King), the Car + 2 (to the
        // Bishop), 0 (King in the column), 5. Leftward: 4, 0 (the Car
        // itself is not empty), 0, 4.
        {"blocked rows", ". . . . . . . k\n. . . R . . b .\n. . . k . . . .\n. . . . . . . .",
         4 + 3 + 0 + 5 + 4 + 0 + 0 + 4},
        // A face-down piece stops a scan, also one with the Car's code.
        {"face-down stops", ". . . . . . . .\nR . R? b? . . . .\n. . . . . . . .\n. . . . . . . .",
         8 * 3 + 2 + 3},
        {"no car", ". . . . . . . .\n. . . . . . . .\n. . . . . . . .\n. . . . . . . .", 0},
    };
    for (const auto& c : cases) {
        TrapFixture f(c.board);
        if (f.engine.m_pos.m_whiteUp.IsEmpty())
            f.engine.m_pos.m_whiteUp.Append(WhiteCar);
        EXPECT_EQ(Room(f), c.room) << c.name;
    }
}

} // namespace

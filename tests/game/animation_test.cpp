// The flight of the computer's piece and the fireworks, step by step as the
// repaints drive them.

#include "controllerkit.h"

#include <utility>
#include <vector>

namespace {

using namespace testkit;

class AnimationTest : public ControllerTest {
protected:
    AnimationTest() { UseScriptedEngine(); }

    // The computer (Black) plays its Car from one square to another.
    void StartFlight(int fromCol, int fromRow, int toCol, int toRow)
    {
        const Board board = MakeBoard({{fromCol, fromRow, 5}, {7, 3, 14}, {6, 3, 9}});
        StartOn(board, White);
        m_script.best = Move(5, fromCol, fromRow, toCol, toRow, 1000);
        m_script.second = Move(5, fromCol, fromRow, fromCol, fromRow, 0);
        m_game->m_humanToMove = false;
        m_game->m_computerThinking = 1;
        m_game->PlayComputerTurn();
        ASSERT_TRUE(m_game->InFlight());
    }
};

TEST_F(AnimationTest, FlightFramesFollowTheRoundedHeadingAndLandWithin40Pixels)
{
    struct Case {
        int fromCol, fromRow, toCol, toRow;
        std::vector<std::pair<int, int>> frames;   // drawn positions, landing last
    };
    const Case cases[] = {
        // Right: exactly 10 pixels a frame; the fifth frame is 40 away.
        {0, 0, 1, 0, {{20, 10}, {30, 10}, {40, 10}, {50, 10}, {90, 10}}},
        // Up: one pixel left at the first step, 40.01 is not yet within 40.
        {0, 1, 0, 0, {{9, 80}, {9, 70}, {9, 60}, {9, 50}, {9, 40}, {10, 10}}},
        // Down: 9 pixels a frame; lands when 35 away.
        {0, 0, 0, 1, {{10, 19}, {10, 28}, {10, 37}, {10, 46}, {10, 55}, {10, 90}}},
        // Left.
        {2, 0, 1, 0, {{160, 10}, {150, 10}, {140, 10}, {130, 10}, {90, 10}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.toCol - c.fromCol) + "," + std::to_string(c.toRow - c.fromRow));
        StartFlight(c.fromCol, c.fromRow, c.toCol, c.toRow);
        ExpectListsMatchBoard();
        EXPECT_EQ(m_game->m_board[c.fromRow][c.fromCol].piece, 0);
        std::vector<std::pair<int, int>> frames;
        while (m_game->InFlight() && frames.size() < 50) {
            ASSERT_TRUE(m_game->AdvanceFlight());
            frames.emplace_back(m_game->m_flightX, m_game->m_flightY);
            ExpectListsMatchBoard();
        }
        EXPECT_EQ(frames, c.frames);
        EXPECT_EQ(m_game->m_board[c.toRow][c.toCol], (BoardCell{5, FaceUp}));
        EXPECT_EQ(m_game->m_chosenMove.piece, 5);
        EXPECT_TRUE(m_game->m_humanToMove);
        EXPECT_EQ(m_game->m_computerThinking, 0);
    }
}

TEST_F(AnimationTest, HeadingUsesTheRoundedConstants)
{
    StartFlight(0, 1, 0, 0);
    m_game->AdvanceFlight();
    EXPECT_DOUBLE_EQ(m_game->m_flightAngle, 1.570795 + 3.14159);
    StartFlight(0, 0, 0, 1);
    m_game->AdvanceFlight();
    EXPECT_DOUBLE_EQ(m_game->m_flightAngle, 1.570795);
}

TEST_F(AnimationTest, FireworksBurstUsesTheDrawsInOrder)
{
    m_game->m_celebrating = 1;
    m_game->m_burstsLeft = 2;
    m_game->m_sparksAlive = 0;
    // Centre (r mod 660, r mod 330), then per spark: colour, two speed draws,
    // and for i mod 4 = 2 or 3 two more that replace them.
    m_draws = {1000, 700};
    int next = 1;
    std::vector<int> sparkDraws;
    for (int i = 0; i < 50; ++i) {
        const int n = (i % 4 >= 2) ? 5 : 3;
        for (int k = 0; k < n; ++k)
            sparkDraws.push_back(next++);
    }
    m_draws.insert(m_draws.end(), sparkDraws.begin(), sparkDraws.end());
    FireworksFrame frame;
    m_view.m_sounds.clear();
    m_view.m_soundChecked = false;
    ASSERT_TRUE(m_game->AdvanceFireworks(frame));
    ASSERT_EQ(m_view.m_sounds.size(), 1u);
    EXPECT_EQ(m_view.m_sounds[0].filename(), "fire.wav");
    EXPECT_EQ(m_game->m_burstsLeft, 1);
    ASSERT_EQ(frame.count, 50);
    for (int i = 0; i < 50; ++i) {
        EXPECT_EQ(frame.sparks[i].x, 340);   // 1000 mod 660
        EXPECT_EQ(frame.sparks[i].y, 40);    // 700 mod 330
    }
    // Spark 0 (up-left) took draws 1, 2, 3; spark 1 (down-right) 4, 5, 6;
    // spark 2 (down-left) 7..11 keeping 10 and 11; spark 3 (up-right) 12..16.
    const Spark* s = m_game->m_sparks;
    EXPECT_EQ(s[0].colour, 1);
    EXPECT_EQ(s[0].dx, -2);
    EXPECT_EQ(s[0].dy, -3);
    EXPECT_EQ(s[1].colour, 0);
    EXPECT_EQ(s[1].dx, 5);
    EXPECT_EQ(s[1].dy, 6);
    EXPECT_EQ(s[2].colour, 3);
    EXPECT_EQ(s[2].dx, -10);
    EXPECT_EQ(s[2].dy, 11);
    EXPECT_EQ(s[3].colour, 0);
    EXPECT_EQ(s[3].dx, 15);
    EXPECT_EQ(s[3].dy, -16);
    EXPECT_EQ(frame.sparks[2].colour, 3);
    // Drawn first, moved after.
    EXPECT_EQ(s[0].x, 338);
    EXPECT_EQ(s[0].y, 37);
    EXPECT_EQ(s[0].age, 1);
}

TEST_F(AnimationTest, SparksDieAtTheEdgesOrAfterElevenFramesThenTheGameRestarts)
{
    m_game->OnReplay();
    const int created = m_script.created;
    m_game->m_celebrating = 1;
    m_game->m_burstsLeft = 1;
    m_game->m_sparksAlive = 0;
    // Centre (10, 10); every speed draw 0 except that spark 0 gets -(29).
    m_draws = {10, 10, 0, 29, 29};
    m_defaultDraw = 0;
    FireworksFrame frame;
    ASSERT_TRUE(m_game->AdvanceFireworks(frame));
    EXPECT_EQ(frame.count, 50);
    // Spark 0 went to (-19, -19): y <= -20 not yet, x neither; next frame.
    EXPECT_EQ(m_game->m_sparks[0].x, -19);
    EXPECT_EQ(m_game->m_sparksAlive, 50);
    ASSERT_TRUE(m_game->AdvanceFireworks(frame));
    EXPECT_EQ(m_game->m_sparks[0].alive, 0);
    EXPECT_EQ(m_game->m_sparksAlive, 49);
    // The still sparks are drawn 11 times in all.
    int frames = 2;
    while (m_game->m_sparksAlive > 0) {
        ASSERT_TRUE(m_game->AdvanceFireworks(frame));
        ++frames;
        ASSERT_LT(frames, 20);
    }
    EXPECT_EQ(frames, 11);
    EXPECT_EQ(m_game->m_celebrating, 1);
    // The next repaint ends the fireworks and starts a new game.
    EXPECT_FALSE(m_game->AdvanceFireworks(frame));
    EXPECT_EQ(m_game->m_celebrating, 0);
    EXPECT_EQ(m_script.created, created + 1);
    ExpectListsMatchBoard();
}

TEST_F(AnimationTest, NoBurstsLeftEndsAtTheFirstRepaint)
{
    m_game->OnReplay();
    m_game->m_celebrating = 1;
    m_game->m_burstsLeft = 0;
    m_game->m_sparksAlive = 0;
    m_view.m_sounds.clear();
    FireworksFrame frame;
    EXPECT_FALSE(m_game->AdvanceFireworks(frame));
    EXPECT_EQ(frame.count, 0);
    EXPECT_TRUE(m_view.m_sounds.empty());
    EXPECT_EQ(m_game->m_celebrating, 0);
}

TEST_F(AnimationTest, HumanWinFireworksRunOneBurstPerPieceLeft)
{
    const Board board = MakeBoard({{3, 1, 12}, {5, 1, 4}, {0, 3, 14}});
    StartOn(board, White);
    HumanMove(3, 1, 5, 1);
    ASSERT_EQ(m_game->m_burstsLeft, 2);
    const Board final = m_game->m_board;
    FireworksFrame frame;
    int bursts = 0;
    for (int i = 0; i < 100 && m_game->m_celebrating; ++i) {
        const auto sounds = m_view.m_sounds.size();
        if (!m_game->AdvanceFireworks(frame))
            break;
        bursts += m_view.m_sounds.size() > sounds;
    }
    EXPECT_EQ(bursts, 2);
    EXPECT_EQ(m_game->m_celebrating, 0);
    EXPECT_EQ(m_game->m_board, final);   // a kept board goes on as it ended
    ExpectListsMatchBoard();
}

} // namespace

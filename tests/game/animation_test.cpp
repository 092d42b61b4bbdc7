// The flight of the computer's piece and the fireworks, frame by frame as
// the window steps them: the controller's part (the move, the draws, the
// sounds, the next game) and the window's (the path, the sparks).

#include "controllerkit.h"

#include <initializer_list>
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
        m_game->PlayComputerTurnNow();
        ASSERT_TRUE(m_game->InFlight());
    }

    // The drawn corners of the flying piece, one a repaint, the landing last.
    std::vector<std::pair<int, int>> FlyToTheEnd()
    {
        std::vector<std::pair<int, int>> frames;
        while (m_game->InFlight() && frames.size() < 50) {
            EXPECT_TRUE(AdvanceFlight());
            EXPECT_EQ(m_flight.Piece(), 5);
            frames.emplace_back(m_flight.X(), m_flight.Y());
            ExpectListsMatchBoard();
        }
        return frames;
    }

    // The human (White Car on (3, 1)) takes Black's last piece, the Horse on
    // (5, 1); the fireworks begin, none of them drawn yet.
    void HumanTakesTheLastPiece(std::initializer_list<Placed> whiteExtras)
    {
        Board board = MakeBoard({{3, 1, 12}, {5, 1, 4}});
        for (const Placed& p : whiteExtras)
            board[p.row][p.col] = BoardCell{static_cast<std::uint8_t>(p.piece), p.cover};
        StartOn(board, White);
        HumanMove(3, 1, 5, 1);
        ASSERT_TRUE(m_game->State().celebrating);
        m_view.m_sounds.clear();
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
        ASSERT_NO_FATAL_FAILURE(StartFlight(c.fromCol, c.fromRow, c.toCol, c.toRow));
        ExpectListsMatchBoard();
        EXPECT_EQ(m_game->State().board[c.fromRow][c.fromCol].piece, 0);
        EXPECT_EQ(FlyToTheEnd(), c.frames);
        EXPECT_FALSE(m_flight.Active());
        EXPECT_EQ(m_game->State().board[c.toRow][c.toCol], (BoardCell{5, FaceUp}));
        EXPECT_TRUE(m_game->State().humanToMove);
        EXPECT_FALSE(m_game->State().computerThinking);
    }
}

TEST_F(AnimationTest, HeadingUsesTheRoundedConstants)
{
    // Straight down the heading is 1.570795, not a right angle: every step
    // is 9 pixels, so three rows take 23 steps before the landing.
    ASSERT_NO_FATAL_FAILURE(StartFlight(0, 0, 0, 3));
    std::vector<std::pair<int, int>> down;
    for (int n = 1; n <= 23; ++n)
        down.emplace_back(10, 10 + 9 * n);
    down.emplace_back(10, 250);
    EXPECT_EQ(FlyToTheEnd(), down);

    // Straight up (1.570795 + 3.14159) the first step drifts a pixel left
    // and the rest of the way keeps that column.
    ASSERT_NO_FATAL_FAILURE(StartFlight(0, 3, 0, 0));
    std::vector<std::pair<int, int>> up;
    for (int y = 240; y >= 40; y -= 10)
        up.emplace_back(9, y);
    up.emplace_back(10, 10);
    EXPECT_EQ(FlyToTheEnd(), up);
}

TEST_F(AnimationTest, FireworksBurstUsesTheDrawsInOrder)
{
    // Two White pieces left: two bursts.
    ASSERT_NO_FATAL_FAILURE(HumanTakesTheLastPiece({{0, 3, 14}}));
    // Centre (r mod 660, r mod 330), then per spark: colour, two speed draws,
    // and for i mod 4 = 2 or 3 two more that replace them.
    m_draws = {1000, 700};
    int next = 1;
    for (int i = 0; i < 50; ++i) {
        const int n = (i % 4 >= 2) ? 5 : 3;
        for (int k = 0; k < n; ++k)
            m_draws.push_back(next++);
    }
    const int scripted = static_cast<int>(m_draws.size());
    const int drawsBefore = m_drawCount;
    FireworksFrame frame;
    m_view.m_soundChecked = false;
    ASSERT_TRUE(AdvanceFireworks(frame));
    EXPECT_EQ(m_drawCount - drawsBefore, scripted);
    ASSERT_EQ(m_view.m_sounds.size(), 1u);
    EXPECT_EQ(m_view.m_sounds[0].filename(), "fire.wav");
    ASSERT_EQ(frame.count, 50);
    for (int i = 0; i < 50; ++i) {
        EXPECT_EQ(frame.sparks[i].x, 340);   // 1000 mod 660
        EXPECT_EQ(frame.sparks[i].y, 40);    // 700 mod 330
    }
    // Spark 0 (up-left) took draws 1, 2, 3; spark 1 (down-right) 4, 5, 6;
    // spark 2 (down-left) 7..11 keeping 10 and 11; spark 3 (up-right) 12..16.
    const int colours[4] = {1, 0, 3, 0};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(frame.sparks[i].colour, colours[i]) << "spark " << i;

    // Drawn first, moved after: the second frame shows each spark one step
    // on, in the same colour.
    ASSERT_TRUE(AdvanceFireworks(frame));
    ASSERT_EQ(frame.count, 50);
    const std::pair<int, int> moved[4] = {{340 - 2, 40 - 3}, {340 + 5, 40 + 6}, {340 - 10, 40 + 11}, {340 + 15, 40 - 16}};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(frame.sparks[i].x, moved[i].first);
        EXPECT_EQ(frame.sparks[i].y, moved[i].second);
        EXPECT_EQ(frame.sparks[i].colour, colours[i]);
    }

    // One burst was left: exactly one more launch, then the game restarts.
    int frames = 2;
    while (AdvanceFireworks(frame))
        ASSERT_LT(++frames, 100);
    EXPECT_EQ(m_view.m_sounds.size(), 2u);
    EXPECT_FALSE(m_game->State().celebrating);
}

TEST_F(AnimationTest, SparksDieAtTheEdgesOrAfterElevenFramesThenTheGameRestarts)
{
    // One White piece left: one burst.
    ASSERT_NO_FATAL_FAILURE(HumanTakesTheLastPiece({}));
    const int created = m_script.created;
    // Centre (10, 10); every speed draw 0 except that spark 0 gets -(29).
    m_draws = {10, 10, 0, 29, 29};
    m_defaultDraw = 0;
    FireworksFrame frame;
    ASSERT_TRUE(AdvanceFireworks(frame));
    EXPECT_EQ(frame.count, 50);
    EXPECT_EQ(frame.sparks[0].x, 10);
    // Spark 0 went to (-19, -19): neither coordinate is <= -20 yet, so it is
    // drawn there once more.
    ASSERT_TRUE(AdvanceFireworks(frame));
    ASSERT_EQ(frame.count, 50);
    EXPECT_EQ(frame.sparks[0].x, -19);
    EXPECT_EQ(frame.sparks[0].y, -19);
    EXPECT_EQ(frame.sparks[1].x, 10);
    // Then it is gone; the still sparks are drawn 11 times in all.
    std::vector<int> counts;
    while (counts.size() < 20) {
        ASSERT_TRUE(m_game->State().celebrating);
        if (!AdvanceFireworks(frame))
            break;
        counts.push_back(frame.count);
        EXPECT_EQ(frame.sparks[0].x, 10);
    }
    EXPECT_EQ(counts, std::vector<int>(9, 49));
    // The repaint after the last frame ended the fireworks and started a new
    // game.
    EXPECT_FALSE(m_game->State().celebrating);
    EXPECT_EQ(m_script.created, created + 1);
    ExpectListsMatchBoard();
}

TEST_F(AnimationTest, NoBurstsLeftEndsAtTheFirstRepaint)
{
    // The computer can neither move nor flip while the human has no piece
    // left: a win with nothing to launch.
    StartOn(MakeBoard({{5, 1, 4}}), White);
    m_script.best = Move(0, 0, 0, 0, 0, NoMoveValue);
    m_game->PlayComputerTurnNow();
    ASSERT_EQ(m_game->LastTurn().action, ComputerAction::NoMoveWin);
    ASSERT_TRUE(m_game->State().celebrating);
    m_view.m_sounds.clear();
    FireworksFrame frame;
    EXPECT_FALSE(AdvanceFireworks(frame));
    EXPECT_EQ(frame.count, 0);
    EXPECT_TRUE(m_view.m_sounds.empty());
    EXPECT_FALSE(m_game->State().celebrating);
}

TEST_F(AnimationTest, HumanWinFireworksRunOneBurstPerPieceLeft)
{
    ASSERT_NO_FATAL_FAILURE(HumanTakesTheLastPiece({{0, 3, 14}}));
    const Board final = m_game->State().board;
    FireworksFrame frame;
    int bursts = 0;
    for (int i = 0; i < 100 && m_game->State().celebrating; ++i) {
        const auto sounds = m_view.m_sounds.size();
        if (!AdvanceFireworks(frame))
            break;
        bursts += m_view.m_sounds.size() > sounds;
    }
    EXPECT_EQ(bursts, 2);
    EXPECT_FALSE(m_game->State().celebrating);
    // A game begun from a record is not played again: a fresh deal follows.
    EXPECT_NE(m_game->State().board, final);
    EXPECT_EQ(m_game->State().dealOption, RandomDeal);
    ExpectListsMatchBoard();
}

TEST_F(AnimationTest, AComputersMoveIsShownOnceAtTheNextShowingAndLandsWhenTheWindowSays)
{
    // Black's Car (0, 0) answers the White Car's step; the computer thinks
    // on its worker, as in the window.
    const Board board = MakeBoard({{0, 0, 5}, {3, 3, 12}, {7, 3, 14}});
    StartOn(board, White);
    m_script.best = Move(5, 0, 0, 1, 0, 1000);
    m_script.second = Move(5, 0, 0, 0, 1, 0);
    HumanMove(3, 3, 3, 2);
    FinishWorker();
    ASSERT_TRUE(m_game->InFlight());
    EXPECT_TRUE(m_view.m_shownMoves.empty());   // the result came between two showings
    // The next beat shows it in place of its repaint; the one after repaints.
    int repaints = m_view.m_repaints;
    m_game->OnTick();
    const ShownMove car{5, SquarePos{0, 0}, SquarePos{1, 0}};
    EXPECT_EQ(m_view.m_shownMoves, std::vector<ShownMove>{car});
    EXPECT_EQ(m_view.m_calls.back(), "flight 5 0,0 1,0");
    EXPECT_EQ(m_view.m_repaints, repaints);
    m_game->OnTick();
    EXPECT_EQ(m_view.m_shownMoves.size(), 1u);
    EXPECT_EQ(m_view.m_repaints, repaints + 1);
    // Until the window says it landed, the Car is on no square.
    EXPECT_EQ(m_game->State().board[0][0].piece, 0);
    EXPECT_EQ(m_game->State().board[0][1].piece, 0);
    EXPECT_TRUE(m_game->State().computerThinking);
    EXPECT_TRUE(m_game->OnMoveLanded());
    EXPECT_EQ(m_game->State().board[0][1], (BoardCell{5, FaceUp}));
    EXPECT_FALSE(m_game->InFlight());
    EXPECT_TRUE(m_game->State().humanToMove);
    ExpectListsMatchBoard();
    // A late second report changes nothing.
    const std::size_t calls = m_view.m_calls.size();
    EXPECT_TRUE(m_game->OnMoveLanded());
    EXPECT_EQ(m_view.m_calls.size(), calls);

    // Played inline, the click's own showing of the board shows the move.
    StartOn(board, White);
    m_game->SetSynchronousTurns(true);
    repaints = m_view.m_repaints;
    HumanMove(3, 3, 3, 2);
    ASSERT_TRUE(m_game->InFlight());
    EXPECT_EQ(m_view.m_shownMoves.size(), 2u);
    EXPECT_EQ(m_view.m_shownMoves.back(), car);
    EXPECT_EQ(m_view.m_repaints, repaints + 1);   // the lift's click repaints; the drop's shows the move
}

TEST_F(AnimationTest, AWinSetsOffTheWindowsFireworksAndAStaleAskStartsNothing)
{
    ASSERT_NO_FATAL_FAILURE(HumanTakesTheLastPiece({}));
    EXPECT_EQ(m_view.m_fireworksShown, 1);
    EXPECT_EQ(m_view.m_calls.back(), "fireworks");
    // A new game ends the celebration; a window still asking for a burst
    // gets none, and no further game begins.
    StartOn(MakeBoard({{3, 1, 12}, {5, 1, 4}}), White);
    const int created = m_script.created;
    EXPECT_FALSE(m_game->OnFireworksBurst());
    EXPECT_EQ(m_script.created, created);
    EXPECT_TRUE(m_view.m_sounds.empty());
}

} // namespace

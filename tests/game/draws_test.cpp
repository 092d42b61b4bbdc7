// Draws through the controller: plies without a flip or capture with the
// countdown on the status line, and the third repetition reached by a human
// and the computer in turn; each ends the game like a win does.

#include "controllerkit.h"

#include <string>

using namespace testkit;

namespace {

class DrawTest : public ControllerTest {
protected:
    DrawTest()
    {
        UseScriptedEngine();
        m_game->Initialise();
    }

    // Two Cars that can shuttle along their rows forever, and a face-down
    // piece that nobody touches.
    static Board Shuttle()
    {
        return MakeBoard({{0, 0, BlackCar}, {7, 3, WhiteCar}, {4, 1, BlackPawn, FaceDown}, {4, 2, WhitePawn, FaceDown}});
    }

    void ExpectDrawnWith(const std::string& text, int decidedBefore)
    {
        ASSERT_EQ(m_view.m_messages.size(), 1u);
        EXPECT_EQ(m_view.m_messages[0].text, text);
        EXPECT_EQ(m_view.m_sounds.back().filename(), "draw.wav");
        EXPECT_EQ(m_game->State().gamesDecided, decidedBefore + 1);
        EXPECT_EQ(m_game->State().lastWinner, NoWinner);
        // The next game is dealt as after a win (the game began on a kept
        // board, so a fresh deal follows).
        EXPECT_EQ(m_game->State().dealOption, RandomDeal);
        EXPECT_TRUE(m_game->State().humanToMove);
        EXPECT_FALSE(m_game->State().computerThinking);
    }
};

TEST_F(DrawTest, PliesWithoutFlipOrCaptureDrawWithACountdownBefore)
{
    m_game->SetDrawRules(DrawRules{40, false});
    StartOn(Shuttle(), Black, HumanVsHuman);
    const int decided = m_game->State().gamesDecided;
    for (int ply = 1; ply <= 40; ++ply) {
        SCOPED_TRACE(ply);
        const bool black = ply % 2 == 1;
        const int from = black ? ((ply / 2) % 2 == 0 ? 0 : 1) : ((ply / 2) % 2 == 1 ? 7 : 6);
        const int to = black ? 1 - from : 13 - from;
        HumanMove(from, black ? 0 : 3, to, black ? 0 : 3);
        if (ply == 40)
            break;
        ASSERT_TRUE(m_view.m_messages.empty());
        const std::string turn = ply % 2 == 1 ? WhiteToMove : BlackToMove;
        const std::string countdown = ply >= 30 ? "，距和棋还有" + std::to_string(40 - ply) + "步" : "";
        EXPECT_EQ(m_view.Text(ViewText::Status), turn + countdown);
    }
    ExpectDrawnWith("和棋：连续40步未翻子、未吃子", decided);
    EXPECT_EQ(m_view.Text(ViewText::Status).find("距和棋"), std::string::npos);
}

TEST_F(DrawTest, TheThirdRepetitionDrawsWhenTheComputerLandsIt)
{
    m_game->SetDrawRules(DrawRules{0, true});
    StartOn(Shuttle(), Black);
    const int decided = m_game->State().gamesDecided;
    // Black (the human) and White (the computer) shuttle; the start, with
    // Black to move, stands again after every four plies.
    for (int round = 0; round < 2; ++round) {
        for (int leg = 0; leg < 2; ++leg) {
            SCOPED_TRACE("round " + std::to_string(round) + " leg " + std::to_string(leg));
            ASSERT_TRUE(m_view.m_messages.empty());
            m_script.best = leg == 0 ? Move(WhiteCar, 7, 3, 6, 3, 0) : Move(WhiteCar, 6, 3, 7, 3, 0);
            m_script.second = m_script.best;
            HumanMove(leg, 0, 1 - leg, 0);
            FinishWorker();
            LandFlight();
        }
    }
    ExpectDrawnWith("和棋：同一局面出现三次", decided);
}

TEST_F(DrawTest, TakingBackRewindsTheCount)
{
    m_game->SetDrawRules(DrawRules{40, false});
    StartOn(Shuttle(), Black, HumanVsHuman);
    for (int ply = 1; ply <= 32; ++ply) {
        const bool black = ply % 2 == 1;
        const int from = black ? ((ply / 2) % 2 == 0 ? 0 : 1) : ((ply / 2) % 2 == 1 ? 7 : 6);
        HumanMove(from, black ? 0 : 3, black ? 1 - from : 13 - from, black ? 0 : 3);
    }
    EXPECT_EQ(m_view.Text(ViewText::Status), std::string(BlackToMove) + "，距和棋还有8步");
    m_game->OnTakeBack();
    EXPECT_EQ(m_view.Text(ViewText::Status), std::string(BlackToMove) + "，距和棋还有10步");
    m_game->OnTakeBack();
    EXPECT_EQ(m_view.Text(ViewText::Status), BlackToMove);
}

} // namespace

// A game under the Taiwan rules: chosen in the settings for the next game,
// named in the title, moved and ended by its own rules, with the first flip
// of either player deciding the colours.
#include "controllerkit.h"

#include "records/gametexts.h"

using namespace testkit;

namespace {

class RuleSetTest : public ControllerTest {
protected:
    RuleSetTest()
    {
        m_game->SetSynchronousTurns(true);
        m_game->SetTimeLimit(0);
    }
    void ChooseRules(RuleSet rules)
    {
        m_view.m_settingsScript = [rules](GameSettingsValues& s) { s.m_rules = rules; };
        m_game->OnSettings();
    }
};

TEST_F(RuleSetTest, TheSettingTakesEffectWithTheNextGameAndNamesItInTheTitle)
{
    m_game->Initialise();
    ChooseRules(RuleSet::Tcga);
    EXPECT_EQ(m_game->State().rules, RuleSet::Duvora);
    EXPECT_EQ(m_view.m_title, "Duvora:人机大战");
    m_game->OnReplay();
    EXPECT_EQ(m_game->State().rules, RuleSet::Tcga);
    EXPECT_EQ(m_view.m_title, "Duvora:人机大战（台湾规则）");
    EXPECT_EQ(m_game->GameLog().Deal().rules, RuleSet::Tcga);
    ChooseRules(RuleSet::Duvora);
    EXPECT_EQ(m_game->State().rules, RuleSet::Tcga);
    m_game->OnReplay();
    EXPECT_EQ(m_view.m_title, "Duvora:人机大战");
}

TEST_F(RuleSetTest, TheHumansMovesFollowTheGamesRules)
{
    // A Black Horse and a Black Car beside a White Elephant, two players.
    const Board board = MakeBoard({{0, 0, BlackHorse}, {0, 2, BlackCar}, {1, 2, WhiteElephant}, {7, 3, WhitePawn}});
    for (RuleSet rules : {RuleSet::Duvora, RuleSet::Tcga}) {
        SCOPED_TRACE(std::string(RuleSetName(rules)));
        m_game->SetRules(rules);
        StartOn(board, Black, HumanVsHuman);
        HumanMove(0, 2, 1, 2);   // the Car onto the Elephant
        const bool taiwan = rules == RuleSet::Tcga;
        EXPECT_EQ(m_game->State().board[2][1].piece, taiwan ? WhiteElephant : BlackCar);
        if (taiwan) {
            EXPECT_EQ(m_view.Text(ViewText::Status), gametext::IllegalMove);
            m_game->OnCancelLift();
            HumanMove(0, 0, 1, 0);   // the Horse steps along its row
            EXPECT_EQ(m_game->State().board[0][1].piece, BlackHorse);
        }
    }
}

TEST_F(RuleSetTest, ASideToMoveWithNoActionLosesUnderTheTaiwanRules)
{
    // Two players; Black closes White's last Pawn in with its Canons.
    const Board board = MakeBoard({{0, 0, WhitePawn}, {1, 0, BlackCanon}, {1, 1, BlackCanon}});
    for (RuleSet rules : {RuleSet::Duvora, RuleSet::Tcga}) {
        SCOPED_TRACE(std::string(RuleSetName(rules)));
        m_game->SetRules(rules);
        StartOn(board, Black, HumanVsHuman);
        const int decided = m_game->State().gamesDecided;
        m_view.m_messages.clear();
        HumanMove(1, 1, 0, 1);
        if (rules == RuleSet::Tcga) {
            EXPECT_EQ(m_game->State().gamesDecided, decided + 1);
            EXPECT_EQ(m_game->State().lastWinner, Black);
            ASSERT_EQ(m_view.m_messages.size(), 1u);
            EXPECT_EQ(m_view.m_messages[0].text, gametext::WhiteLost);
        } else {
            // Under our rules a stuck player is not lost.
            EXPECT_EQ(m_game->State().gamesDecided, decided);
            EXPECT_EQ(m_game->SideToMove(), White);
        }
    }
}

TEST_F(RuleSetTest, TheComputersFirstFlipChoosesItsColourUnderTheTaiwanRules)
{
    for (RuleSet rules : {RuleSet::Duvora, RuleSet::Tcga}) {
        SCOPED_TRACE(std::string(RuleSetName(rules)));
        m_game->SetRules(rules);
        m_game->SetLevel(0, 3);
        m_game->OnReplay();   // a face-down deal, no colour chosen
        ASSERT_TRUE(m_game->State().sideUndecided);
        const Side before = m_game->State().humanSide;
        m_game->OnSwapSides();   // the computer acts first
        const ComputerTurnReport& turn = m_game->LastTurn();
        ASSERT_TRUE(turn.action == ComputerAction::SafeFlip || turn.action == ComputerAction::DangerousFlip);
        const PieceCode flipped = m_game->State().board[turn.row][turn.col].piece;
        EXPECT_TRUE(m_game->State().humanToMove);
        if (rules == RuleSet::Tcga) {
            EXPECT_FALSE(m_game->State().sideUndecided);
            EXPECT_EQ(m_game->State().humanSide, IsWhitePiece(flipped) ? Black : White);
        } else {
            EXPECT_TRUE(m_game->State().sideUndecided);
            EXPECT_EQ(m_game->State().humanSide, 1 - before);   // the swap's, whatever was flipped
        }
        const Side human = m_game->State().humanSide;
        // Stepping through the log gives the same colours.
        m_game->OnStepBack();
        m_game->OnStepForward();
        EXPECT_EQ(m_game->State().sideUndecided, rules == RuleSet::Duvora);
        EXPECT_EQ(m_game->State().humanSide, human);
    }
}

} // namespace

// The window's side of the thinker: a scripted thinker answers the
// computer's turn and the hint, and the window shows and plays what it was
// told (texts, board, ring, log, marks) and hands the thinker the game as it
// stands, with the game's own random source.

#include "controllerkit.h"

#include "records/gametexts.h"

#include <optional>
#include <string>
#include <vector>

using namespace testkit;
using namespace gametext;

namespace {

struct ThinkerScript {
    TurnAnswer answer;
    HintOutcome hint;
    bool draws = true;   // the turn takes one draw, as the seven do
    std::vector<GameTurn> turns;
    std::vector<Board> boards;
    std::vector<int> drawn;
    int stops = 0;
    int cleared = 0;
};

class CScriptedThinker : public CThinker {
public:
    explicit CScriptedThinker(ThinkerScript* script) : m_script(script) {}
    void NewGame(std::uint32_t) override {}
    ThinkResult Think(const ProtocolPosition&, const ThinkLimits&, const std::function<void(const ThinkInfo&)>&) override
    {
        return ThinkResult{};
    }
    void Stop() override { ++m_script->stops; }
    void Attach(CPosition&, CEvaluate&, RuleSet) override {}
    void ApplyDepthRule(int) override {}
    void ClearStop() override { ++m_script->cleared; }
    TurnAnswer PlayTurn(const GameTurn& turn) override
    {
        Record(turn);
        if (m_script->draws)
            m_script->drawn.push_back(turn.random());
        return m_script->answer;
    }
    HintOutcome Suggest(const GameTurn& turn, int, int) override
    {
        Record(turn);
        return m_script->hint;
    }

private:
    void Record(const GameTurn& turn)
    {
        m_script->turns.push_back(turn);
        m_script->boards.push_back(*turn.board);
    }
    ThinkerScript* m_script;
};

class ThinkerDoorTest : public ControllerTest {
protected:
    // A fresh game on board, the human White, the scripted thinker in place.
    void StartScripted(const Board& board)
    {
        m_game->SetSynchronousTurns(true);
        m_game->SetTimeLimit(0);
        StartOn(board, White);
        m_game->SetLevel(1, 5);
        m_game->ExchangeThinker(std::make_unique<CScriptedThinker>(&m_thinker));
    }

    ThinkerScript m_thinker;
};

const Board CarAndPawn = MakeBoard({{3, 1, BlackCar}, {3, 2, WhitePawn}, {7, 3, WhiteKing}, {0, 0, BlackPawn, FaceDown},
    {5, 0, WhiteHorse, FaceDown}});

TurnAnswer Answer(TurnPlay play, MoveRecord best, MoveRecord second, MoveRecord chosen, int value)
{
    return TurnAnswer{.play = play, .best = best, .second = second, .chosen = chosen, .value = value,
        .evalsAfterSearch = 1000, .evals = 1234, .t0 = 5000, .t1 = 5250};
}

// Each answer, and what the window shows and plays of it.
TEST_F(ThinkerDoorTest, TheWindowPlaysAndShowsTheAnswer)
{
    const MoveRecord take = Move(BlackCar, 3, 1, 3, 2, 120);
    const MoveRecord aside = Move(BlackCar, 3, 1, 2, 1, 100);
    const MoveRecord flip = Flip(50);
    const MoveRecord none = Flip(NoMoveValue);
    struct Case {
        const char* name;
        TurnAnswer answer;
        ComputerAction action;
        int col, row;           // the flipped square or the destination
        std::string analysis;   // the whole analysis line after the turn
    };
    std::vector<Case> cases;
    cases.push_back({"move", Answer(TurnPlay::Move, take, aside, take, 120), ComputerAction::Move, 3, 2,
        AnalysisText(take, aside, 20, false)});
    {
        TurnAnswer a = Answer(TurnPlay::Move, take, aside, aside, 100);
        a.secondChosen = true;
        a.trapShown = true;
        a.trap[0][0] = 1;
        a.trap[0][1] = 2;
        a.cutBaseDepth = 3;
        cases.push_back({"second, trap, cut", a, ComputerAction::Move, 2, 1,
            AnalysisText(take, aside, 20, true) + TrapText(a.trap) + "\n" + CutText(3)});
    }
    {
        TurnAnswer a = Answer(TurnPlay::DangerousFlip, flip, aside, flip, 50);
        a.col = 0;
        a.row = 0;
        cases.push_back({"chosen flip", a, ComputerAction::DangerousFlip, 0, 0,
            AnalysisText(flip, aside, 50 - aside.value, false) + Tr(Comma) + Tr(DangerousFlip)});
    }
    {
        TurnAnswer a = Answer(TurnPlay::SafeFlip, none, none, none, 33);
        a.col = 0;
        a.row = 0;
        cases.push_back({"nothing to move", a, ComputerAction::SafeFlip, 0, 0, Tr(SafeFlip)});
    }
    {
        TurnAnswer a = Answer(TurnPlay::Flip, Move(FlipMark, 0, 0, 0, 0, 70), none, Move(FlipMark, 0, 0, 0, 0, 70), 70);
        a.chance = true;
        a.col = 0;
        a.row = 0;
        a.depth = 4;
        a.nodes = 777;
        a.safePercent = 75;
        cases.push_back({"chance flip", a, ComputerAction::Flip, 0, 0,
            ChanceAnalysisText(4, 70, 777, a.best, a.second, 75)});
    }

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_thinker = ThinkerScript{};
        m_thinker.answer = c.answer;
        m_thinker.draws = !c.answer.chance;
        StartScripted(CarAndPawn);
        const int draws = m_drawCount;
        const int seeds = m_seeds;
        m_game->PlayComputerTurnNow();
        LandFlight();

        // The thinker had the game as it stands and the game's draws.
        ASSERT_EQ(m_thinker.turns.size(), 1u);
        const GameTurn& turn = m_thinker.turns[0];
        EXPECT_EQ(m_thinker.boards[0], CarAndPawn);
        EXPECT_EQ(turn.humanSide, White);
        EXPECT_EQ(turn.difficulty, 1);
        EXPECT_EQ(turn.baseDepth, 5);
        EXPECT_EQ(turn.timeLimit, 0);
        EXPECT_EQ(m_thinker.cleared, 1);
        EXPECT_EQ(m_drawCount - draws, c.answer.chance ? 0 : 1);
        EXPECT_EQ(m_seeds - seeds, c.answer.chance ? 0 : 1);

        EXPECT_EQ(m_view.Text(ViewText::Stats), StatsText(1234, 250));
        EXPECT_EQ(m_view.Text(ViewText::Analysis), c.analysis);
        const ComputerTurnReport& report = m_game->LastTurn();
        EXPECT_EQ(report.action, c.action);
        EXPECT_EQ(report.col, c.col);
        EXPECT_EQ(report.row, c.row);
        EXPECT_EQ(report.cutBaseDepth, c.answer.cutBaseDepth);
        EXPECT_EQ(report.evalsAfterSearch, 1000);
        const LoggedAction& logged = m_game->GameLog().Entries().back();
        EXPECT_TRUE(logged.byComputer);
        EXPECT_EQ(logged.value, c.answer.value);
        EXPECT_EQ(logged.millis, 250);
        const StackEntry& ring = m_game->TakeBackRing().Last();
        EXPECT_EQ(ring.side, Black);
        if (c.action == ComputerAction::Move) {
            EXPECT_EQ(ring.isMove, 1);
            EXPECT_EQ(m_game->State().board[c.row][c.col], (BoardCell{BlackCar, FaceUp}));
            EXPECT_EQ(m_game->State().board[1][3].piece, 0);
        } else {
            EXPECT_EQ(ring.isMove, 0);
            EXPECT_EQ(m_game->State().board[0][0], (BoardCell{BlackPawn, FaceUp}));
        }
        EXPECT_TRUE(m_game->State().humanToMove);
        ExpectListsMatchBoard();
    }
}

// No action: with nothing face down the player has won; else the turn
// comes back to the player untouched.
TEST_F(ThinkerDoorTest, NoActionWinsOrGivesTheTurnBack)
{
    const MoveRecord none = Flip(NoMoveValue);
    for (const bool faceDown : {false, true}) {
        SCOPED_TRACE(faceDown);
        m_thinker = ThinkerScript{};
        m_thinker.answer = Answer(TurnPlay::None, none, none, none, 0);
        Board board = MakeBoard({{3, 1, BlackPawn}, {7, 3, WhiteKing}});
        if (faceDown)
            board[0][0] = BoardCell{WhitePawn, FaceDown};
        StartScripted(board);
        const int decided = m_game->State().gamesDecided;
        m_game->PlayComputerTurnNow();
        EXPECT_EQ(m_game->LastTurn().action, faceDown ? ComputerAction::None : ComputerAction::NoMoveWin);
        EXPECT_EQ(m_game->State().gamesDecided - decided, faceDown ? 0 : 1);
        EXPECT_EQ(m_game->State().board, board);
        EXPECT_EQ(m_game->State().humanToMove, faceDown);   // a won game waits for its fireworks
    }
}

// On the worker: the answer lands once the posted result runs, and a new
// game in between drops it.
TEST_F(ThinkerDoorTest, TheWorkersAnswerLandsOrIsDropped)
{
    const MoveRecord take = Move(BlackCar, 3, 1, 3, 2, 120);
    for (const bool newGame : {false, true}) {
        SCOPED_TRACE(newGame);
        m_thinker = ThinkerScript{};
        m_thinker.answer = Answer(TurnPlay::Move, take, take, take, 120);
        StartScripted(CarAndPawn);
        m_game->SetSynchronousTurns(false);
        m_game->OnSwapSides();   // the computer takes White, the human Black
        m_game->WaitForWorkerForTest();
        ASSERT_EQ(m_thinker.turns.size(), 1u);
        EXPECT_EQ(m_thinker.turns[0].humanSide, Black);
        if (newGame)
            StartOn(CarAndPawn, White);
        m_view.RunPending();
        LandFlight();
        EXPECT_EQ(m_game->State().board[2][3].piece, newGame ? WhitePawn : BlackCar);
    }
}

// The hint: the suggestion as told, for the player's side, on a board whose
// lifted piece stands on its square.
TEST_F(ThinkerDoorTest, TheHintShowsTheSuggestion)
{
    struct Case {
        const char* name;
        HintOutcome hint;
        std::string text;
    };
    const int from = 2 * BoardCols + 3, to = 1 * BoardCols + 3;
    const Case cases[] = {
        {"move", HintOutcome{HintMark{from, to, 42}, 5, false}, HintText(from, to, 42, 0)},
        {"cut", HintOutcome{HintMark{from, to, 42}, 3, true}, HintText(from, to, 42, 3)},
        {"flip", HintOutcome{HintMark{NoSquare, 0, 7}, 5, false}, HintText(NoSquare, 0, 7, 0)},
        {"nothing", HintOutcome{HintMark{}, 5, false}, Tr(HintNoAction)},
        {"none finished", HintOutcome{HintMark{}, 0, true}, Tr(HintTimedOut)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_thinker = ThinkerScript{};
        m_thinker.hint = c.hint;
        StartScripted(CarAndPawn);
        Click(3, 2);   // the player lifts the Pawn
        ASSERT_TRUE(m_game->State().lift.active);
        m_game->OnHint();
        ASSERT_EQ(m_thinker.turns.size(), 1u);
        EXPECT_EQ(m_thinker.turns[0].humanSide, Black);   // searched for White
        EXPECT_EQ(m_thinker.boards[0], CarAndPawn);
        EXPECT_EQ(m_view.Text(ViewText::Stats), c.text);
        EXPECT_EQ(m_game->Marks().hintFrom, c.hint.mark.from);
        EXPECT_EQ(m_game->Marks().hintTo, c.hint.mark.to);
        EXPECT_FALSE(m_game->State().computerThinking);
        EXPECT_TRUE(m_thinker.drawn.empty());
    }
}

}  // namespace

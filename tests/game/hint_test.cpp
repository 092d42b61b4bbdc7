// The player's hint through the controller: it equals the command line's
// search for the player's side at the depth the depth rule gives (and its
// flip choice the command line's flip lists), it leaves the computer's next
// turn exactly as without it, the game's commands wait while it runs, its
// mark goes with the player's next action, and the thinking-time limit cuts
// it to the deepest finished pass. The hand-turned clock and the turn hook
// decide when the limit fires, so no outcome depends on thread speed.

#include "controllerkit.h"

#include "records/gamerecord.h"
#include "search/enginefactory.h"
#include "search/searchfixture.h"

#include <array>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <random>
#include <thread>

namespace {

using namespace testkit;
namespace fs = std::filesystem;


constexpr const char* EngineOfIndex[6] = {"minimax", "alphabeta", "history", "aspiration", "hash", "combined"};

// A Black Horse beside a White Canon; two pieces of each side face down.
Board CutBoard()
{
    return MakeBoard({{0, 0, 12}, {1, 0, 4}, {5, 2, 1}, {6, 3, 14}, {2, 3, 6}, {3, 1, 7, FaceDown},
        {7, 0, 14, FaceDown}, {4, 3, 10, FaceDown}, {0, 2, 3, FaceDown}});
}

// Black's best is the flip, and every square is a dangerous one.
Board FlipBoard()
{
    return MakeBoard({{0, 0, 10, FaceDown}, {6, 1, 12}, {0, 2, 6, FaceDown}, {3, 2, 13}, {2, 1, 9, FaceDown},
        {2, 0, 3, FaceDown}, {7, 0, 7}, {4, 2, 14, FaceDown}, {0, 1, 12}});
}

// The combined engine moves Black's Canon (5,2) to (0,2); alpha-beta and
// history move the Car (5,0) to (4,1).
Board KindBoard()
{
    return MakeBoard({{0, 0, 14}, {3, 0, 14}, {0, 3, 10, FaceDown}, {5, 3, 7}, {5, 2, 6}, {7, 0, 4}, {7, 1, 12},
        {5, 0, 4}, {0, 2, 14}, {4, 2, 7, FaceDown}, {6, 1, 5, FaceDown}, {6, 0, 9, FaceDown}, {6, 2, 5, FaceDown}});
}

// The combined engine moves Black's Canon; alpha-beta flips.
Board MoveOrFlipBoard()
{
    return MakeBoard({{1, 1, 9}, {5, 3, 6}, {6, 2, 10}, {7, 2, 8}, {4, 3, 11}, {4, 0, 14, FaceDown},
        {6, 3, 11, FaceDown}, {0, 0, 7, FaceDown}});
}

// Every piece face up, as a melee deals them.
Board MeleeBoard()
{
    return MakeBoard({{0, 0, 12}, {1, 0, 4}, {5, 2, 1}, {6, 3, 14}, {2, 3, 6}, {3, 1, 7}, {7, 0, 13}, {4, 3, 10},
        {0, 2, 3}, {6, 1, 11}});
}

int DepthRule(const Board& board, int baseDepth)
{
    int up = 0;
    for (int r = 0; r < BoardRows; ++r)
        for (int c = 0; c < BoardCols; ++c)
            up += board[r][c].piece != 0 && board[r][c].cover != FaceDown;
    return up > 10 ? baseDepth : up >= 6 ? baseDepth + 2 : baseDepth + 4;
}

// What the command line says for the player: the record names the computer
// as its "human", so `search` plays the player's side at the depth the
// depth rule gives; a flip goes where `flips` at the level puts the best
// candidate (safe ones first, the first of equal values). The same calls as
// the command line's, made here.
struct CliAnswer {
    HintMark mark;
    MoveRecord best{};
    int depth = 0;
};

CliAnswer CliHint(const fs::path& record, const Board& board, Side player, const char* engineName, int baseDepth,
    int level)
{
    std::string error;
    EXPECT_TRUE(WriteGameRecord(record, 1 - player, board, error)) << error;
    GameRecord loaded;
    EXPECT_TRUE(ReadGameRecord(record, loaded, error)) << error;
    CliAnswer answer;
    answer.depth = DepthRule(board, baseDepth);
    // A fresh engine of the kind on its own position, as each command runs.
    struct Fresh {
        CPosition position;
        CEvaluate evaluator;
        std::unique_ptr<CSearchEngine> engine;
    };
    const auto fresh = [&](Fresh& f) {
        RebuildPieceListsFrom(loaded.board, f.position);
        f.engine = CreateEngineByName(engineName);
        f.engine->SetPosition(&f.position);
        f.engine->SetEvaluator(&f.evaluator);
        f.engine->SetOppSide(loaded.HumanSide());
    };
    {
        Fresh search;
        fresh(search);
        search.engine->m_fullDepth = answer.depth;
        search.engine->m_rootDepth = answer.depth;
        search.engine->SearchBestMove(loaded.board, false);
        answer.best = search.engine->m_bestMove;
    }
    const MoveRecord& best = answer.best;
    if (best.value != NoMoveValue && best.piece != FlipMark) {
        answer.mark = HintMark{best.fromRow * 8 + best.fromCol, best.toRow * 8 + best.toCol, best.value};
        return answer;
    }
    Fresh flips;
    fresh(flips);
    flips.engine->PrepareFlips(loaded.board, loaded.HumanSide(), level);
    const CFlipChooser& f = flips.engine->m_flips;
    const bool safe = f.m_safeCount > 0;
    const FlipCandidate* list = safe ? f.m_safeFlips : f.m_dangerousFlips;
    const int count = safe ? f.m_safeCount : f.m_dangerousCount;
    for (int i = 0; i < count; ++i)
        if (answer.mark.to == NoSquare || list[i].value > answer.mark.value)
            answer.mark = HintMark{NoSquare, list[i].row * 8 + list[i].col, list[i].value};
    return answer;
}

// The command line itself, on the same record and key file.
std::string RunCliSearch(const fs::path& dir, const char* engineName, int depth)
{
    const std::string command = "cd " + dir.string() + " && " + DUVORA_CLI_PATH + " search position.cm --engine "
        + engineName + " --depth " + std::to_string(depth);
    std::string out;
    std::FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe)
        return out;
    std::array<char, 4096> buf;
    std::size_t n;
    while ((n = std::fread(buf.data(), 1, buf.size(), pipe)) > 0)
        out.append(buf.data(), n);
    ::pclose(pipe);
    return out;
}

std::string BestJson(const MoveRecord& m)
{
    return "\"best\":{\"from\":[" + std::to_string(m.fromCol) + "," + std::to_string(m.fromRow)
        + "],\"piece\":" + std::to_string(m.piece) + ",\"to\":[" + std::to_string(m.toCol) + ","
        + std::to_string(m.toRow) + "],\"value\":" + std::to_string(m.value) + "}";
}

void ExpectMark(const BoardMarks& marks, const HintMark& expected)
{
    EXPECT_EQ(marks.hintFrom, expected.from);
    EXPECT_EQ(marks.hintTo, expected.to);
    EXPECT_EQ(marks.hintValue, expected.value);
}

// The game as far as a hint must leave it alone.
struct GameSnapshot {
    Board board;
    std::vector<std::uint8_t> lists[4];
    CStack ring;
    bool humanToMove;

    bool operator==(const GameSnapshot& o) const
    {
        if (!(board == o.board) || humanToMove != o.humanToMove || ring.m_next != o.ring.m_next
            || ring.Count() != o.ring.Count())
            return false;
        for (int i = 0; i < 4; ++i)
            if (lists[i] != o.lists[i])
                return false;
        for (int i = 0; i < CStack::Capacity; ++i)
            if (!(ring.m_entries[i] == o.ring.m_entries[i]))
                return false;
        return true;
    }
};

GameSnapshot Snapshot(const CGameController& game)
{
    GameSnapshot s{game.State().board, {}, game.TakeBackRing(), game.State().humanToMove};
    int i = 0;
    for (const Side side : {Black, White})
        for (const bool down : {true, false}) {
            const CLList& list = game.PieceList(side, down);
            s.lists[i++].assign(list.m_pieces, list.m_pieces + list.Count());
        }
    return s;
}

class HintTest : public ControllerTest {
protected:
    static void SetUpTestSuite()
    {
        searchtest::UseFixedKeys(11);
    }
    static void TearDownTestSuite() { std::filesystem::remove(searchtest::FixedKeyPath()); }

    HintTest()
    {
        m_dir = fs::temp_directory_path() / ("duvora-hint-" + std::to_string(::getpid()));
        fs::create_directories(m_dir);
        fs::copy_file(searchtest::FixedKeyPath(), m_dir / "randkeys.txt", fs::copy_options::overwrite_existing);
    }
    ~HintTest() override { fs::remove_all(m_dir); }

    // The engine kind of the settings table, then a game on board.
    void StartWith(int engineIndex, const Board& board, Side player, int mode = HumanVsComputer)
    {
        m_view.m_settingsScript = [engineIndex](GameSettingsValues& s) { s.m_engineIndex = engineIndex; };
        m_game->OnSettings();
        StartOn(board, player, mode);
    }

    CliAnswer Cli(const Board& board, Side player, const char* engine, int baseDepth, int level)
    {
        return CliHint(m_dir / "position.cm", board, player, engine, baseDepth, level);
    }

    // Asks for a hint and lets it finish.
    void Hint()
    {
        m_game->OnHint();
        FinishWorker();
    }

    fs::path m_dir;
};

struct EqualCase {
    const char* name;
    Board (*board)();
    Side player;
    int mode;
    int engineIndex;
    int difficulty;
    int baseDepth;
    bool flip;   // the answer is a flip
};

class HintEqualsCli : public HintTest, public ::testing::WithParamInterface<EqualCase> {};

TEST_P(HintEqualsCli, ForThePlayersSideAtTheDepthRulesDepth)
{
    const EqualCase c = GetParam();
    const char* engine = EngineOfIndex[c.engineIndex];
    const CliAnswer expected = Cli(c.board(), c.player, engine, c.baseDepth, c.difficulty);
    ASSERT_EQ(expected.mark.from == NoSquare, c.flip);
    // The replica is the command line's answer.
    EXPECT_NE(RunCliSearch(m_dir, engine, expected.depth).find(BestJson(expected.best)), std::string::npos);

    // No limit: the exact pass alone; a limit that never fires: the cheaper
    // passes first, and still the exact pass's answer.
    for (const int limit : {0, 3}) {
        SCOPED_TRACE(limit);
        m_game->SetTimeLimit(limit);
        StartWith(c.engineIndex, c.board(), c.player, c.mode);
        m_game->SetLevel(c.difficulty, c.baseDepth);
        const GameSnapshot before = Snapshot(*m_game);
        Hint();
        ExpectMark(m_game->Marks(), expected.mark);
        EXPECT_EQ(m_view.Text(ViewText::Stats),
            gametext::HintText(expected.mark.from, expected.mark.to, expected.mark.value, 0));
        EXPECT_TRUE(Snapshot(*m_game) == before);
        EXPECT_FALSE(m_game->State().computerThinking);
    }
}

INSTANTIATE_TEST_SUITE_P(Positions, HintEqualsCli,
    ::testing::Values(EqualCase{"BlackMovesCombined", CutBoard, Black, HumanVsComputer, 5, 1, 3, false},
        EqualCase{"WhiteMovesCombined", CutBoard, White, HumanVsComputer, 5, 1, 3, false},
        EqualCase{"CombinedKind", KindBoard, Black, HumanVsComputer, 5, 0, 1, false},
        EqualCase{"AlphaBetaKind", KindBoard, Black, HumanVsComputer, 1, 0, 1, false},
        EqualCase{"HistoryKind", KindBoard, Black, HumanVsComputer, 2, 0, 1, false},
        EqualCase{"HashKind", CutBoard, Black, HumanVsComputer, 4, 1, 3, false},
        EqualCase{"AspirationKind", CutBoard, Black, HumanVsComputer, 3, 1, 1, false},
        EqualCase{"MinimaxKind", MeleeBoard, White, Melee, 0, 0, 1, false},
        EqualCase{"FlipAtEasy", FlipBoard, Black, HumanVsComputer, 5, 0, 1, true},
        EqualCase{"FlipAtHard", FlipBoard, Black, HumanVsComputer, 5, 2, 3, true},
        EqualCase{"AlphaBetaFlipsWhereCombinedMoves", MoveOrFlipBoard, Black, HumanVsComputer, 1, 1, 1, true},
        EqualCase{"CombinedMovesWhereAlphaBetaFlips", MoveOrFlipBoard, Black, HumanVsComputer, 5, 1, 1, false},
        EqualCase{"Melee", MeleeBoard, White, Melee, 5, 1, 3, false}),
    [](const ::testing::TestParamInfo<EqualCase>& info) { return std::string(info.param.name); });

// A lifted piece stays in the hand and counts as standing on its square.
TEST_F(HintTest, LiftedPieceStaysLiftedAndCountsWhereItStands)
{
    m_game->SetTimeLimit(0);
    StartWith(5, CutBoard(), Black);
    m_game->SetLevel(1, 3);
    Click(2, 3);
    ASSERT_TRUE(m_game->State().lift.active);
    Hint();
    ExpectMark(m_game->Marks(), Cli(CutBoard(), Black, "combined", 3, 1).mark);
    EXPECT_TRUE(m_game->State().lift.active);
    EXPECT_EQ(m_game->State().board[3][2].cover, FaceUp);   // in the hand, face up on its square
}

// The game's own engine never searches for a hint, so its tables, history
// and chariot plan stay as the computer's turns left them; a kind without a
// name in the engine table is replaced by the settings' kind.
TEST_F(HintTest, GamesEngineDoesNotSearchForTheHint)
{
    struct CSpyEngine : CAB_HH_TTEngine {
        std::atomic<int>* searches = nullptr;
        void SearchBestMove(Board& board, bool wantSecond) override
        {
            ++*searches;
            CAB_HH_TTEngine::SearchBestMove(board, wantSecond);
        }
    };
    std::atomic<int> searches{0};
    m_game->SetEngineFactory([&searches](int) {
        auto* engine = new CSpyEngine;
        engine->searches = &searches;
        return engine;
    });
    m_game->SetTimeLimit(0);
    for (Board (*board)() : {CutBoard, FlipBoard}) {
        StartOn(board(), Black);
        m_game->SetLevel(1, 3);
        searches = 0;
        Hint();
        EXPECT_EQ(searches.load(), 0);
        ExpectMark(m_game->Marks(), Cli(board(), Black, "combined", 3, 1).mark);
    }
}

// Two games from the same seed, one asking for a hint before each computer
// turn: every computer turn makes the same view calls and leaves the same
// board, piece lists in order, take-back ring and random draws.
TEST(HintGame, ComputerTurnIsTheSameWithAndWithoutAHint)
{
    searchtest::UseFixedKeys(13);
    struct Round {
        std::vector<std::string> calls;
        GameSnapshot game;
        std::mt19937 rng;
    };
    int hintsShown = 0;
    const auto session = [&hintsShown](bool withHint) {
        CHeadlessView view;
        CGameController game(view);
        std::mt19937 rng(21);
        game.SetRandomSource([&rng] { return static_cast<int>(rng() & 0x7FFFFFFF); }, [] {});
        game.SetTickClock([] { return 5000u; });
        game.Initialise();
        game.SetDrawRules(DrawRules{0, false});
        game.SetLevel(0, 3);
        const auto settle = [&] {
            game.WaitForWorkerForTest();
            view.RunPending();
            if (game.InFlight())
                game.OnMoveLanded();
        };
        std::vector<Round> rounds;
        for (int round = 0; round < 12 && game.State().gamesDecided == 0; ++round) {
            if (withHint) {
                game.OnHint();
                settle();
                hintsShown += game.Marks().hintTo != NoSquare;
            }
            const std::size_t from = view.m_calls.size();
            // The computer plays the side the hint was for, or answers the
            // player's flip of the first face-down square.
            int faceDown = -1;
            for (int sq = 0; sq < 32 && faceDown < 0; ++sq)
                if (game.State().board[sq / 8][sq % 8].cover == FaceDown)
                    faceDown = sq;
            if (round % 2 == 0 || faceDown < 0)
                game.OnSwapSides();
            else
                game.OnBoardClick(SquarePos{faceDown % 8, faceDown / 8});
            settle();
            rounds.push_back(Round{std::vector<std::string>(view.m_calls.begin() + static_cast<long>(from),
                                       view.m_calls.end()),
                Snapshot(game), rng});
        }
        return rounds;
    };
    const std::vector<Round> plain = session(false);
    const std::vector<Round> hinted = session(true);
    std::filesystem::remove(searchtest::FixedKeyPath());
    ASSERT_GE(plain.size(), 8u);
    ASSERT_EQ(hinted.size(), plain.size());
    EXPECT_EQ(hintsShown, static_cast<int>(plain.size()));
    for (std::size_t i = 0; i < plain.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(hinted[i].calls, plain[i].calls);
        EXPECT_TRUE(hinted[i].game == plain[i].game);
        EXPECT_TRUE(hinted[i].rng == plain[i].rng);
    }
}

// The hint is held at its search: every command that changes the game is
// refused with the thinking notice and changes nothing; the statistics line
// shows the thinking time; then the hint lands.
TEST_F(HintTest, CommandsWaitWhileTheHintThinks)
{
    m_game->SetTimeLimit(30);
    StartWith(5, CutBoard(), Black);
    m_game->SetLevel(1, 3);
    std::atomic<bool> held{false};
    std::atomic<bool> release{false};
    m_game->SetTurnHookForTest([&](TurnPoint point, int pass, const CSearchEngine&) {
        if (point == TurnPoint::HintSearch && pass == 0) {
            held = true;
            EXPECT_TRUE(Await([&] { return release.load(); }));
        }
    });
    const GameSnapshot before = Snapshot(*m_game);
    const std::uint32_t start = m_now;
    m_game->OnHint();
    ASSERT_TRUE(Await([&] { return held.load(); }));
    m_now = start + 600;
    m_game->OnTick();
    EXPECT_EQ(m_view.Text(ViewText::Stats), "已思考1秒，限时30秒");

    const std::pair<const char*, std::function<void()>> commands[] = {
        {"flip", [&] { m_game->OnBoardClick(SquarePos{3, 1}); }},
        {"lift", [&] { m_game->OnBoardClick(SquarePos{1, 0}); }},
        {"take-back", [&] { m_game->OnTakeBack(); }},
        {"new game", [&] { m_game->OnReplay(); }},
        {"swap", [&] { m_game->OnSwapSides(); }},
        {"debug", [&] { m_game->OnDebugSwitch(); }},
        {"load", [&] { m_game->OnLoadRecord(); }},
        {"save", [&] { m_game->OnSaveRecord(); }},
        {"settings", [&] { m_game->OnSettings(); }},
        {"level", [&] { m_game->OnHard(); }},
        {"hint", [&] { m_game->OnHint(); }},
    };
    const int settingsRuns = m_view.m_settingsRuns;
    m_view.m_openChoices.push_back(m_dir / "none.cm");
    for (const auto& [name, command] : commands) {
        SCOPED_TRACE(name);
        m_view.ShowText(ViewText::Status, "");
        command();
        EXPECT_EQ(m_view.Text(ViewText::Status), ThinkingNotice);
        EXPECT_TRUE(Snapshot(*m_game) == before);
        EXPECT_EQ(m_game->State().difficulty, 1);
    }
    EXPECT_EQ(m_view.m_settingsRuns, settingsRuns);
    EXPECT_EQ(m_view.m_openChoices.size(), 1u);

    release = true;
    FinishWorker();
    ExpectMark(m_game->Marks(), Cli(CutBoard(), Black, "combined", 3, 1).mark);
    EXPECT_FALSE(m_game->State().computerThinking);
    m_game->OnTakeBack();
    EXPECT_NE(m_view.Text(ViewText::Status), ThinkingNotice);
}

class HintMarkTest;

struct ClearCase {
    const char* name;
    bool clears;
    void (*act)(HintMarkTest& t);
};

class HintMarkTest : public HintTest, public ::testing::WithParamInterface<ClearCase> {
public:
    CGameController& Game() { return *m_game; }
    CHeadlessView& View() { return m_view; }
    // The first square (row by row) that fits.
    template <typename Pred>
    int FirstSquare(Pred pred) const
    {
        for (int sq = 0; sq < 32; ++sq)
            if (pred(m_game->State().board[sq / 8][sq % 8], sq % 8, sq / 8))
                return sq;
        return NoSquare;
    }
    int OwnPiece() const
    {
        const Side side = m_game->State().humanSide;
        return FirstSquare([side](const BoardCell& cell, int, int) {
            return cell.piece != 0 && cell.cover == FaceUp && CMoveGenerator::BelongsTo(cell.piece, side);
        });
    }
    void FlipFirst()
    {
        const int sq = FirstSquare([](const BoardCell& cell, int, int) { return cell.cover == FaceDown; });
        ASSERT_NE(sq, NoSquare);
        Click(sq % 8, sq / 8);
    }
    // Any legal move of the player's, not the hinted one.
    void MoveAny()
    {
        const Board& board = m_game->State().board;
        const Side side = m_game->State().humanSide;
        for (int from = 0; from < 32; ++from)
            for (int to = 0; to < 32; ++to)
                if (board[from / 8][from % 8].piece != 0 && CMoveGenerator::BelongsTo(board[from / 8][from % 8].piece, side)
                    && board[from / 8][from % 8].cover == FaceUp
                    && CMoveGenerator::IsLegal(board, from % 8, from / 8, to % 8, to / 8, false)) {
                    HumanMove(from % 8, from / 8, to % 8, to / 8);
                    return;
                }
        FAIL() << "no legal move";
    }
    void FollowTheHint()
    {
        const BoardMarks marks = m_game->Marks();
        if (marks.hintFrom == NoSquare)
            Click(marks.hintTo % 8, marks.hintTo / 8);
        else
            HumanMove(marks.hintFrom % 8, marks.hintFrom / 8, marks.hintTo % 8, marks.hintTo / 8);
    }
    void LiftAndCancel()
    {
        const int sq = OwnPiece();
        ASSERT_NE(sq, NoSquare);
        Click(sq % 8, sq / 8);
        ASSERT_TRUE(m_game->State().lift.active);
        m_game->OnCancelLift();
    }
    void Load()
    {
        const fs::path file = m_dir / "load.cm";
        std::string error;
        ASSERT_TRUE(WriteGameRecord(file, Black, CutBoard(), error)) << error;
        m_view.m_openChoices.push_back(file);
        m_view.m_defaultAnswer = true;
        m_game->OnLoadRecord();
        EXPECT_EQ(m_game->State().board, CutBoard());
    }
    void Settle()
    {
        FinishWorker();
        LandFlight();
    }
};

// The mark stays until the player (or the computer for the player) acts,
// takes back, or a new game begins.
TEST_P(HintMarkTest, StaysUntilTheNextActionOrNewGame)
{
    const ClearCase c = GetParam();
    m_game->SetTimeLimit(0);
    StartWith(5, CutBoard(), Black);
    m_game->SetLevel(0, 1);
    // Two actions on the ring, so that a take-back has something to undo.
    FlipFirst();
    Settle();
    ASSERT_TRUE(m_game->State().humanToMove);
    ASSERT_EQ(m_game->TakeBackRing().Count(), 2);
    Hint();
    ASSERT_NE(m_game->Marks().hintTo, NoSquare);
    const HintMark shown{m_game->Marks().hintFrom, m_game->Marks().hintTo, m_game->Marks().hintValue};
    c.act(*this);
    if (c.clears)
        ExpectMark(m_game->Marks(), HintMark{});
    else
        ExpectMark(m_game->Marks(), shown);
    Settle();
}

INSTANTIATE_TEST_SUITE_P(Actions, HintMarkTest,
    ::testing::Values(ClearCase{"Tick", false, [](HintMarkTest& t) { t.Game().OnTick(); }},
        ClearCase{"LiftAndCancel", false, [](HintMarkTest& t) { t.LiftAndCancel(); }},
        ClearCase{"FollowTheHint", true, [](HintMarkTest& t) { t.FollowTheHint(); }},
        ClearCase{"AnotherMove", true, [](HintMarkTest& t) { t.MoveAny(); }},
        ClearCase{"Flip", true, [](HintMarkTest& t) { t.FlipFirst(); }},
        ClearCase{"TakeBack", true, [](HintMarkTest& t) { t.Game().OnTakeBack(); }},
        ClearCase{"Swap", true, [](HintMarkTest& t) { t.Game().OnSwapSides(); }},
        ClearCase{"NewGame", true, [](HintMarkTest& t) { t.Game().OnReplay(); }},
        ClearCase{"Load", true, [](HintMarkTest& t) { t.Load(); }}),
    [](const ::testing::TestParamInfo<ClearCase>& info) { return std::string(info.param.name); });

struct CutCase {
    const char* name;
    Board (*board)();
    TurnPoint fireAt;
    int firePass;    // 1, 2 the cheaper passes, 0 the exact one
    int shownBase;   // the base depth of the pass shown, 0 for none
    int shownLevel;
};

class HintCutTest : public HintTest, public ::testing::WithParamInterface<CutCase> {};

// Hard level, base depth 5, a one-second limit: the passes are base depths
// 1 (flip level 0), 3 (level 1) and 5 (level 2). The limit passes while the
// chosen pass is held; the deepest finished pass is shown with the cut.
TEST_P(HintCutTest, LimitShowsTheDeepestFinishedPass)
{
    const CutCase c = GetParam();
    m_game->SetTimeLimit(1);
    StartWith(5, c.board(), Black);
    m_game->SetLevel(2, 5);
    std::atomic<bool> held{false};
    m_game->SetTurnHookForTest([&](TurnPoint point, int pass, const CSearchEngine& engine) {
        if (point == c.fireAt && pass == c.firePass) {
            held = true;
            EXPECT_TRUE(Await([&engine] { return engine.StopRequested(); }));
        }
    });
    const GameSnapshot before = Snapshot(*m_game);
    const std::uint32_t start = m_now;
    m_game->OnHint();
    ASSERT_TRUE(Await([&] { return held.load(); }));
    m_now = start + 999;
    m_game->OnTick();
    EXPECT_EQ(m_view.Text(ViewText::Stats), "已思考1秒，限时1秒");
    m_now = start + 1000;
    FinishWorker();

    if (c.shownBase == 0) {
        ExpectMark(m_game->Marks(), HintMark{});
        EXPECT_EQ(m_view.Text(ViewText::Stats), "提示：思考超时，没有结果");
    } else {
        const HintMark expected = Cli(c.board(), Black, "combined", c.shownBase, c.shownLevel).mark;
        ExpectMark(m_game->Marks(), expected);
        EXPECT_EQ(m_view.Text(ViewText::Stats),
            gametext::HintText(expected.from, expected.to, expected.value, c.shownBase));
        EXPECT_NE(m_view.Text(ViewText::Stats).find("思考超时，采用第" + std::to_string(c.shownBase) + "层搜索的结果"),
            std::string::npos);
    }
    EXPECT_TRUE(Snapshot(*m_game) == before);
    EXPECT_FALSE(m_game->State().computerThinking);
}

INSTANTIATE_TEST_SUITE_P(Points, HintCutTest,
    ::testing::Values(CutCase{"FirstPass", CutBoard, TurnPoint::HintSearch, 1, 0, 0},
        CutCase{"SecondPass", CutBoard, TurnPoint::HintSearch, 2, 1, 0},
        CutCase{"ExactSearch", CutBoard, TurnPoint::HintSearch, 0, 3, 1},
        CutCase{"SecondPassFlipChoice", FlipBoard, TurnPoint::HintFlips, 2, 1, 0},
        CutCase{"ExactFlipChoice", FlipBoard, TurnPoint::HintFlips, 0, 3, 1}),
    [](const ::testing::TestParamInfo<CutCase>& info) { return std::string(info.param.name); });

// Closing while a hint searches with no limit: the search is stopped, the
// close returns, and nothing of the hint lands.
TEST_F(HintTest, ClosingStopsTheHint)
{
    m_game->SetTimeLimit(0);
    StartWith(5, CutBoard(), Black);
    std::atomic<bool> held{false};
    m_game->SetTurnHookForTest([&](TurnPoint point, int, const CSearchEngine& engine) {
        if (point == TurnPoint::HintSearch) {
            held = true;
            EXPECT_TRUE(Await([&engine] { return engine.StopRequested(); }));
        }
    });
    m_game->OnHint();
    ASSERT_TRUE(Await([&] { return held.load(); }));
    m_game->Shutdown();
    m_view.RunPending();
    ExpectMark(m_game->Marks(), HintMark{});
    EXPECT_EQ(m_game->State().board, CutBoard());
}

// Outside the player's turn against the computer there is no hint, and
// nothing starts.
TEST_F(HintTest, RefusedOutsideThePlayersTurnAgainstTheComputer)
{
    const std::pair<const char*, std::function<void()>> cases[] = {
        {"two humans", [&] { StartOn(CutBoard(), Black, HumanVsHuman); }},
        {"demo", [&] {
             StartOn(CutBoard(), Black);
             m_game->OnDemo();
         }},
    };
    for (const auto& [name, setUp] : cases) {
        SCOPED_TRACE(name);
        setUp();
        m_view.ShowText(ViewText::Stats, "");
        m_game->OnHint();
        EXPECT_FALSE(m_game->State().computerThinking);
        EXPECT_EQ(m_view.Text(ViewText::Stats), "只有人机对弈中轮到你走时才能提示");
        EXPECT_EQ(m_view.PendingCount(), 0);
        ExpectMark(m_game->Marks(), HintMark{});
    }
}

}  // namespace

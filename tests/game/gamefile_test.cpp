// The move list, game files and stepping through a game: notation, a saved
// game opened again at every step, broken files refused whole.
#include "controllerkit.h"

#include "records/gamefile.h"
#include "records/gametexts.h"
#include "records/movenotation.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

using namespace testkit;

namespace {

std::string ReadAll(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void WriteAll(const std::filesystem::path& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

// The fields a ring entry's action set: a flip only its square, kind and side.
bool SameRingAction(const StackEntry& a, const StackEntry& b)
{
    const bool common = a.isMove == b.isMove && a.side == b.side && a.fromCol == b.fromCol && a.fromRow == b.fromRow;
    if (!common || a.isMove == 0)
        return common;
    return a == b;
}

// The last count actions of two rings, most recent first.
void ExpectSameRing(const CStack& a, const CStack& b, int count)
{
    ASSERT_EQ(a.Count(), b.Count());
    for (int i = 1; i <= count; ++i) {
        const StackEntry& x = a.m_entries[(a.m_next + CStack::Capacity - i) % CStack::Capacity];
        const StackEntry& y = b.m_entries[(b.m_next + CStack::Capacity - i) % CStack::Capacity];
        EXPECT_TRUE(SameRingAction(x, y)) << "ring entry " << i << " back";
    }
}

} // namespace

TEST(MoveNotation, SquaresAreNamedFromTheBottomLeftAsTheBoardIsSeen)
{
    struct Case {
        int col, row;
        const char* name;
    };
    for (const Case& c : {Case{0, 3, "a1"}, Case{7, 3, "h1"}, Case{0, 0, "a4"}, Case{7, 0, "h4"}, Case{2, 1, "c3"}}) {
        EXPECT_EQ(SquareName(c.col, c.row), c.name);
        int col = -1, row = -1;
        ASSERT_TRUE(ParseSquareName(c.name, col, row)) << c.name;
        EXPECT_EQ(col, c.col);
        EXPECT_EQ(row, c.row);
    }
    int col = 0, row = 0;
    for (const char* bad : {"i1", "a5", "a0", "A1", "c", "c33", ""})
        EXPECT_FALSE(ParseSquareName(bad, col, row)) << bad;
}

TEST(MoveNotation, FlipsMovesAndCapturesReadBackAsWritten)
{
    LoggedAction flip{LoggedAction::Flip, 2, 1, 0, 0, WhiteCar};
    LoggedAction move{LoggedAction::Move, 2, 1, 2, 0, BlackHorse};
    LoggedAction capture{LoggedAction::Move, 2, 1, 3, 1, BlackHorse, WhitePawn};
    EXPECT_EQ(ActionNotation(flip), "c3=R");
    EXPECT_EQ(ActionNotation(move), "c3-c4");
    EXPECT_EQ(ActionNotation(capture), "c3xd3");
    flip.piece = BlackCar;
    EXPECT_EQ(ActionNotation(flip), "c3=r");

    for (const LoggedAction& written : {flip, move, capture}) {
        LoggedAction read;
        bool isCapture = false;
        std::string error;
        ASSERT_TRUE(ParseActionNotation(ActionNotation(written), read, isCapture, error)) << error;
        EXPECT_EQ(read.kind, written.kind);
        EXPECT_EQ(SquareName(read.fromCol, read.fromRow), SquareName(written.fromCol, written.fromRow));
        if (written.kind == LoggedAction::Flip)
            EXPECT_EQ(read.piece, written.piece);
        else
            EXPECT_EQ(SquareName(read.toCol, read.toRow), SquareName(written.toCol, written.toRow));
        EXPECT_EQ(isCapture, written.captured != 0);
    }
    LoggedAction read;
    bool isCapture = false;
    std::string error;
    for (const char* bad : {"c3=Z", "c3-c", "c3?c4", "z3-c4", "c3", "c3=RR"}) {
        EXPECT_FALSE(ParseActionNotation(bad, read, isCapture, error)) << bad;
        EXPECT_FALSE(error.empty());
    }
}

class GameFileTest : public ControllerTest {
protected:
    GameFileTest()
    {
        m_game->SetSynchronousTurns(true);
        m_game->SetTimeLimit(0);
        std::filesystem::create_directories(m_dir);
    }
    ~GameFileTest() override
    {
        std::error_code ec;
        std::filesystem::remove_all(m_dir, ec);
    }

    // The human's action: the first face-down square, else the first legal
    // move of the side to move; then the computer's answer, landed.
    void PlayRound()
    {
        const Board& b = m_game->State().board;
        for (int r = 0; r < BoardRows; ++r)
            for (int c = 0; c < BoardCols; ++c)
                if (b[r][c].cover == FaceDown)
                    return Answer(c, r, -1, -1);
        for (int r = 0; r < BoardRows; ++r)
            for (int c = 0; c < BoardCols; ++c)
                if (b[r][c].piece != 0 && CMoveGenerator::BelongsTo(b[r][c].piece, m_game->SideToMove()))
                    for (int tr = 0; tr < BoardRows; ++tr)
                        for (int tc = 0; tc < BoardCols; ++tc)
                            if (CMoveGenerator::IsLegal(b, c, r, tc, tr, false))
                                return Answer(c, r, tc, tr);
        FAIL() << "no action left";
    }
    void Answer(int col, int row, int toCol, int toRow)
    {
        if (toCol < 0)
            Click(col, row);
        else
            HumanMove(col, row, toCol, toRow);
        LandFlight();
        ASSERT_FALSE(m_game->State().computerThinking);
    }

    // The game as it stands: board, lists by content, ring and turn.
    struct Snapshot {
        Board board;
        CStack ring;
        Side toMove;
        std::size_t step;
    };
    Snapshot Take() const
    {
        return Snapshot{m_game->State().board, m_game->TakeBackRing(), m_game->SideToMove(),
            m_game->GameLog().Shown()};
    }
    void ExpectShows(const Snapshot& s)
    {
        EXPECT_EQ(m_game->State().board, s.board) << "step " << s.step;
        EXPECT_EQ(m_game->SideToMove(), s.toMove) << "step " << s.step;
        ExpectListsMatchBoard();
        ExpectSameRing(m_game->TakeBackRing(), s.ring, std::min(s.ring.Count(), 10));
    }

    void Open(const std::filesystem::path& path)
    {
        m_view.m_openChoices.push_back(path);
        m_view.m_answers.push_back(true);
        m_game->OnLoadRecord();
    }
    void Save(const std::filesystem::path& path)
    {
        m_view.m_saveChoices.push_back(path);
        m_game->OnSaveRecord();
    }

    std::filesystem::path m_dir = std::filesystem::temp_directory_path() / ("duvora-gamefile-" + std::to_string(::getpid()));
};

TEST_F(GameFileTest, ASavedGameOpensAtEveryStepAndPlaysOnFromOne)
{
    m_game->OnEasy();
    m_game->Initialise();
    m_game->OnEasy();
    PlayRound();
    m_game->OnReplay();   // the second game of this controller is the one saved
    std::vector<Snapshot> rounds{Take()};
    for (int i = 0; i < 9; ++i) {
        ASSERT_NO_FATAL_FAILURE(PlayRound());
        rounds.push_back(Take());
    }
    ASSERT_EQ(m_game->GameLog().Entries().size(), 18u);
    const std::vector<std::string> lines = MoveListLines(m_game->GameLog());
    ASSERT_EQ(lines.size(), 18u);
    EXPECT_NE(lines[1].find("电脑"), std::string::npos) << lines[1];   // the computer's answer carries its value and time

    const auto path = m_dir / "game.dvg";
    Save(path);
    const std::string text = ReadAll(path);
    EXPECT_EQ(text.rfind("Duvora-Game: 1\n", 0), 0u) << text;

    // Another game, then the file: the saved game at its last step.
    m_game->OnReplay();
    m_game->OnMedium();
    Open(path);
    EXPECT_EQ(m_view.Text(ViewText::Stats), "已按棋谱设置参数");
    EXPECT_EQ(m_game->State().difficulty, 0);   // the level it was saved with
    ASSERT_NO_FATAL_FAILURE(ExpectShows(rounds.back()));
    EXPECT_EQ(MoveListLines(m_game->GameLog()), lines);

    // Back through every step, then forward again.
    for (std::size_t k = rounds.size() - 1; k-- > 0;) {
        m_game->OnStepBack();
        m_game->OnStepBack();
        ASSERT_NO_FATAL_FAILURE(ExpectShows(rounds[k]));
    }
    m_game->OnStepBack();   // at the deal: nothing before it
    ASSERT_NO_FATAL_FAILURE(ExpectShows(rounds[0]));
    for (std::size_t k = 1; k < 4; ++k) {
        m_game->OnStepForward();
        m_game->OnStepForward();
        ASSERT_NO_FATAL_FAILURE(ExpectShows(rounds[k]));
    }

    // Playing on from the third round drops the later actions.
    ASSERT_NO_FATAL_FAILURE(PlayRound());
    EXPECT_EQ(m_game->GameLog().Entries().size(), 8u);
    EXPECT_FALSE(m_game->GameLog().Reviewing());
    m_game->OnStepForward();
    EXPECT_EQ(m_game->GameLog().Shown(), 8u);
}

TEST_F(GameFileTest, AStepWithTheComputerToMovePlaysOnWithItsTurn)
{
    m_game->OnEasy();
    m_game->Initialise();
    m_game->OnEasy();
    for (int i = 0; i < 3; ++i)
        ASSERT_NO_FATAL_FAILURE(PlayRound());
    m_game->OnStepBack();   // the computer's last answer undone on the board
    ASSERT_FALSE(m_game->State().humanToMove);
    const int searches = m_game->LastTurn().evalsAfterSearch;
    (void)searches;
    Click(0, 0);   // any click: the computer plays on
    LandFlight();
    EXPECT_TRUE(m_game->State().humanToMove);
    EXPECT_EQ(m_game->GameLog().Entries().size(), 6u);
    EXPECT_FALSE(m_game->GameLog().Reviewing());
}

// The window's unfinished game after a crash: opened as a load opens it, but
// still at stake, and a computer to move plays at once; an opened file waits
// for a click and risks nothing.
TEST_F(GameFileTest, AResumedGameIsAtStakeAndTheComputerToMovePlaysOn)
{
    m_game->OnEasy();
    m_game->Initialise();
    m_game->OnEasy();
    for (int i = 0; i < 3; ++i)
        ASSERT_NO_FATAL_FAILURE(PlayRound());
    const std::string whole = FormatGameFile(m_game->FileSettings(), m_game->GameLog());
    const Snapshot humanToMove = Take();
    m_game->OnStepBack();
    const Snapshot computerToMove = Take();
    // Without the computer's last answer: the computer is to move.
    const std::string cut = whole.substr(0, whole.rfind('\n', whole.size() - 2) + 1);

    struct Case {
        const char* name;
        const std::string& text;
        bool resumed;
        const Snapshot& shows;
        std::size_t entriesAfter;   // once the game settles
    };
    for (const Case& c : {Case{"human to move", whole, true, humanToMove, 6},
                          Case{"computer to move", cut, true, computerToMove, 6},
                          Case{"opened, computer to move", cut, false, computerToMove, 5}}) {
        SCOPED_TRACE(c.name);
        m_game->OnReplay();
        GameFile file;
        int line = 0;
        std::string error;
        ASSERT_TRUE(ParseGameFile(c.text, file, line, error)) << line << ": " << error;
        const std::vector<std::string> lines = MoveListLines(file.log);
        m_game->OpenGameFile(std::move(file), c.resumed);
        // The file's actions first (a synchronous computer turn may follow).
        const std::vector<std::string> now = MoveListLines(m_game->GameLog());
        ASSERT_GE(now.size(), lines.size());
        EXPECT_TRUE(std::equal(lines.begin(), lines.end(), now.begin()));
        EXPECT_EQ(m_game->GameLog().HasPlayedActions(), c.resumed);
        if (m_game->InFlight()) {
            // The synchronous turn has played; the board showed the file first.
            LandFlight();
        } else {
            ASSERT_NO_FATAL_FAILURE(ExpectShows(c.shows));
        }
        EXPECT_FALSE(m_game->State().computerThinking);
        EXPECT_EQ(m_game->GameLog().Entries().size(), c.entriesAfter);
        EXPECT_EQ(m_game->State().humanToMove, c.entriesAfter == 6u);
    }
}

TEST_F(GameFileTest, ATaiwanGameKeepsItsRulesAndAFileWithoutThemIsOurs)
{
    m_game->SetRules(RuleSet::Tcga);
    m_game->OnEasy();
    m_game->OnReplay();
    for (int i = 0; i < 4; ++i)
        ASSERT_NO_FATAL_FAILURE(PlayRound());
    const auto path = m_dir / "taiwan.dvg";
    Save(path);
    const std::string text = ReadAll(path);
    ASSERT_NE(text.find("\nRepetition: off\nRules: tcga\n\n"), std::string::npos) << text;
    const Snapshot saved = Take();

    // Opened while the settings say our rules: the file's rules come back.
    m_game->SetRules(RuleSet::Duvora);
    m_game->OnReplay();
    Open(path);
    EXPECT_EQ(m_game->State().rules, RuleSet::Tcga);
    EXPECT_EQ(m_game->Settings().m_rules, RuleSet::Tcga);
    EXPECT_EQ(m_view.m_title, "Duvora:人机大战（台湾规则）");
    ASSERT_NO_FATAL_FAILURE(ExpectShows(saved));

    // The same file without the key: a game of our rules (its actions are
    // legal under both).
    std::string old = text;
    old.erase(old.find("Rules: tcga\n"), std::string("Rules: tcga\n").size());
    WriteAll(m_dir / "old.dvg", old);
    Open(m_dir / "old.dvg");
    EXPECT_EQ(m_game->State().rules, RuleSet::Duvora);
    EXPECT_EQ(m_view.m_title, "Duvora:人机大战");
}

TEST_F(GameFileTest, AChanceGameKeepsItsEngineAndTableSize)
{
    m_view.m_settingsScript = [](GameSettingsValues& s) {
        s.m_engineIndex = 6;
        s.m_hashMiB = 32;
    };
    m_game->OnSettings();
    m_game->OnEasy();
    m_game->OnReplay();
    for (int i = 0; i < 3; ++i)
        ASSERT_NO_FATAL_FAILURE(PlayRound());
    EXPECT_EQ(m_view.Text(ViewText::Analysis).rfind("机会搜索到第", 0), 0u) << m_view.Text(ViewText::Analysis);
    const auto path = m_dir / "chance.dvg";
    Save(path);
    const std::string text = ReadAll(path);
    ASSERT_NE(text.find("\nEngine: chance\nHash: 32\nDepth: "), std::string::npos) << text;
    const Snapshot saved = Take();

    // Opened under another engine and size: the file's come back, and the
    // chance engine plays on.
    m_view.m_settingsScript = [](GameSettingsValues& s) {
        s.m_engineIndex = 5;
        s.m_hashMiB = 64;
    };
    m_game->OnSettings();
    m_game->OnReplay();
    Open(path);
    EXPECT_EQ(m_game->Settings().m_engineIndex, 6);
    EXPECT_EQ(m_game->Settings().m_hashMiB, 32);
    ASSERT_NO_FATAL_FAILURE(ExpectShows(saved));
    ASSERT_NO_FATAL_FAILURE(PlayRound());
    EXPECT_EQ(m_view.Text(ViewText::Analysis).rfind("机会搜索到第", 0), 0u) << m_view.Text(ViewText::Analysis);

    // A file without the Hash line keeps the size set.
    std::string old = text;
    old.erase(old.find("Hash: 32\n"), std::string("Hash: 32\n").size());
    WriteAll(m_dir / "nohash.dvg", old);
    m_view.m_settingsScript = [](GameSettingsValues& s) { s.m_hashMiB = 8; };
    m_game->OnSettings();
    Open(m_dir / "nohash.dvg");
    EXPECT_EQ(m_game->Settings().m_engineIndex, 6);
    EXPECT_EQ(m_game->Settings().m_hashMiB, 8);
}

TEST_F(GameFileTest, ATaiwanFileRefusesAMoveOnlyOurRulesAllow)
{
    // A White Car slides two squares: legal only under our rules.
    StartOn(MakeBoard({{1, 0, WhiteCar}, {7, 3, BlackPawn}}), White, HumanVsHuman);
    HumanMove(1, 0, 1, 2);   // b4-b2
    const auto path = m_dir / "slide.dvg";
    Save(path);
    std::string text = ReadAll(path);
    const std::size_t at = text.find("Rules: duvora");
    ASSERT_NE(at, std::string::npos) << text;
    text.replace(at, std::string("Rules: duvora").size(), "Rules: tcga");
    WriteAll(path, text);
    const std::size_t messages = m_view.m_messages.size();
    Open(path);
    ASSERT_EQ(m_view.m_messages.size(), messages + 1) << text;
    EXPECT_EQ(m_view.m_messages.back().text, "棋谱文件第17行有误：车只能横竖走一格");
    EXPECT_EQ(m_game->State().rules, RuleSet::Duvora);
    m_view.m_answers.clear();
}

// A small game between two people, saved, then broken line by line.
class BrokenGameFileTest : public GameFileTest, public ::testing::WithParamInterface<int> {};

struct Breakage {
    const char* name;
    const char* from;   // replaced once in the good file
    const char* to;
    int line;           // the line the refusal names
};

const Breakage Breakages[] = {
    {"BadHeader", "Mode: two-players", "Mode: chess", 2},
    {"UnknownKey", "Depth: 5", "Depth: 5\nColour: red", 7},
    {"UnknownRules", "Rules: duvora", "Rules: chess", 10},
    {"UnknownEngine", "Engine: combined", "Engine: deepest", 5},
    {"HashOutOfRange", "Depth: 5", "Depth: 5\nHash: 0", 7},
    {"HashNotANumber", "Depth: 5", "Depth: 5\nHash: 64MB", 7},
    {"UnknownPieceCode", "5  1  12 0", "5  1  15 0", 12},
    {"UnknownPieceLetter", "a4=r", "a4=Z", 17},
    {"ImpossibleDeal", "12 0  0  0  0  0  ", "12 0  12 0  12 0  ", 12},
    {"EmptySquareFaceDown", "12 0  0  0  ", "12 0  0  1  ", 12},
    {"IllegalAction", "a4-a3", "a4-b3", 18},
    {"CaptureOfNothing", "a4-a3", "a4xa3", 18},
    {"Truncated", "", "", 14},
    {"HeaderOnly", "", "", 11},   // no blank line, no board: the first missing line
};

TEST_P(BrokenGameFileTest, IsRefusedNamingTheLineAndTheGameStays)
{
    const Breakage& b = Breakages[GetParam()];
    // a4 holds a face-down Black Car, b4 a White Car, h1 a White Pawn.
    const Board board = MakeBoard({{0, 0, BlackCar, FaceDown}, {1, 0, WhiteCar}, {7, 3, WhitePawn}});
    StartOn(board, White, HumanVsHuman);
    Click(0, 0);                 // a4=r
    HumanMove(0, 0, 0, 1);       // a4-a3
    HumanMove(7, 3, 7, 2);       // h1-h2
    const auto good = m_dir / "good.dvg";
    Save(good);
    std::string text = ReadAll(good);
    ASSERT_NE(text.find("\n\na4=r\na4-a3\nh1-h2\n"), std::string::npos) << text;
    if (std::string(b.name) == "Truncated") {
        std::size_t end = text.find("\n\n") + 2;   // the board's first line
        end = text.find('\n', text.find('\n', end) + 1) + 1;
        text.resize(end);   // two of its four lines
    } else if (std::string(b.name) == "HeaderOnly") {
        text.resize(text.find("\n\n"));   // the header's last line has no line break
    } else {
        const std::size_t at = text.find(b.from);
        ASSERT_NE(at, std::string::npos) << b.name << "\n" << text;
        text.replace(at, std::string(b.from).size(), b.to);
    }
    const auto broken = m_dir / "broken.dvg";
    WriteAll(broken, text);

    HumanMove(0, 1, 0, 0);   // the game in progress, one more action
    const Board before = m_game->State().board;
    const std::size_t entries = m_game->GameLog().Entries().size();
    const std::size_t messages = m_view.m_messages.size();
    Open(broken);
    ASSERT_EQ(m_view.m_messages.size(), messages + 1) << text;
    const std::string expected = "棋谱文件第" + std::to_string(b.line) + "行有误：";
    EXPECT_EQ(m_view.m_messages.back().text.rfind(expected, 0), 0u) << m_view.m_messages.back().text << "\n" << text;
    EXPECT_GT(m_view.m_messages.back().text.size(), expected.size());
    EXPECT_EQ(m_game->State().board, before);
    EXPECT_EQ(m_game->GameLog().Entries().size(), entries);
    EXPECT_EQ(m_view.m_answers.size(), 1u);   // never asked to replace the game
    m_view.m_answers.clear();
}

INSTANTIATE_TEST_SUITE_P(Files, BrokenGameFileTest, ::testing::Range(0, static_cast<int>(std::size(Breakages))),
    [](const ::testing::TestParamInfo<int>& info) { return std::string(Breakages[info.param].name); });

namespace {

// A game file of this deal (White to move, colours chosen) and these entries.
std::string FileOf(const Board& board, RuleSet rules, int mode, std::initializer_list<const char*> entries)
{
    GameFileSettings settings;
    settings.mode = mode;
    settings.rules = rules;
    CGameLog log;
    log.Reset(GameDeal{board, White, false, rules});
    std::string text = FormatGameFile(settings, log);
    for (const char* entry : entries)
        text += std::string(entry) + "\n";
    return text;
}

constexpr int FirstEntryLine = 17;

} // namespace

// A move against the rules names the rule it breaks: the piece's way of
// moving, what it may take, or the square it goes to; the notation's x or -
// is judged only for a move the piece may make.
TEST(GameFileRules, AnIllegalMoveNamesTheRuleItBreaks)
{
    struct Case {
        const char* name;
        RuleSet rules;
        Board board;
        const char* move;
        const char* reason;
    };
    const RuleSet ours = RuleSet::Duvora, taiwan = RuleSet::Tcga;
    const Case cases[] = {
        {"Elephant two squares", ours, MakeBoard({{2, 1, WhiteElephant}, {7, 0, BlackPawn}}), "c3-c1",
         "象（相）只能横竖走一格"},
        {"Elephant diagonally onto a piece, written as a move", ours,
         MakeBoard({{2, 1, WhiteElephant}, {3, 2, BlackPawn}}), "c3-d2", "象（相）只能横竖走一格"},
        {"Elephant takes the King", ours, MakeBoard({{2, 1, WhiteElephant}, {2, 0, BlackKing}}), "c3xc4",
         "象（相）不能吃将（帅）和士（仕）"},
        {"Elephant onto the King, written as a move", ours, MakeBoard({{2, 1, WhiteElephant}, {2, 0, BlackKing}}),
         "c3-c4", "象（相）不能吃将（帅）和士（仕）"},
        {"King takes a Pawn", ours, MakeBoard({{2, 1, WhiteKing}, {2, 0, BlackPawn}}), "c3xc4", "将（帅）不能吃兵（卒）"},
        {"Bishop takes the King", ours, MakeBoard({{2, 1, WhiteBishop}, {2, 0, BlackKing}}), "c3xc4",
         "士（仕）不能吃将（帅）"},
        {"Pawn takes a Car", ours, MakeBoard({{2, 1, WhitePawn}, {2, 0, BlackCar}}), "c3xc4",
         "兵（卒）只能吃将（帅）和兵（卒）"},
        {"Horse straight", ours, MakeBoard({{2, 1, WhiteHorse}, {7, 0, BlackPawn}}), "c3-c4", "马只能斜走一格"},
        {"Horse diagonally, Taiwan", taiwan, MakeBoard({{2, 1, WhiteHorse}, {7, 0, BlackPawn}}), "c3-d4",
         "马只能横竖走一格"},
        {"Horse takes a Car, Taiwan", taiwan, MakeBoard({{2, 1, WhiteHorse}, {2, 0, BlackCar}}), "c3xc4",
         "马只能吃马、炮和兵（卒）"},
        {"Car over a piece", ours, MakeBoard({{0, 1, WhiteCar}, {1, 1, BlackPawn}}), "a3-c3",
         "车只能沿横线或竖线走过空格"},
        {"Car two squares, Taiwan", taiwan, MakeBoard({{0, 1, WhiteCar}, {7, 0, BlackPawn}}), "a3-c3",
         "车只能横竖走一格"},
        {"Car takes an Elephant, Taiwan", taiwan, MakeBoard({{2, 1, WhiteCar}, {2, 0, BlackElephant}}), "c3xc4",
         "车只能吃车、马、炮和兵（卒）"},
        {"Canon takes its neighbour", ours, MakeBoard({{2, 1, WhiteCanon}, {2, 0, BlackPawn}}), "c3xc4",
         "炮只能横竖走一格到空格，或隔一枚棋子吃子"},
        {"onto its own side", ours, MakeBoard({{2, 1, WhiteCar}, {2, 0, WhitePawn}, {7, 0, BlackPawn}}), "c3xc4",
         "不能吃本方的棋子"},
        {"onto a face-down piece", ours, MakeBoard({{2, 1, WhiteCar}, {2, 0, BlackPawn, FaceDown}}), "c3xc4",
         "不能走到扣着的棋子上"},
        // A move the rules allow, but its notation is wrong.
        {"a capture written as a move", ours, MakeBoard({{2, 1, WhiteCar}, {2, 0, BlackPawn}}), "c3-c4",
         "目标格有棋子，应记作吃子"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameFile file;
        int line = 0;
        std::string error;
        EXPECT_FALSE(ParseGameFile(FileOf(c.board, c.rules, HumanVsHuman, {c.move}), file, line, error));
        EXPECT_EQ(line, FirstEntryLine);
        EXPECT_EQ(error, c.reason);
    }
}

// The game ends where the game would have ended it; an entry after that is
// refused at its line with the reason, and the file up to the end is good.
TEST(GameFileRules, EntriesAfterTheGamesEndAreRefused)
{
    // Black's King walled in by two White Pawns it may not take.
    const Board walled = MakeBoard({{0, 0, BlackKing}, {1, 0, WhitePawn}, {0, 1, WhitePawn}, {7, 3, WhitePawn}});
    struct Case {
        const char* name;
        Board board;
        RuleSet rules;
        int mode;
        std::initializer_list<const char*> entries;   // the last comes after the end
        const char* reason;
    };
    const Case cases[] = {
        {"the last Black piece taken", MakeBoard({{2, 1, WhiteCar}, {2, 0, BlackPawn}}), RuleSet::Duvora, HumanVsHuman,
         {"c3xc4", "c4-c3"}, "对局已结束：黑方已没有棋子"},
        {"Black cannot act, Taiwan", walled, RuleSet::Tcga, HumanVsHuman, {"h1-h2", "b4xa4"},
         "对局已结束：黑方无棋可走"},
        {"the computer cannot act", walled, RuleSet::Duvora, HumanVsComputer, {"h1-h2", "swap"},
         "对局已结束：黑方无棋可走"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameFile file;
        int line = 0;
        std::string error;
        EXPECT_FALSE(ParseGameFile(FileOf(c.board, c.rules, c.mode, c.entries), file, line, error));
        EXPECT_EQ(line, FirstEntryLine + static_cast<int>(c.entries.size()) - 1);
        EXPECT_EQ(error, c.reason);
        // Up to the end it is a good game.
        const std::vector<const char*> played(c.entries.begin(), c.entries.end() - 1);
        std::string text = FileOf(c.board, c.rules, c.mode, {});
        for (const char* entry : played)
            text += std::string(entry) + "\n";
        EXPECT_TRUE(ParseGameFile(text, file, line, error)) << line << ": " << error;
    }
    // Our rules let a side with no action wait: two people play on.
    GameFile file;
    int line = 0;
    std::string error;
    EXPECT_TRUE(ParseGameFile(FileOf(walled, RuleSet::Duvora, HumanVsHuman, {"h1-h2", "swap"}), file, line, error))
        << line << ": " << error;
}

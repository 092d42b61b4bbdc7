// Loading a game record through the game controller, the way the window's
// "载入" command does (file chosen, question answered Yes). Every input is
// either refused with the open-file message, leaving the game exactly as it
// was, or accepted as the same position the record reader sees, with piece
// lists that match the new board and an empty take-back stack.

#include "fuzzsupport.h"

#include "game/gamecontroller.h"
#include "game/headlessview.h"
#include "records/gamerecord.h"
#include "search/enginefactory.h"

#include <random>
#include <string>

namespace {

struct Snapshot {
    Board board;
    Side humanSide;
    bool humanToMove;
    bool sideUndecided;
    int gameMode;
    int dealOption;
    bool computerThinking;
    CLList lists[4];
    CStack stack;

    explicit Snapshot(const CGameController& g)
        : board(g.State().board), humanSide(g.State().humanSide), humanToMove(g.State().humanToMove),
          sideUndecided(g.State().sideUndecided), gameMode(g.State().mode), dealOption(g.State().dealOption),
          computerThinking(g.State().computerThinking),
          lists{g.PieceList(Black, true), g.PieceList(Black, false), g.PieceList(White, true),
                g.PieceList(White, false)},
          stack(g.TakeBackRing())
    {
    }

    bool Matches(const CGameController& g) const
    {
        const GameState& s = g.State();
        return board == s.board && humanSide == s.humanSide && humanToMove == s.humanToMove &&
               sideUndecided == s.sideUndecided && gameMode == s.mode && dealOption == s.dealOption &&
               computerThinking == s.computerThinking && fuzzkit::SameList(lists[0], g.PieceList(Black, true)) &&
               fuzzkit::SameList(lists[1], g.PieceList(Black, false)) &&
               fuzzkit::SameList(lists[2], g.PieceList(White, true)) &&
               fuzzkit::SameList(lists[3], g.PieceList(White, false)) && fuzzkit::SameStack(stack, g.TakeBackRing());
    }
};

struct Game {
    CHeadlessView view;
    CGameController controller{view};
    std::mt19937 random{20261215};

    Game()
    {
        controller.SetRandomSource([this] { return static_cast<int>(random() & 0x7FFFFFFF); }, [] {});
        controller.SetTickClock([] { return 1000u; });
        // A cheap engine: a load re-creates it, and nothing here searches.
        controller.SetEngineFactory([](int) { return CreateEngineByIndex(1); });
        controller.SetStartDir(fuzzkit::ScratchDir());
        controller.Initialise();
        // Two humans: a flip between loads never starts a computer turn.
        controller.SetMode(HumanVsHuman);
        controller.StartGame();
    }

    // Flips the first face-down square, so the game being replaced has a
    // history and revealed pieces.
    void FlipOne()
    {
        for (int r = 0; r < BoardRows; ++r)
            for (int c = 0; c < BoardCols; ++c)
                if (controller.State().board[r][c].cover == FaceDown) {
                    controller.OnBoardClick(SquarePos{c, r});
                    return;
                }
    }
};

bool ListsMatch(const CGameController& g)
{
    return fuzzkit::ListsMatchBoard(g.State().board, g.PieceList(Black, true), g.PieceList(Black, false),
                                    g.PieceList(White, true), g.PieceList(White, false));
}

Game& Shared()
{
    static Game* game = new Game;
    return *game;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Game& g = Shared();
    CGameController& game = g.controller;
    CHeadlessView& view = g.view;
    view.m_textLog.clear();
    view.m_sounds.clear();
    view.m_messages.clear();
    view.m_questions.clear();

    g.FlipOne();
    FUZZ_CHECK(ListsMatch(game));

    const auto file = fuzzkit::ScratchDir() / "record.cm";
    fuzzkit::WriteFile(file, data, size);
    GameRecord expected;
    std::string error;
    const bool readable = ReadGameRecord(file, expected, error);

    const Snapshot before(game);
    view.m_openChoices = {file};
    view.m_answers = {true};
    game.OnLoadRecord();

    if (!readable) {
        // The message gives the reader's reason.
        FUZZ_CHECK(view.m_messages.size() == 1
            && (view.m_messages[0].text == "棋谱有误：" + error || view.m_messages[0].text == "打开文件出错：" + error));
        FUZZ_CHECK(view.m_questions.empty());
        FUZZ_CHECK(before.Matches(game));
        return 0;
    }
    FUZZ_CHECK(view.m_messages.empty());
    FUZZ_CHECK(view.m_questions.size() == 1 && view.m_questions[0].text == "是否覆盖当前棋局?");
    FUZZ_CHECK(fuzzkit::BoardInRange(game.State().board));
    for (int r = 0; r < BoardRows; ++r)
        for (int c = 0; c < BoardCols; ++c) {
            const BoardCell& cell = game.State().board[r][c];
            const BoardCell& stored = expected.board[r][c];
            FUZZ_CHECK(cell.piece == stored.piece);
            // A stored cover 2 (a piece in the hand) comes face up.
            FUZZ_CHECK(cell.cover == (stored.cover == 2 ? FaceUp : stored.cover));
        }
    FUZZ_CHECK(game.State().humanSide == expected.HumanSide());
    FUZZ_CHECK(game.State().humanToMove && game.State().dealOption == KeepBoardDeal && !game.State().lift.active);
    FUZZ_CHECK(game.TakeBackRing().Count() == 0);
    FUZZ_CHECK(ListsMatch(game));
    return 0;
}

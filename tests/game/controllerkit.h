#pragma once
// Shared fixture of the game-controller tests: a headless view, scripted
// random draws, a hand-turned tick clock, an engine whose root result is set
// by the test, the piece-list check run after every action, and the
// window's part: its pointer over the frame's pixels and its animations.

#include "animation.h"
#include "boardpointer.h"

#include "game/gamecontroller.h"
#include "game/headlessview.h"
#include "rules/movegenerator.h"
#include "search/searchengine.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <deque>
#include <initializer_list>
#include <memory>
#include <string>
#include <thread>

namespace testkit {

// Answers the root search with the moves the test gives; the inner searches
// of the flip evaluation find nothing, so flips are valued by the evaluator.
struct EngineScript {
    MoveRecord best{};
    MoveRecord second{};
    int rootSearches = 0;
    int created = 0;
    bool secondLeftAlone = false;   // leave m_secondMove as an earlier search left it
};

class CScriptedEngine : public CSearchEngine {
public:
    explicit CScriptedEngine(EngineScript* script) : m_script(script) {}
    void SearchBestMove(Board&, bool wantSecond) override
    {
        if (wantSecond) {
            ++m_script->rootSearches;
            m_bestMove = m_script->best;
            if (!m_script->secondLeftAlone)
                m_secondMove = m_script->second;
        } else {
            m_bestMove = MoveRecord{};
            m_bestMove.value = NoMoveValue;
        }
    }

private:
    EngineScript* m_script;
};

// Waits for a condition another thread makes true; fails after ten seconds
// rather than hanging.
template <typename Pred>
bool Await(Pred pred)
{
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!pred()) {
        if (std::chrono::steady_clock::now() > give_up)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

inline MoveRecord Move(int piece, int fromCol, int fromRow, int toCol, int toRow, int value)
{
    MoveRecord m;
    m.piece = static_cast<std::uint8_t>(piece);
    m.fromCol = static_cast<std::uint8_t>(fromCol);
    m.fromRow = static_cast<std::uint8_t>(fromRow);
    m.toCol = static_cast<std::uint8_t>(toCol);
    m.toRow = static_cast<std::uint8_t>(toRow);
    m.value = value;
    return m;
}

inline MoveRecord Flip(int value) { return Move(FlipMark, 0, 0, 0, 0, value); }

struct Placed {
    int col;
    int row;
    int piece;
    int cover = FaceUp;
};

inline Board MakeBoard(std::initializer_list<Placed> pieces)
{
    Board b = {};
    for (const Placed& p : pieces)
        b[p.row][p.col] = BoardCell{static_cast<std::uint8_t>(p.piece), p.cover};
    return b;
}

// Centre pixel of a square.
inline int PixelX(int col) { return 10 + 80 * col + 40; }
inline int PixelY(int row) { return 10 + 80 * row + 40; }

class ControllerTest : public ::testing::Test {
protected:
    ControllerTest()
    {
        m_game = std::make_unique<CGameController>(m_view);
        m_pointer = std::make_unique<CBoardPointer>(*m_game);
        m_view.m_onShowMove = [this](const ShownMove& move) { m_flight.Start(move); };
        m_view.m_onShowFireworks = [this] { m_fireworks.Start(); };
        m_game->SetRandomSource([this] { return NextDraw(); }, [this] { ++m_seeds; });
        m_game->SetTickClock([this] { return m_now.load(); });
        // Draws only where a test asks for them.
        m_game->SetDrawRules(DrawRules{0, false});
    }
    ~ControllerTest() override
    {
        m_pointer.reset();
        m_game.reset();
    }

    // Every following engine is a scripted one.
    void UseScriptedEngine()
    {
        m_game->SetEngineFactory([this](int) {
            ++m_script.created;
            return new CScriptedEngine(&m_script);
        });
    }

    // A fresh game on this board, the human playing humanSide, human to move.
    void StartOn(const Board& board, Side humanSide, int mode = HumanVsComputer)
    {
        m_game->SetMode(mode);
        m_game->StartGameOn(board, humanSide);
        ExpectListsMatchBoard();
    }

    int NextDraw()
    {
        ++m_drawCount;
        if (m_draws.empty())
            return m_defaultDraw;
        const int r = m_draws.front();
        m_draws.pop_front();
        return r;
    }

    // A click on a square's centre pixel, checked at once unless a worker may still be searching (its
    // flip evaluation reorders the lists until it ends; FinishWorker checks).
    void Click(int col, int row)
    {
        m_pointer->Click(PixelX(col), PixelY(row));
        if (!m_game->State().computerThinking)
            ExpectListsMatchBoard();
    }

    // Lifts the piece on (fromCol, fromRow) and drops it on (toCol, toRow).
    void HumanMove(int fromCol, int fromRow, int toCol, int toRow)
    {
        Click(fromCol, fromRow);
        ASSERT_TRUE(m_game->State().lift.active);
        Click(toCol, toRow);
    }

    // Lets a threaded computer turn finish and runs what it posted.
    void FinishWorker()
    {
        m_game->WaitForWorkerForTest();
        m_view.RunPending();
        ExpectListsMatchBoard();
    }

    // One frame of the flying piece, as the window draws it; a move the
    // controller has not shown yet flies as it would once shown. False when
    // the landing decided the game.
    bool AdvanceFlight()
    {
        if (!m_game->InFlight()) {
            m_flight.Cancel();
            return true;
        }
        if (!m_flight.Active() || !(m_flight.Move() == *m_game->MoveInFlight()))
            m_flight.Start(*m_game->MoveInFlight());
        if (!m_flight.StepOrLand())
            return true;
        m_flight.Land();
        return m_game->OnMoveLanded();
    }

    // Frames until the flying piece has landed (or the game ended).
    void LandFlight()
    {
        for (int i = 0; i < 100 && m_game->InFlight(); ++i) {
            AdvanceFlight();
            ExpectListsMatchBoard();
        }
        ASSERT_FALSE(m_game->InFlight());
    }

    // One frame of the fireworks, as the window draws it. False when they
    // are over (and the next game has begun).
    bool AdvanceFireworks(FireworksFrame& frame)
    {
        return m_fireworks.NextFrame(
            frame, [this] { return m_game->OnFireworksBurst(); }, [this] { return m_game->FireworksDraw(); });
    }

    // The four piece lists hold exactly the board's pieces by side and cover
    // (a lifted piece stands face up; a flying piece is in its face-up list only).
    void ExpectListsMatchBoard()
    {
        int down[15] = {};
        int up[15] = {};
        const CGameController& g = *m_game;
        for (int r = 0; r < BoardRows; ++r)
            for (int c = 0; c < BoardCols; ++c) {
                const BoardCell& cell = g.State().board[r][c];
                if (cell.piece == 0)
                    continue;
                ASSERT_LE(cell.piece, 14) << "square " << c << "," << r;
                (cell.cover == FaceDown ? down : up)[cell.piece]++;
            }
        if (g.InFlight())
            up[g.MoveInFlight()->piece]++;
        const CLList& blackDownList = g.PieceList(Black, true);
        const CLList& whiteDownList = g.PieceList(White, true);
        const CLList& blackUpList = g.PieceList(Black, false);
        const CLList& whiteUpList = g.PieceList(White, false);
        for (int code = 1; code <= 14; ++code) {
            const bool black = code <= 7;
            const CLList& d = black ? blackDownList : whiteDownList;
            const CLList& u = black ? blackUpList : whiteUpList;
            EXPECT_EQ(d.CountOf(static_cast<std::uint8_t>(code)), down[code]) << "face-down code " << code;
            EXPECT_EQ(u.CountOf(static_cast<std::uint8_t>(code)), up[code]) << "face-up code " << code;
        }
        int blackDown = 0, whiteDown = 0, blackUp = 0, whiteUp = 0;
        for (int code = 1; code <= 14; ++code) {
            (code <= 7 ? blackDown : whiteDown) += down[code];
            (code <= 7 ? blackUp : whiteUp) += up[code];
        }
        EXPECT_EQ(blackDownList.Count(), blackDown);
        EXPECT_EQ(whiteDownList.Count(), whiteDown);
        EXPECT_EQ(blackUpList.Count(), blackUp);
        EXPECT_EQ(whiteUpList.Count(), whiteUp);
    }

    CHeadlessView m_view;
    std::unique_ptr<CGameController> m_game;
    std::unique_ptr<CBoardPointer> m_pointer;
    CFlight m_flight;
    CFireworks m_fireworks;
    EngineScript m_script;
    std::deque<int> m_draws;
    int m_defaultDraw = 99;
    int m_drawCount = 0;
    int m_seeds = 0;
    std::atomic<std::uint32_t> m_now{1000};
};

inline const char* BlackToMove = "  轮到黑方下";
inline const char* WhiteToMove = "  轮到白方下";
// The status line's lead in a game against the computer once the colour is known.
inline const std::string YouPlayBlack = "你执黑，";
inline const std::string YouPlayWhite = "你执白，";
inline const char* ThinkingNotice = " 电脑正在思考，请勿打扰";

} // namespace testkit

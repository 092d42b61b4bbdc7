#pragma once
// Shared set-up for the engine tests: the game's position and an evaluator, boards
// written as text, a seeded source of plausible positions, and a key file
// of fixed keys so that table engines search the same tree on every run.

#include "eval/evaluate.h"
#include "rules/boardnotation.h"
#include "rules/movegenerator.h"
#include "rules/position.h"
#include "search/searchengine.h"
#include "search/ab_hh_ttengine.h"
#include "search/ab_hhengine.h"
#include "search/ab_ttengine.h"
#include "search/absearchengine.h"
#include "search/negamaxsearchengine.h"
#include "search/transpositiontable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace searchtest {

// A board in the board notation (rules/boardnotation.h); a malformed text
// fails the test.
inline Board ParseBoard(const std::string& text)
{
    Board board;
    std::string error;
    EXPECT_TRUE(ParseBoardText(text, board, &error)) << error << ": " << text;
    return board;
}

inline std::vector<std::uint8_t> Sorted(const CLList& list)
{
    std::vector<std::uint8_t> v(list.m_pieces, list.m_pieces + list.Count());
    std::sort(v.begin(), v.end());
    return v;
}

// A deal of all 32 pieces with some removed and the rest face up with a
// given probability.
inline Board RandomPosition(std::mt19937& rng)
{
    std::vector<std::uint8_t> pieces;
    const int counts[7] = {1, 2, 2, 2, 2, 2, 5};
    for (int side = 0; side < 2; ++side)
        for (int kind = 1; kind <= 7; ++kind)
            for (int i = 0; i < counts[kind - 1]; ++i)
                pieces.push_back(static_cast<std::uint8_t>(kind + 7 * side));
    std::shuffle(pieces.begin(), pieces.end(), rng);
    const int removed = std::uniform_int_distribution<int>(4, 26)(rng);
    const double upChance = std::uniform_real_distribution<double>(0.4, 1.0)(rng);
    std::bernoulli_distribution faceUp(upChance);
    std::bernoulli_distribution gone(removed / 32.0);
    Board board;
    for (int r = 0; r < BoardRows; ++r)
        for (int c = 0; c < BoardCols; ++c) {
            if (gone(rng))
                continue;
            board[r][c].piece = pieces[static_cast<std::size_t>(r * BoardCols + c)];
            board[r][c].cover = faceUp(rng) ? FaceUp : FaceDown;
        }
    return board;
}

// Writes 512 records of keys drawn from a fixed seed.
inline void WriteFixedKeyFile(const std::string& path, unsigned seed)
{
    std::mt19937_64 rng(seed);
    std::FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    for (int i = 0; i < 512; ++i) {
        const auto k32 = static_cast<std::int32_t>(static_cast<std::uint32_t>(rng()));
        const auto k64 = static_cast<long long>(rng());
        std::fprintf(f, "%-20d%-40lld", k32, k64);
    }
    std::fclose(f);
}

// One file per test process: ctest may run several at once.
inline std::string FixedKeyPath()
{
    const std::string name = "duvora_search_fixed_keys_" + std::to_string(::getpid()) + ".txt";
    return (std::filesystem::temp_directory_path() / name).string();
}

// Every table made from now on takes its keys from a file of this seed.
inline void UseFixedKeys(unsigned seed)
{
    WriteFixedKeyFile(FixedKeyPath(), seed);
    CTranspositionTable::SetKeyFilePath(FixedKeyPath());
}

// The game's position (lists from a board) and an evaluator.
class SearchFixture : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        UseFixedKeys(20261215);
    }
    static void TearDownTestSuite()
    {
        std::filesystem::remove(FixedKeyPath());
    }

    // Fills the four lists from the board, row by row.
    void Load(const Board& board)
    {
        m_board = board;
        m_game.RebuildPieceLists(board);
    }

    // Engine playing the side other than oppSide, root on its own turn.
    void Attach(CSearchEngine& engine, Side oppSide, int depth)
    {
        engine.SetPosition(&m_game);
        engine.SetEvaluator(&m_eval);
        engine.SetOppSide(oppSide);
        engine.m_fullDepth = depth;
        engine.m_rootDepth = depth;
    }

    // Readies engine to search m_board from a node of its own choosing, as
    // its entry would: board copy, flip budget, keys, counter, records.
    void PrepareNode(CSearchEngine& engine)
    {
        engine.m_pos.SetBoard(m_board);
        engine.m_pos.CopyListsFrom(m_game);
        engine.m_flipsLeft = m_game.FaceDownCount();
        engine.m_bestMove.value = NoMoveValue;
        engine.m_secondMove.value = NoMoveValue;
        if (auto* table = dynamic_cast<CTranspositionTable*>(&engine))
            table->ComputeBoardKey(m_board);
        if (auto* history = dynamic_cast<CHistoryHeuristic*>(&engine))
            history->ClearHistory();
        m_eval.ResetEvalCount();
    }

    // The node search of any engine at remaining depth d.
    static int SearchNode(CSearchEngine& engine, int d, int alpha = -WindowBound, int beta = WindowBound)
    {
        if (auto* e = dynamic_cast<CNegaMaxSearchEngine*>(&engine))
            return e->NegaMax(d);
        if (auto* e = dynamic_cast<CABSearchEngine*>(&engine))
            return e->AlphaBeta(d, alpha, beta, 0);
        if (auto* e = dynamic_cast<CAB_HHEngine*>(&engine))
            return e->AlphaBeta(d, alpha, beta, 0);
        if (auto* e = dynamic_cast<CAB_TTEngine*>(&engine))
            return e->AlphaBeta(d, alpha, beta, 0);
        if (auto* e = dynamic_cast<CAB_HH_TTEngine*>(&engine))
            return e->AlphaBeta(d, alpha, beta, 0);
        ADD_FAILURE() << "unknown engine";
        return 0;
    }

    // Face-up and face-down lists of a position as multisets, in a fixed order.
    static std::vector<std::vector<std::uint8_t>> ListSnapshot(const CPosition& position)
    {
        return {Sorted(position.m_blackDown), Sorted(position.m_whiteDown), Sorted(position.m_blackUp),
                Sorted(position.m_whiteUp)};
    }
    std::vector<std::vector<std::uint8_t>> ListSnapshot() const { return ListSnapshot(m_game); }

    CPosition m_game;
    CMoveGenerator m_gen;   // move arrays for tests that generate by hand
    CEvaluate m_eval;
    Board m_board;
};

inline bool SameMove(const MoveRecord& a, const MoveRecord& b)
{
    if (a.piece == FlipMark || b.piece == FlipMark)
        return a.piece == b.piece;
    return a.piece == b.piece && a.fromCol == b.fromCol && a.fromRow == b.fromRow && a.toCol == b.toCol &&
           a.toRow == b.toRow;
}

inline std::string MoveText(const MoveRecord& m)
{
    if (m.piece == FlipMark)
        return "flip";
    return std::to_string(m.piece) + ":" + std::to_string(m.fromCol) + "," + std::to_string(m.fromRow) + "-" +
           std::to_string(m.toCol) + "," + std::to_string(m.toRow);
}

}  // namespace searchtest

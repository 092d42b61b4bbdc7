#pragma once
// A test-only engine: its search runs a callback instead of searching, so
// the base operations can be checked with chosen search results.

#include "common/boardtext.h"
#include "eval/evaluate.h"
#include "search/searchengine.h"

#include <functional>
#include <string>

class CStubEngine : public CSearchEngine {
public:
    // Called with the engine and the board it was asked to search; returns
    // the value to record as the best move's.
    std::function<int(CStubEngine&, Board&)> m_onSearch;
    int m_searches = 0;

    void SearchBestMove(Board& board, bool wantSecond) override
    {
        (void)wantSecond;
        ++m_searches;
        m_pos.SetBoard(board);
        m_bestMove.value = m_onSearch ? m_onSearch(*this, board) : NoMoveValue;
    }
};

// An engine wired to a game position and an evaluator, with the position's
// lists filled from a board text.
struct EngineFixture {
    CPosition gen;
    CEvaluate eval;
    CStubEngine engine;
    testutil::TextBoard board;

    explicit EngineFixture(const std::string& text, Side opponent = Black)
        : board(text)
    {
        testutil::FillLists(gen, board.cells);
        engine.SetPosition(&gen);
        engine.SetEvaluator(&eval);
        engine.SetOppSide(opponent);
        engine.m_pos.SetBoard(board.cells);
        engine.m_pos.CopyListsFrom(gen);
    }
};

#pragma once
// CEvaluate: the static value of a position for the side to move, built
// from material, mobility, threats and defence of the face-up pieces. It
// counts its calls (shown as the nodes a search visited). Not reentrant:
// the scratch tables are members, so one evaluator serves one search.

#include "../rules/movegenerator.h"
#include "../rules/types.h"

#include <cstdint>
#include <functional>

class CEvaluate {
public:
    CEvaluate();
    virtual ~CEvaluate();
    CEvaluate(const CEvaluate&) = delete;
    CEvaluate& operator=(const CEvaluate&) = delete;

    // oddPly 0: the side other than opponentSide is to move; 1: opponentSide.
    int Evaluate(const Board& board, int oddPly, Side opponentSide);
    void ResetEvalCount() { m_evalCount = 0; }
    int GetEvalCount() const { return m_evalCount; }
    // Called with the count after every evaluation, on the searching thread.
    void SetEvaluationHookForTest(std::function<void(int)> hook) { m_hookForTest = std::move(hook); }

    int ListReachableSquares(const Board& board, int col, int row);
    // The same relations Evaluate builds, found through ListReachableSquares
    // and the rule test; kept as the reference for the fast scans.
    void BuildRelationsByRuleTest(const Board& board);
    void AddReachableSquare(int col, int row)
    {
        m_reach[m_reachCount].col = col;
        m_reach[m_reachCount].row = row;
        ++m_reachCount;
    }

    struct ReachSquare {
        std::int32_t col;
        std::int32_t row;
    };

    std::int16_t m_threat[BoardRows][BoardCols] = {};
    std::uint8_t m_defenders[BoardRows][BoardCols] = {};
    std::int32_t m_pieceValue[15] = {};
    std::int32_t m_mobilityWeight[15] = {};
    CMoveGenerator* m_generator = nullptr;   // own; only its IsLegal is used
    std::uint8_t m_mobility[BoardRows][BoardCols] = {};
    std::int32_t m_squareScore[BoardRows][BoardCols] = {};
    std::int32_t m_reachCount = 0;
    ReachSquare m_reach[20] = {};
    std::int32_t m_evalCount = 0;

private:
    std::function<void(int)> m_hookForTest;

    // Threat, defence and mobility of every visible piece, by walking its
    // steps and rays (the reached squares are exactly those of the rule test).
    void BuildRelations(const Board& board);
    void Relate(const Board& board, int col, int row, int targetCol, int targetRow);
};

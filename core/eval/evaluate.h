#pragma once
// CEvaluate: the static value of a position for the side to move, built
// from material, mobility, threats and defence of the face-up pieces. It
// counts its calls (shown as the nodes a search visited). Works on sets of
// squares and allocates nothing; between calls only the count is kept, so
// one evaluator serves one search at a time.

#include "rules/reach.h"
#include "rules/types.h"

#include <cstdint>
#include <functional>

class CEvaluate {
public:
    CEvaluate() = default;
    virtual ~CEvaluate() = default;
    CEvaluate(const CEvaluate&) = delete;
    CEvaluate& operator=(const CEvaluate&) = delete;

    // The rules whose reach gives mobility, threats and defence, chosen once
    // per game (default: this game's own).
    void SetRules(RuleSet rules) { m_rules = &RulesOf(rules); }
    RuleSet Rules() const { return m_rules->set; }

    // oddPly 0: the side other than opponentSide is to move; 1: opponentSide.
    int Evaluate(const Board& board, int oddPly, Side opponentSide)
    {
        return Evaluate(board, SetsOf(board), oddPly, opponentSide);
    }
    // The same, with the board's sets already at hand.
    int Evaluate(const Board& board, const BoardSets& sets, int oddPly, Side opponentSide);
    // A leaf valued once but counted as the second call it stands for.
    void CountRepeat()
    {
        ++m_evalCount;
        if (m_hookForTest) [[unlikely]]
            m_hookForTest(m_evalCount);
    }
    void ResetEvalCount() { m_evalCount = 0; }
    int GetEvalCount() const { return m_evalCount; }
    // Called with the count after every evaluation, on the searching thread.
    void SetEvaluationHookForTest(std::function<void(int)> hook) { m_hookForTest = std::move(hook); }

    // Material by piece code; index 0 is never read.
    static int PieceValue(int code);

private:
    const RuleTables* m_rules = &DuvoraRules;
    std::int32_t m_evalCount = 0;
    std::function<void(int)> m_hookForTest;
};

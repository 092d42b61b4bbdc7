#pragma once
// CSearchEngine: the abstract base of the seven engines. It owns the
// engine's private search board, its side (the other side of m_oppSide), the
// depth settings, the best and second-best root moves of the last search,
// the candidate flips of the current turn and the chariot-trap state. It
// points to, but does not own, the game's generator and evaluator.
//
// Plies are numbered by remaining depth d: the root is m_rootDepth, leaves
// are at 0, and oddPly = (m_fullDepth - d) mod 2 says who moves (0 the
// engine's side, 1 its opponent).
//
// m_stop lets the game end a search early (the program is closing, or the
// thinking-time limit has passed). When it is never set the searches visit
// exactly the same trees. After it is set nothing more goes into an engine's
// tables.

#include "comblist.h"
#include "llist.h"
#include "types.h"

#include <atomic>
#include <cstdint>

class CMoveGenerator;
class CEvaluate;

struct FlipCandidate {
    std::uint8_t col = 0;
    std::uint8_t row = 0;
    std::int32_t value = 0;
};

class CSearchEngine {
public:
    CSearchEngine() = default;
    virtual ~CSearchEngine();
    CSearchEngine(const CSearchEngine&) = delete;
    CSearchEngine& operator=(const CSearchEngine&) = delete;

    // Searches board for the side other than m_oppSide and records
    // m_bestMove (and m_secondMove when wantSecond). board is unchanged.
    virtual void SearchBestMove(Board& board, bool wantSecond) = 0;

    void SetGenerator(CMoveGenerator* generator) { m_generator = generator; }
    void SetEvaluator(CEvaluate* evaluator) { m_evaluator = evaluator; }
    void SetOppSide(Side side);
    void ApplyDepthRule(int baseDepth);
    // -16000 - 50 * depth when the side to move has no piece left, else 0.
    int LossScore(int depth, int oddPly) const;
    void PrepareFlips(Board& board, Side opponentSide, int level);
    bool TakeSafeFlip(Board& board);
    bool TakeDangerousFlip(Board& board);

    // Chariot trap.
    bool TrapTest();
    void BuildCombos();
    void AddCombos(CLList* list, int pos, int n);
    void ChooseCombo();
    void TrapGeometry();
    int CarRoom() const;

    // Stop flag for an early end of a search (set from another thread).
    void RequestStop() { m_stop.store(true, std::memory_order_relaxed); }
    bool StopRequested() const { return m_stop.load(std::memory_order_relaxed); }
    // Before the next search of an engine that was stopped.
    void ClearStop() { m_stop.store(false, std::memory_order_relaxed); }

    std::int32_t m_dangerousCount = 0;
    std::int32_t m_safeCount = 0;
    std::uint8_t m_trapSquares[4][2] = {};   // (col, row)
    CCombList m_combos;
    std::int32_t m_trapActive = 0;
    MoveRecord m_bestMove{};
    MoveRecord m_secondMove{};
    std::int32_t m_rootDepth = 0;
    std::int32_t m_fullDepth = 0;
    std::int32_t m_trapRows = 0;
    float m_trapSpread = 0.0f;
    CLList* m_ownUp = nullptr;
    CLList* m_oppUp = nullptr;
    std::int32_t m_flipsLeft = 0;
    FlipCandidate m_dangerousFlips[32] = {};
    FlipCandidate m_safeFlips[32] = {};
    Board m_searchBoard = {};
    CMoveGenerator* m_generator = nullptr;
    CEvaluate* m_evaluator = nullptr;
    Side m_oppSide = Black;

protected:
    std::atomic<bool> m_stop{false};

private:
    bool TakeFlip(Board& board, const FlipCandidate* list, int count);
    // Square of the opponent's lone face-up Car on m_searchBoard; false if none.
    bool LocateCar(int& carCol, int& carRow) const;
};

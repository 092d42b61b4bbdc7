#pragma once
// CChariotPlan: the end-game plan against a lone face-up Car. When the
// engine's side has at least four face-up pieces and the opponent nothing
// face up but one Car, the plan picks four of the engine's pieces nearest
// the Car (the trap squares) and, at leaves with the Car's side to move,
// adds a bonus for how widely they are spread, how many rows they hold and
// how much room the Car has. Owned by the engine that uses it; the game
// asks whether it holds and where its squares are, moves a square with its
// piece and clears it at a new game.
//
// During a search the trap squares follow the engine's pieces through make
// and unmake (FlipMark while the opponent has taken a trap piece), so after
// a search they are as before it.

#include "rules/comblist.h"
#include "rules/llist.h"
#include "rules/position.h"
#include "rules/types.h"

#include <cstdint>

class CChariotPlan {
public:
    CChariotPlan() = default;
    virtual ~CChariotPlan() { m_combos.Clear(); }
    CChariotPlan(const CChariotPlan&) = delete;
    CChariotPlan& operator=(const CChariotPlan&) = delete;

    // Queries.
    bool Holds() const { return m_active != 0; }
    // Trap square k as (col, row); FlipMark in both while its piece is taken.
    const std::uint8_t (&Squares() const)[4][2] { return m_squares; }
    const CCombList& Combos() const { return m_combos; }
    float Spread() const { return m_spread; }
    int Rows() const { return m_rows; }

    // Commands of the game.
    void Clear()
    {
        m_active = 0;
        m_combos.Clear();
    }
    // The engine's piece moved from one square to another: a trap square
    // on the origin goes along.
    void FollowPiece(int fromCol, int fromRow, int toCol, int toRow);
    void SetSquares(const std::uint8_t squares[4][2]);
    void SetHolds(bool holds) { m_active = holds && m_allowed ? 1 : 0; }
    // Whether the plan may hold at all under the game's rules (it needs a
    // sliding Car); a plan not allowed is off.
    void Allow(bool allowed)
    {
        m_allowed = allowed;
        if (!allowed)
            Clear();
    }
    bool Allowed() const { return m_allowed; }

    // At the start of the game's search: test the plan when it is off or a
    // trap square lost its piece, and choose the nearest combination.
    void Renew(const CPosition& pos, Side oppSide);
    // Lone Car against at least four own face-up pieces with an admissible
    // combination; builds the combinations.
    bool Test(const CPosition& pos, Side oppSide);
    void BuildCombos(const CLList& ownUp);
    // Every choice of positions pos..n-1 of ownUp completing list to four.
    void AddCombos(CLList* list, int pos, int n, const CLList& ownUp);
    void ChooseCombo(const CPosition& pos, Side oppSide);
    // Spread and rows of the trap squares.
    void Measure(const CPosition& pos, Side oppSide);
    int CarRoom(const CPosition& pos, Side oppSide) const;
    // The leaf bonus of the Car's side: spread, room and rows (measures first).
    int LeafBonus(const CPosition& pos, Side oppSide);

    // Search steps: a move is about to stand / was taken back. Returns the
    // index of a trap piece the opponent took, else -1.
    int FollowMove(const MoveRecord& m, PieceCode captured, int oddPly, Side oppSide);
    void UnfollowMove(const MoveRecord& m, int oddPly, int lost);

private:
    // Square of the opponent's lone face-up Car; false if none.
    static bool LocateCar(const CPosition& pos, Side oppSide, int& carCol, int& carRow);

    std::uint8_t m_squares[4][2] = {};   // (col, row)
    CCombList m_combos;
    std::int32_t m_active = 0;
    std::int32_t m_rows = 0;
    float m_spread = 0.0f;
    bool m_allowed = true;
};

// The chariot plan: against a lone face-up Car the engine picks four of its
// face-up pieces nearest to it and measures how well they hem it in.

#include "search/chariotplan.h"

#include <cmath>

namespace {

// Too many Pawns and Canons of one side make a weak trap.
bool Admissible(const std::uint8_t* codes)
{
    int black = 0;
    int white = 0;
    for (int k = 0; k < 4; ++k) {
        black += codes[k] == BlackPawn || codes[k] == BlackCanon;
        white += codes[k] == WhitePawn || codes[k] == WhiteCanon;
    }
    return black < 2 && white < 2;
}

} // namespace

bool CChariotPlan::LocateCar(const CPosition& pos, Side oppSide, int& carCol, int& carRow)
{
    const CLList& oppUp = pos.UpList(oppSide);
    if (oppUp.Count() != 1)
        return false;
    const std::uint8_t car = oppUp.m_pieces[0];
    if (PieceKind(car) != CarKind)
        return false;
    bool found = false;
    // The first face-up match of a row; a later row's match wins.
    for (int row = 0; row < BoardRows; ++row) {
        for (int col = 0; col < BoardCols; ++col) {
            const BoardCell& cell = pos.Cell(col, row);
            if (cell.piece == car && cell.cover != FaceDown) {
                carCol = col;
                carRow = row;
                found = true;
                break;
            }
        }
    }
    return found;
}

bool CChariotPlan::Test(const CPosition& pos, Side oppSide)
{
    const CLList& oppUp = pos.UpList(oppSide);
    const CLList& ownUp = pos.UpList(1 - oppSide);
    if (oppUp.Count() != 1 || PieceKind(oppUp.m_pieces[0]) != CarKind || ownUp.Count() < 4)
        return false;
    BuildCombos(ownUp);
    return m_combos.Count() > 0;
}

void CChariotPlan::BuildCombos(const CLList& ownUp)
{
    m_combos.Clear();
    AddCombos(new CLList, 0, ownUp.Count(), ownUp);
}

// Every choice of positions pos..n-1 of ownUp that brings list to four
// codes, include-first, so the choices come in lexicographic order of the
// positions. Inadmissible combinations are dropped as they are met, which
// keeps the survivors in that order; only survivors are allocated.
void CChariotPlan::AddCombos(CLList* list, int pos, int n, const CLList& ownUp)
{
    std::uint8_t codes[4] = {};
    const int have = list->Count();
    for (int i = 0; i < have && i < 4; ++i)
        codes[i] = list->m_pieces[i];
    delete list;
    if (have > 4)
        return;
    if (n > ownUp.Count())
        n = ownUp.Count();

    struct Walker {
        CChariotPlan* self;
        const CLList& ownUp;
        std::uint8_t* codes;
        int n;
        void Run(int size, int at)
        {
            if (size == 4) {
                if (Admissible(codes)) {
                    auto* combo = new CLList;
                    for (int k = 0; k < 4; ++k)
                        combo->Append(codes[k]);
                    self->m_combos.Append(combo);
                }
                return;
            }
            // Too few positions left to reach four.
            if (n - at < 4 - size)
                return;
            codes[size] = ownUp.m_pieces[at];
            Run(size + 1, at + 1);
            Run(size, at + 1);
        }
    };
    Walker{this, ownUp, codes, n}.Run(have, pos < 0 ? 0 : pos);
}

void CChariotPlan::ChooseCombo(const CPosition& pos, Side oppSide)
{
    int carCol = 0;
    int carRow = 0;
    if (!LocateCar(pos, oppSide, carCol, carRow)) {
        // The Car is gone: nothing left to surround.
        m_active = 0;
        return;
    }
    const std::int64_t count = m_combos.Count();
    if (count == 0)
        return;

    std::int64_t chosen = -1;
    float best = 100.0f;
    for (std::int64_t i = 0; i < count; ++i) {
        CLList* combo = m_combos.At(i);
        bool taken[BoardRows][BoardCols] = {};
        bool placed = true;
        for (int k = 0; k < 4 && placed; ++k) {
            placed = false;
            for (int row = 0; row < BoardRows && !placed; ++row) {
                for (int col = 0; col < BoardCols; ++col) {
                    const BoardCell& cell = pos.Cell(col, row);
                    if (cell.piece == combo->m_pieces[k] && cell.cover != FaceDown && !taken[row][col]) {
                        taken[row][col] = true;
                        combo->m_squares[k][0] = static_cast<std::uint8_t>(col);
                        combo->m_squares[k][1] = static_cast<std::uint8_t>(row);
                        placed = true;
                        break;
                    }
                }
            }
        }
        // A combination whose pieces are not all on the board cannot trap.
        if (!placed)
            continue;
        float sum = 0.0f;
        for (int k = 0; k < 4; ++k) {
            const int dc = combo->m_squares[k][0] - carCol;
            const int dr = combo->m_squares[k][1] - carRow;
            sum += std::sqrt(static_cast<float>(dr * dr + dc * dc));
        }
        const float d = sum * 0.25f;
        if (d < best) {
            best = d;
            chosen = i;
        }
    }
    if (chosen < 0) {
        m_active = 0;
        return;
    }
    const CLList* combo = m_combos.At(chosen);
    for (int k = 0; k < 4; ++k) {
        m_squares[k][0] = combo->m_squares[k][0];
        m_squares[k][1] = combo->m_squares[k][1];
    }
}

void CChariotPlan::Measure(const CPosition& pos, Side oppSide)
{
    int carCol = 0;
    int carRow = 0;
    if (!LocateCar(pos, oppSide, carCol, carRow)) {
        m_spread = 0.0f;
        m_rows = 0;
        return;
    }
    int maxCol = 0;
    int minCol = 7;
    bool rowUsed[BoardRows] = {};
    for (int k = 0; k < 4; ++k) {
        const int col = m_squares[k][0];
        const int row = m_squares[k][1];
        if (col == FlipMark || row == FlipMark)
            continue;
        if (row >= 0 && row < BoardRows)
            rowUsed[row] = true;
        if (col > maxCol)
            maxCol = col;
        if (col < minCol)
            minCol = col;
    }
    m_spread = static_cast<float>(maxCol - minCol);
    m_rows = rowUsed[0] + rowUsed[1] + rowUsed[2] + rowUsed[3];
}

int CChariotPlan::CarRoom(const CPosition& pos, Side oppSide) const
{
    int carCol = 0;
    int carRow = 0;
    if (!LocateCar(pos, oppSide, carCol, carRow))
        return 0;
    const std::uint8_t car = pos.UpList(oppSide).m_pieces[0];
    int count = 0;
    for (int row = 0; row < BoardRows; ++row) {
        for (int col = carCol; col < BoardCols; ++col) {
            // Only the Car itself is passed; a face-down square stops the
            // scan whatever it hides.
            const BoardCell& cell = pos.Cell(col, row);
            if (cell.piece != 0 && (cell.piece != car || cell.cover == FaceDown))
                break;
            ++count;
        }
    }
    for (int row = 0; row < BoardRows; ++row) {
        for (int col = carCol; col >= 0; --col) {
            if (pos.Cell(col, row).piece != 0)
                break;
            ++count;
        }
    }
    return count;
}

int CChariotPlan::LeafBonus(const CPosition& pos, Side oppSide)
{
    Measure(pos, oppSide);
    const int room = CarRoom(pos, oppSide);
    return static_cast<int>(m_spread * 10.0 + room * 20 + (4 - m_rows) * 10);
}

void CChariotPlan::FollowPiece(int fromCol, int fromRow, int toCol, int toRow)
{
    for (auto& sq : m_squares)
        if (sq[0] == fromCol && sq[1] == fromRow) {
            sq[0] = static_cast<std::uint8_t>(toCol);
            sq[1] = static_cast<std::uint8_t>(toRow);
            return;
        }
}

void CChariotPlan::SetSquares(const std::uint8_t squares[4][2])
{
    for (int k = 0; k < 4; ++k) {
        m_squares[k][0] = squares[k][0];
        m_squares[k][1] = squares[k][1];
    }
}

void CChariotPlan::Renew(const CPosition& pos, Side oppSide)
{
    if (!m_allowed) {
        m_active = 0;
        return;
    }
    if (m_active == 0) {
        m_active = Test(pos, oppSide);
    } else {
        // Retest once a trap square no longer holds its combination piece.
        const CLList* first = m_combos.Count() > 0 ? m_combos.At(0) : nullptr;
        for (int k = 0; k < 4; ++k) {
            const int col = m_squares[k][0];
            const int row = m_squares[k][1];
            if (first == nullptr || col >= BoardCols || row >= BoardRows ||
                pos.Cell(col, row).piece != first->m_pieces[k]) {
                m_active = Test(pos, oppSide);
                break;
            }
        }
    }
    if (m_active != 0)
        ChooseCombo(pos, oppSide);
}

int CChariotPlan::FollowMove(const MoveRecord& m, PieceCode captured, int oddPly, Side oppSide)
{
    if (oddPly == 0) {
        // A trap piece of the engine moved: its square goes along.
        FollowPiece(m.fromCol, m.fromRow, m.toCol, m.toRow);
        return -1;
    }
    if (oppSide == White ? IsWhitePiece(captured) : IsBlackPiece(captured))
        return -1;
    // The opponent took a trap piece: mark its square while the capture stands.
    for (int k = 0; k < 4; ++k)
        if (m_squares[k][0] == m.toCol && m_squares[k][1] == m.toRow) {
            m_squares[k][0] = FlipMark;
            m_squares[k][1] = FlipMark;
            return k;
        }
    return -1;
}

void CChariotPlan::UnfollowMove(const MoveRecord& m, int oddPly, int lost)
{
    if (oddPly == 0) {
        FollowPiece(m.toCol, m.toRow, m.fromCol, m.fromRow);
    } else if (lost != -1) {
        m_squares[lost][0] = m.toCol;
        m_squares[lost][1] = m.toRow;
    }
}

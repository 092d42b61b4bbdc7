// The chariot-trap plan of CSearchEngine: against a lone face-up Car the
// engine picks four of its face-up pieces nearest to it and measures how
// well they hem it in.

#include "searchengine.h"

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

bool CSearchEngine::LocateCar(int& carCol, int& carRow) const
{
    if (m_oppUp == nullptr || m_oppUp->Count() != 1)
        return false;
    const std::uint8_t car = m_oppUp->m_pieces[0];
    if (PieceKind(car) != CarKind)
        return false;
    bool found = false;
    // The first face-up match of a row; a later row's match wins.
    for (int row = 0; row < BoardRows; ++row) {
        for (int col = 0; col < BoardCols; ++col) {
            const BoardCell& cell = m_searchBoard[row][col];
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

bool CSearchEngine::TrapTest()
{
    if (m_oppUp == nullptr || m_ownUp == nullptr)
        return false;
    if (m_oppUp->Count() != 1 || PieceKind(m_oppUp->m_pieces[0]) != CarKind || m_ownUp->Count() < 4)
        return false;
    BuildCombos();
    return m_combos.Count() > 0;
}

void CSearchEngine::BuildCombos()
{
    m_combos.Clear();
    if (m_ownUp == nullptr)
        return;
    AddCombos(new CLList, 0, m_ownUp->Count());
}

// Every choice of positions pos..n-1 of m_ownUp that brings list to four
// codes, include-first, so the choices come in lexicographic order of the
// positions. Inadmissible combinations are dropped as they are met, which
// keeps the survivors in that order; only survivors are allocated.
void CSearchEngine::AddCombos(CLList* list, int pos, int n)
{
    std::uint8_t codes[4] = {};
    const int have = list->Count();
    for (int i = 0; i < have && i < 4; ++i)
        codes[i] = list->m_pieces[i];
    delete list;
    if (have > 4 || m_ownUp == nullptr)
        return;
    if (n > m_ownUp->Count())
        n = m_ownUp->Count();

    struct Walker {
        CSearchEngine* self;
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
            codes[size] = self->m_ownUp->m_pieces[at];
            Run(size + 1, at + 1);
            Run(size, at + 1);
        }
    };
    Walker{this, codes, n}.Run(have, pos < 0 ? 0 : pos);
}

void CSearchEngine::ChooseCombo()
{
    int carCol = 0;
    int carRow = 0;
    if (!LocateCar(carCol, carRow)) {
        // The Car is gone: nothing left to surround.
        m_trapActive = 0;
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
                    const BoardCell& cell = m_searchBoard[row][col];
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
        m_trapActive = 0;
        return;
    }
    const CLList* combo = m_combos.At(chosen);
    for (int k = 0; k < 4; ++k) {
        m_trapSquares[k][0] = combo->m_squares[k][0];
        m_trapSquares[k][1] = combo->m_squares[k][1];
    }
}

void CSearchEngine::TrapGeometry()
{
    int carCol = 0;
    int carRow = 0;
    if (!LocateCar(carCol, carRow)) {
        m_trapSpread = 0.0f;
        m_trapRows = 0;
        return;
    }
    int maxCol = 0;
    int minCol = 7;
    bool rowUsed[BoardRows] = {};
    for (int k = 0; k < 4; ++k) {
        const int col = m_trapSquares[k][0];
        const int row = m_trapSquares[k][1];
        if (col == FlipMark || row == FlipMark)
            continue;
        if (row >= 0 && row < BoardRows)
            rowUsed[row] = true;
        if (col > maxCol)
            maxCol = col;
        if (col < minCol)
            minCol = col;
    }
    m_trapSpread = static_cast<float>(maxCol - minCol);
    m_trapRows = rowUsed[0] + rowUsed[1] + rowUsed[2] + rowUsed[3];
}

int CSearchEngine::CarRoom() const
{
    int carCol = 0;
    int carRow = 0;
    if (!LocateCar(carCol, carRow))
        return 0;
    const std::uint8_t car = m_oppUp->m_pieces[0];
    int count = 0;
    for (int row = 0; row < BoardRows; ++row) {
        for (int col = carCol; col < BoardCols; ++col) {
            const std::uint8_t p = m_searchBoard[row][col].piece;
            if (p != 0 && p != car)
                break;
            ++count;
        }
    }
    for (int row = 0; row < BoardRows; ++row) {
        for (int col = carCol; col >= 0; --col) {
            if (m_searchBoard[row][col].piece != 0)
                break;
            ++count;
        }
    }
    return count;
}

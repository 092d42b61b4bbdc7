#include "evaluate.h"

#include <cstring>

namespace {

constexpr std::int32_t KindValue[8] = {0, 500, 500, 400, 500, 1600, 500, 100};
constexpr std::int32_t KindMobility[8] = {0, 1, 1, 1, 5, 5, 5, 1};

inline bool IsVisible(const BoardCell& cell) { return cell.piece != 0 && cell.cover != FaceDown; }

} // namespace

CEvaluate::CEvaluate()
    : m_generator(new CMoveGenerator)
{
    for (int code = 1; code <= 14; ++code) {
        m_pieceValue[code] = KindValue[PieceKind(code)];
        m_mobilityWeight[code] = KindMobility[PieceKind(code)];
    }
}

CEvaluate::~CEvaluate()
{
    delete m_generator;
}

int CEvaluate::ListReachableSquares(const Board& board, int col, int row)
{
    m_reachCount = 0;
    const int p = board[row][col].piece;
    if (p < 1 || p > 14)
        return 0;
    auto tryAdd = [&](int toCol, int toRow) {
        if (CMoveGenerator::IsLegal(board, col, row, toCol, toRow, true))
            AddReachableSquare(toCol, toRow);
    };
    switch (PieceKind(p)) {
    case HorseKind:
        if (col < 7 && row < 3) tryAdd(col + 1, row + 1);
        if (col < 7 && row > 0) tryAdd(col + 1, row - 1);
        if (col > 0 && row < 3) tryAdd(col - 1, row + 1);
        if (col > 0 && row > 0) tryAdd(col - 1, row - 1);
        break;
    case CarKind:
    case CanonKind:
        for (int c = 0; c < BoardCols; ++c)
            tryAdd(c, row);
        for (int r = 0; r < BoardRows; ++r)
            tryAdd(col, r);
        break;
    default:
        if (row < 3) tryAdd(col, row + 1);
        if (row > 0) tryAdd(col, row - 1);
        if (col < 7) tryAdd(col + 1, row);
        if (col > 0) tryAdd(col - 1, row);
        break;
    }
    return m_reachCount;
}

void CEvaluate::BuildRelationsByRuleTest(const Board& board)
{
    std::memset(m_threat, 0, sizeof m_threat);
    std::memset(m_defenders, 0, sizeof m_defenders);
    std::memset(m_mobility, 0, sizeof m_mobility);
    for (int row = 0; row < BoardRows; ++row) {
        for (int col = 0; col < BoardCols; ++col) {
            if (!IsVisible(board[row][col]))
                continue;
            const int p = board[row][col].piece;
            const bool pWhite = IsWhitePiece(p);
            const int n = ListReachableSquares(board, col, row);
            for (int i = 0; i < n; ++i) {
                const int tc = m_reach[i].col;
                const int tr = m_reach[i].row;
                const int t = board[tr][tc].piece;
                if (t == 0) {
                    ++m_mobility[row][col];
                } else if (IsWhitePiece(t) == pWhite) {
                    ++m_defenders[tr][tc];
                } else {
                    ++m_threat[tr][tc];
                    ++m_mobility[row][col];
                    // Cheaper attackers threaten more.
                    const int e = ((m_pieceValue[t] - m_pieceValue[p]) / 10 + 30) / 10;
                    if (e > 0)
                        m_threat[tr][tc] = static_cast<std::int16_t>(m_threat[tr][tc] + e);
                }
            }
        }
    }

}

// One reached square: an empty square adds mobility, an own piece a
// defender, an enemy piece a threat (more from a cheaper attacker).
inline void CEvaluate::Relate(const Board& board, int col, int row, int tc, int tr)
{
    const int p = board[row][col].piece;
    const int t = board[tr][tc].piece;
    if (t == 0) {
        ++m_mobility[row][col];
    } else if (IsWhitePiece(t) == IsWhitePiece(p)) {
        ++m_defenders[tr][tc];
    } else {
        ++m_threat[tr][tc];
        ++m_mobility[row][col];
        const int e = ((m_pieceValue[t] - m_pieceValue[p]) / 10 + 30) / 10;
        if (e > 0)
            m_threat[tr][tc] = static_cast<std::int16_t>(m_threat[tr][tc] + e);
    }
}

void CEvaluate::BuildRelations(const Board& board)
{
    static constexpr int StepDc[4] = {0, 0, 1, -1};
    static constexpr int StepDr[4] = {1, -1, 0, 0};
    static constexpr int DiagDc[4] = {1, 1, -1, -1};
    static constexpr int DiagDr[4] = {1, -1, 1, -1};

    for (int row = 0; row < BoardRows; ++row) {
        for (int col = 0; col < BoardCols; ++col) {
            const BoardCell& cell = board[row][col];
            if (!IsVisible(cell))
                continue;
            const int p = cell.piece;
            const bool white = IsWhitePiece(p);
            // A visible neighbour is reached when it is empty, one's own, or
            // an enemy the piece may take; a face-down square never is.
            auto reachable = [&](const BoardCell& target) {
                if (target.cover == FaceDown)
                    return false;
                const int t = target.piece;
                return t == 0 || IsWhitePiece(t) == white || CMoveGenerator::CanCapture(p, t);
            };
            switch (PieceKind(p)) {
            case HorseKind:
                for (int k = 0; k < 4; ++k) {
                    const int c = col + DiagDc[k], r = row + DiagDr[k];
                    if (c >= 0 && c < BoardCols && r >= 0 && r < BoardRows && reachable(board[r][c]))
                        Relate(board, col, row, c, r);
                }
                break;
            case CarKind:
                for (int k = 0; k < 4; ++k) {
                    for (int c = col + StepDc[k], r = row + StepDr[k];
                         c >= 0 && c < BoardCols && r >= 0 && r < BoardRows; c += StepDc[k], r += StepDr[k]) {
                        const BoardCell& target = board[r][c];
                        if (target.piece == 0) {
                            Relate(board, col, row, c, r);
                            continue;
                        }
                        if (target.cover != FaceDown)
                            Relate(board, col, row, c, r);   // a Car may take any enemy
                        break;
                    }
                }
                break;
            case CanonKind:
                for (int k = 0; k < 4; ++k) {
                    int c = col + StepDc[k], r = row + StepDr[k];
                    if (c < 0 || c >= BoardCols || r < 0 || r >= BoardRows)
                        continue;
                    // It steps only to an empty neighbour, and jumps exactly
                    // one screen onto the next piece beyond.
                    if (board[r][c].piece == 0)
                        Relate(board, col, row, c, r);
                    bool screened = false;
                    for (; c >= 0 && c < BoardCols && r >= 0 && r < BoardRows; c += StepDc[k], r += StepDr[k]) {
                        const BoardCell& target = board[r][c];
                        if (target.piece == 0)
                            continue;
                        if (!screened) {
                            screened = true;
                            continue;
                        }
                        if (target.cover != FaceDown)
                            Relate(board, col, row, c, r);   // a Canon may take any enemy
                        break;
                    }
                }
                break;
            default:
                for (int k = 0; k < 4; ++k) {
                    const int c = col + StepDc[k], r = row + StepDr[k];
                    if (c >= 0 && c < BoardCols && r >= 0 && r < BoardRows && reachable(board[r][c]))
                        Relate(board, col, row, c, r);
                }
                break;
            }
        }
    }
}

int CEvaluate::Evaluate(const Board& board, int oddPly, Side opponentSide)
{
    ++m_evalCount;
    if (m_hookForTest) [[unlikely]]
        m_hookForTest(m_evalCount);
    std::memset(m_squareScore, 0, sizeof m_squareScore);
    std::memset(m_threat, 0, sizeof m_threat);
    std::memset(m_defenders, 0, sizeof m_defenders);
    std::memset(m_mobility, 0, sizeof m_mobility);

    BuildRelations(board);

    for (int row = 0; row < BoardRows; ++row)
        for (int col = 0; col < BoardCols; ++col)
            if (IsVisible(board[row][col]))
                m_squareScore[row][col] = 1 + m_mobility[row][col] * m_mobilityWeight[board[row][col].piece];

    const bool oppIsWhite = opponentSide == White;
    const bool whiteToMove = oddPly == 0 ? !oppIsWhite : oppIsWhite;
    int whiteSum = 0;
    int blackSum = 0;
    for (int row = 0; row < BoardRows; ++row) {
        for (int col = 0; col < BoardCols; ++col) {
            if (!IsVisible(board[row][col]))
                continue;
            const int p = board[row][col].piece;
            const bool pWhite = IsWhitePiece(p);
            const int v = m_pieceValue[p];
            const int h = v / 16;
            std::int32_t& score = m_squareScore[row][col];
            score += v;
            if (m_threat[row][col] != 0) {
                // The side to move can rescue one piece; the other side cannot.
                if (pWhite == whiteToMove) {
                    score -= 2 * h;
                    if (m_defenders[row][col] != 0)
                        score += h;
                } else {
                    score -= 10 * h;
                    if (m_defenders[row][col] != 0)
                        score += 9 * h;
                }
                score -= m_threat[row][col];
            } else if (m_defenders[row][col] != 0) {
                score += 5;
            }
            (pWhite ? whiteSum : blackSum) += score;
        }
    }
    return whiteToMove ? whiteSum - blackSum : blackSum - whiteSum;
}

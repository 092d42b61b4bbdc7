/*
 * Reduces the game's Board to what the chance search may know, runs the search, and turns its
 * chosen moves back into MoveRecords. SetHistory derives whose turn each earlier board was from
 * m_oppSide, so the side must be set before it. SearchBestMove brings the search's rules and table
 * size up to date, then spends the stored history.
 */
#include "search/chanceengine.h"

#include <algorithm>

std::array<std::uint8_t, 15> CChanceEngine::PoolOf(const Board& board)
{
    // Indexed by piece code, 1 to 14; slot 0 stays zero.
    std::array<std::uint8_t, 15> pool{};
    for (const auto& row : board.cells)
        for (const BoardCell& cell : row)
            if (cell.cover == FaceDown && cell.piece >= 1 && cell.piece <= 14)
                ++pool[cell.piece];
    return pool;
}

chance::CChanceBoard CChanceEngine::ChanceBoardOf(const Board& board, Side toMove, int noProgress)
{
    chance::CChanceBoard b;
    b.Set(board, PoolOf(board), toMove, noProgress);
    return b;
}

void CChanceEngine::SetHistory(const std::vector<Board>& earlier, int noProgress)
{
    m_historyKeys.clear();
    // The last of them had the other side to move, and so on back.
    const Side own = 1 - m_oppSide;
    for (std::size_t i = 0; i < earlier.size(); ++i) {
        // With three earlier boards, back runs 3, 2, 1, so the sides to move are the opponent,
        // own, the opponent.
        const std::size_t back = earlier.size() - i;
        const Side toMove = back % 2 == 1 ? 1 - own : own;
        m_historyKeys.push_back(ChanceBoardOf(earlier[i], toMove, 0).Key());
    }
    m_noProgress = noProgress;
}

namespace {

MoveRecord RecordOf(const Board& board, chance::Move m, int value)
{
    MoveRecord r;
    // The mover is read from its start square, so board must still be the position before the
    // move.
    r.piece = m.IsFlip() ? FlipMark : board.cells[IndexRow(m.from)][IndexCol(m.from)].piece;
    r.fromCol = static_cast<std::uint8_t>(IndexCol(m.from));
    r.fromRow = static_cast<std::uint8_t>(IndexRow(m.from));
    r.toCol = static_cast<std::uint8_t>(IndexCol(m.to));
    r.toRow = static_cast<std::uint8_t>(IndexRow(m.to));
    r.value = value;
    return r;
}

}  // namespace

bool CChanceEngine::SetParameter(std::string_view name, int value)
{
    if (!m_search.SetParameter(name, value))
        return false;
    m_settings.emplace_back(name, value);
    return true;
}

void CChanceEngine::SearchBestMove(Board& board, bool wantSecond)
{
    if (m_search.Rules() != Rules()) {
        m_search.SetRules(Rules());
        // Replayed in call order, so a name set twice ends on its later value.
        for (const auto& [name, value] : m_settings)
            m_search.SetParameter(name, value);
    }
    if (m_search.HashMiB() != m_hashMiB)
        m_search.SetHashMiB(m_hashMiB);
    // Reset first, so that a search without a move leaves NoMoveValue here and not the previous
    // score.
    m_bestMove.value = NoMoveValue;
    m_secondMove.value = NoMoveValue;
    SearchBudget budget = m_budget;
    // With no limit set, a m_rootDepth of 0 still gives depth 1.
    if (budget.movetimeMs <= 0 && budget.nodes <= 0 && budget.depth <= 0)
        budget.depth = std::max(1, m_rootDepth);
    const chance::CChanceBoard root = ChanceBoardOf(board, 1 - m_oppSide, m_noProgress);
    m_result = m_search.Search(root, m_historyKeys, budget, m_report, &m_stop);
    m_historyKeys.clear();
    m_noProgress = 0;
    if (!m_result.hasMove)
        return;
    m_bestMove = RecordOf(board, m_result.best, m_result.score);
    if (wantSecond && m_result.hasSecond)
        m_secondMove = RecordOf(board, m_result.second, m_result.secondScore);
}

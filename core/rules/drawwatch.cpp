// The draw rules: plies without progress and the third repetition.
#include "rules/drawwatch.h"

CDrawWatch::Key CDrawWatch::KeyOf(const Board& board, Side toMove)
{
    // Each square packs piece and cover into one byte: code 14 gives 28 face up and 29 face down.
    // The final byte is the side to move.
    Key key{};
    for (int row = 0; row < BoardRows; ++row)
        for (int col = 0; col < BoardCols; ++col) {
            const BoardCell& cell = board[row][col];
            // A lifted piece stands face up on its square.
            const int cover = cell.cover == FaceDown ? 1 : 0;
            key[static_cast<std::size_t>(row * BoardCols + col)] = static_cast<std::uint8_t>(cell.piece * 2 + cover);
        }
    key.back() = static_cast<std::uint8_t>(toMove);
    return key;
}

void CDrawWatch::Reset(const Board& board, Side toMove)
{
    m_entries.assign(1, Entry{KeyOf(board, toMove), 0});
}

DrawVerdict CDrawWatch::Record(const Board& board, Side toMove, bool progress, const DrawRules& rules)
{
    // QuietPlies reads the newest stored entry, so the count must be taken before the push.
    Entry entry{KeyOf(board, toMove), progress ? 0 : QuietPlies() + 1};
    m_entries.push_back(entry);
    if (rules.noProgressPlies > 0 && entry.quietPlies >= rules.noProgressPlies)
        return DrawVerdict::NoProgress;
    if (rules.repetition) {
        // Only positions since the last flip or capture can come again.
        int seen = 0;
        // The quiet count reaches back to the entry of the last flip or capture, or the start.
        // With 10 entries and 4 quiet plies the scan covers indices 5 to 9.
        const std::size_t first = m_entries.size() - 1 - static_cast<std::size_t>(entry.quietPlies);
        for (std::size_t i = first; i < m_entries.size(); ++i)
            seen += m_entries[i].key == entry.key;
        // The new entry counts itself, so two earlier matches suffice.
        if (seen >= 3)
            return DrawVerdict::Repetition;
    }
    return DrawVerdict::None;
}

void CDrawWatch::TakeBack(int count)
{
    // The starting entry is never removed, which keeps QuietPlies valid.
    while (count-- > 0 && m_entries.size() > 1)
        m_entries.pop_back();
}

int CDrawWatch::PliesLeft(const DrawRules& rules) const
{
    if (rules.noProgressPlies <= 0)
        return -1;
    return rules.noProgressPlies - QuietPlies();
}

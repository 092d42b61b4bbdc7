/*
 * Holds combinations by pointer and deletes them when they are cleared or filtered out; m_last
 * stays the index of the vector's last element.
 */
#include "rules/comblist.h"

void CCombList::Append(CLList* list)
{
    ++m_last;
    if (static_cast<std::size_t>(m_last) < m_items.size())
        m_items[static_cast<std::size_t>(m_last)] = list;
    else
        m_items.push_back(list);
}

void CCombList::Clear()
{
    for (std::int64_t i = 0; i <= m_last; ++i)
        delete m_items[static_cast<std::size_t>(i)];
    m_items.clear();
    m_last = -1;
}

void CCombList::Filter(int size)
{
    if (size < 4 || size > 6)
        return;
    const int limit = size - 2;
    std::int64_t i = 0;
    while (i <= m_last) {
        CLList* c = m_items[static_cast<std::size_t>(i)];
        const int black = c->CountOf(7) + c->CountOf(6);
        const int white = c->CountOf(14) + c->CountOf(13);
        if (black >= limit || white >= limit) {
            delete c;
            // The last combination fills the gap and i stays put, so the moved one is tested next;
            // survivors may change order.
            m_items[static_cast<std::size_t>(i)] = m_items[static_cast<std::size_t>(m_last)];
            --m_last;
            m_items.pop_back();
        } else {
            ++i;
        }
    }
}

#pragma once
// CCombList: the candidate combinations of the chariot trap, each a CLList
// of four piece codes owned by this list. The owner calls Clear before the
// list goes away. The list grows as needed, so every admissible combination
// is kept in enumeration order (the fixed capacity of 1000 is only the
// initial reservation).

#include "rules/llist.h"

#include <cstdint>
#include <vector>

class CCombList {
public:
    static constexpr int Capacity = 1000;

    CCombList() { m_items.reserve(Capacity); }
    virtual ~CCombList() = default;
    CCombList(const CCombList&) = delete;
    CCombList& operator=(const CCombList&) = delete;

    std::int64_t Count() const { return m_last + 1; }
    void Append(CLList* list);
    void Clear();
    // Removes combinations with too many Pawns and Canons of one side.
    void Filter(int size);

    CLList* At(std::int64_t i) const { return m_items[static_cast<std::size_t>(i)]; }

    std::vector<CLList*> m_items;
    std::int64_t m_last = -1;
};

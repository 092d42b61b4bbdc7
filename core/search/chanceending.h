#pragma once
// CEndingTables: solved endings for the chance engine. When every piece is
// face up and few remain, the material is solved by retrograde analysis
// under the engine's rule set and draw rule, and cached per material.
//
// Each position stores its result for the side to move and its distance to
// conversion: the plies to the next capture or the end, the winner hurrying
// and the loser stalling. A win counts only if the conversion comes before
// the no-progress count reaches its limit, so a position is won at count c
// when c + distance <= limit. Captures lead to the smaller material, solved
// first; a side with nothing left, or with no move, has lost (as in the
// search). Repetition is not in the tables: the search checks it first.

#include "search/chanceboard.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace chance {

struct EndingValue {
    int result = 0;      // +1 won for the side to move, 0 drawn, -1 lost
    int distance = 0;    // plies to the conversion (won or lost)
    int plies = 0;       // plies to the end along the table's play (won or lost)
};

class CEndingTables {
public:
    // A table of five pieces takes 32^5 * 2 entries: too large and slow (see README).
    static constexpr int MaxPieces = 4;

    CEndingTables();
    ~CEndingTables();

    // Every piece face up, both sides on the board, at most maxPieces of them.
    static bool Applies(const CChanceBoard& b, int maxPieces = MaxPieces);

    // Solves the material of b (and the smaller ones it leads to) unless
    // cached; drops tables that b's material can no longer reach. When the
    // tables still to build hold more than maxEntries positions, solves
    // what fits of the smaller materials captures lead to, within
    // maxEntries in all, so that later calls go on from there. A build that finds
    // expired() true gives up and keeps nothing of the table it was on, so
    // that a move's clock bounds it. True when b's material is ready.
    bool Prepare(const CChanceBoard& b, const CChanceRules& rules, int drawPlies,
                 std::size_t maxEntries = SIZE_MAX, int maxPieces = MaxPieces,
                 const std::function<bool()>& expired = {});
    // The value of b, counting its no-progress count; false when its
    // material is not in the cache.
    bool Probe(const CChanceBoard& b, const CChanceRules& rules, int drawPlies, EndingValue& out) const;

    // Drops the tables; the measured build speed stays, as the machine does.
    void Clear();
    // The time a build has taken per position, measured over the builds so far.
    double NsPerEntry() const;
    std::size_t Bytes() const;
    std::size_t Count() const { return m_tables.size(); }

private:
    struct Table;
    using Key = std::uint64_t;
    static Key KeyOf(const std::vector<int>& codes, const CChanceRules& rules, int drawPlies);
    // Null when expired() stopped it.
    const Table* Build(const std::vector<int>& codes, const CChanceRules& rules, int drawPlies,
                       const std::function<bool()>& expired);
    std::size_t Cost(const std::vector<int>& codes, const CChanceRules& rules, int drawPlies) const;
    // Builds codes' table when what it still needs fits in left (taken
    // from it), else what fits of the smaller ones; gaveUp when expired()
    // stopped a build. True when codes' table is ready.
    bool BuildWithin(const std::vector<int>& codes, const CChanceRules& rules, int drawPlies, std::size_t& left,
                     bool& gaveUp, const std::function<bool()>& expired);
    const Table* Find(const std::vector<int>& codes, const CChanceRules& rules, int drawPlies) const;

    std::map<Key, std::unique_ptr<Table>> m_tables;
    std::int64_t m_builtEntries = 0;
    std::int64_t m_buildNs = 0;
};

}  // namespace chance

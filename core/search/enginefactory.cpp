/*
 * Two tables drive this code: one ties a command-line name to a maker function and a runtime type,
 * the other lists names in settings order. Creation by index first turns the index into a name and
 * then looks that name up in the first table, so a name must be spelled alike in both. Lookups are
 * linear and exact, and a miss gives a null pointer, an empty name or -1.
 */
#include "search/enginefactory.h"

#include "search/ab_hh_ttengine.h"
#include "search/ab_hhengine.h"
#include "search/ab_ttengine.h"
#include "search/absearchengine.h"
#include "search/aspirationsearch.h"
#include "search/fabsearchengine.h"
#include "search/negamaxsearchengine.h"

#include <array>
#include <typeinfo>

namespace {

template <typename Engine>
CSearchEngine* Make()
{
    return new Engine;
}

// Every kind once: its command-line name, its maker and its type.
struct EngineKind {
    std::string_view name;
    CSearchEngine* (*make)();
    const std::type_info& type;
};

constexpr EngineKind Kinds[] = {
    {"minimax", Make<CNegaMaxSearchEngine>, typeid(CNegaMaxSearchEngine)},
    {"alphabeta", Make<CABSearchEngine>, typeid(CABSearchEngine)},
    {"failsoft", Make<CFABSearchEngine>, typeid(CFABSearchEngine)},
    {"aspiration", Make<CAspirationSearch>, typeid(CAspirationSearch)},
    {"history", Make<CAB_HHEngine>, typeid(CAB_HHEngine)},
    {"hash", Make<CAB_TTEngine>, typeid(CAB_TTEngine)},
    {"combined", Make<CAB_HH_TTEngine>, typeid(CAB_HH_TTEngine)},
};

constexpr std::size_t FixedDepthKinds = std::size(Kinds);

// The names of Kinds in order, then the chance engine's, for AllEngineNames().
constexpr auto Names = [] {
    // One slot more than Kinds, so that EngineNames() can hand out a prefix of this same static
    // array.
    std::array<std::string_view, FixedDepthKinds + 1> names{};
    for (std::size_t i = 0; i < FixedDepthKinds; ++i)
        names[i] = Kinds[i].name;
    names[FixedDepthKinds] = "chance";
    return names;
}();

// The settings table's order.
constexpr std::array<std::string_view, 7> IndexNames = {
    "minimax", "alphabeta", "history", "aspiration", "hash", "combined", "chance",
};

}  // namespace

CSearchEngine* CreateEngineByIndex(int index)
{
    // Index 2 gives "history" and so a CAB_HHEngine; index 6 gives "chance", which no row of Kinds
    // carries, so the loop runs out.
    const std::string_view name = EngineNameOfIndex(index);
    for (const EngineKind& kind : Kinds)
        if (!name.empty() && kind.name == name)
            return kind.make();
    return nullptr;
}

std::unique_ptr<CSearchEngine> CreateEngineByName(std::string_view name)
{
    for (const EngineKind& kind : Kinds)
        if (kind.name == name)
            return std::unique_ptr<CSearchEngine>(kind.make());
    return nullptr;
}

std::span<const std::string_view> EngineNames()
{
    return std::span<const std::string_view>(Names).first(FixedDepthKinds);
}

std::span<const std::string_view> AllEngineNames()
{
    return Names;
}

std::string_view EngineNameOf(const CSearchEngine& engine)
{
    // typeid on a polymorphic reference gives the dynamic type, and the match is exact: an engine
    // derived from a listed class is not taken for its base.
    for (const EngineKind& kind : Kinds)
        if (typeid(engine) == kind.type)
            return kind.name;
    return "";
}

std::string_view EngineNameOfIndex(int index)
{
    // The sign test comes first, so the cast never sees a negative index.
    return index >= 0 && index < static_cast<int>(IndexNames.size()) ? IndexNames[static_cast<std::size_t>(index)]
                                                                      : std::string_view{};
}

// "failsoft" has a row in Kinds but no settings index, so it gives -1.
int EngineIndexOfName(std::string_view name)
{
    for (std::size_t i = 0; i < IndexNames.size(); ++i)
        if (IndexNames[i] == name)
            return static_cast<int>(i);
    return -1;
}

#include "enginefactory.h"

#include "ab_hh_ttengine.h"
#include "ab_hhengine.h"
#include "ab_ttengine.h"
#include "absearchengine.h"
#include "aspirationsearch.h"
#include "fabsearchengine.h"
#include "negamaxsearchengine.h"

#include <array>
#include <typeinfo>

namespace {

constexpr std::array<std::string_view, 7> Names = {
    "minimax", "alphabeta", "failsoft", "aspiration", "history", "hash", "combined",
};

// The settings table's order.
constexpr std::array<std::string_view, 6> IndexNames = {
    "minimax", "alphabeta", "history", "aspiration", "hash", "combined",
};

}  // namespace

CSearchEngine* CreateEngineByIndex(int index)
{
    switch (index) {
    case 0: return new CNegaMaxSearchEngine;
    case 1: return new CABSearchEngine;
    case 2: return new CAB_HHEngine;
    case 3: return new CAspirationSearch;
    case 4: return new CAB_TTEngine;
    case 5: return new CAB_HH_TTEngine;
    default: return nullptr;
    }
}

std::unique_ptr<CSearchEngine> CreateEngineByName(std::string_view name)
{
    if (name == "minimax") return std::make_unique<CNegaMaxSearchEngine>();
    if (name == "alphabeta") return std::make_unique<CABSearchEngine>();
    if (name == "failsoft") return std::make_unique<CFABSearchEngine>();
    if (name == "aspiration") return std::make_unique<CAspirationSearch>();
    if (name == "history") return std::make_unique<CAB_HHEngine>();
    if (name == "hash") return std::make_unique<CAB_TTEngine>();
    if (name == "combined") return std::make_unique<CAB_HH_TTEngine>();
    return nullptr;
}

std::span<const std::string_view> EngineNames()
{
    return Names;
}

std::string_view EngineNameOf(const CSearchEngine& engine)
{
    const std::type_info& kind = typeid(engine);
    if (kind == typeid(CNegaMaxSearchEngine)) return "minimax";
    if (kind == typeid(CABSearchEngine)) return "alphabeta";
    if (kind == typeid(CFABSearchEngine)) return "failsoft";
    if (kind == typeid(CAspirationSearch)) return "aspiration";
    if (kind == typeid(CAB_HHEngine)) return "history";
    if (kind == typeid(CAB_TTEngine)) return "hash";
    if (kind == typeid(CAB_HH_TTEngine)) return "combined";
    return "";
}

std::string_view EngineNameOfIndex(int index)
{
    return index >= 0 && index < static_cast<int>(IndexNames.size()) ? IndexNames[static_cast<std::size_t>(index)]
                                                                      : std::string_view{};
}

int EngineIndexOfName(std::string_view name)
{
    for (std::size_t i = 0; i < IndexNames.size(); ++i)
        if (IndexNames[i] == name)
            return static_cast<int>(i);
    return -1;
}

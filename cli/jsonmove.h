#pragma once
// A move record as the command line prints it.

#include "rules/types.h"

#include <nlohmann/json.hpp>

inline nlohmann::json MoveJson(const MoveRecord& m)
{
    return {{"piece", m.piece},
            {"from", {m.fromCol, m.fromRow}},
            {"to", {m.toCol, m.toRow}},
            {"value", m.value}};
}

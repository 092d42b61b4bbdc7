#pragma once
// Engine creation for the settings table (index 0..6) and for command-line
// names. The caller owns what it gets, through the CSearchEngine view, and
// still has to give it the generator and the evaluator.

#include "search/searchengine.h"

#include <memory>
#include <span>
#include <string_view>

// 0 minimax, 1 alpha-beta, 2 history, 3 aspiration, 4 hash, 5 combined;
// nullptr for any other index (6, the chance engine, is no CSearchEngine:
// its thinker makes it).
CSearchEngine* CreateEngineByIndex(int index);

// One of EngineNames(); nullptr for any other name.
std::unique_ptr<CSearchEngine> CreateEngineByName(std::string_view name);

// The seven fixed-depth engines: "minimax", "alphabeta", "failsoft",
// "aspiration", "history", "hash", "combined".
std::span<const std::string_view> EngineNames();
// Those and the chance engine, "chance".
std::span<const std::string_view> AllEngineNames();

// The name of engine's own kind, "" for a kind not in EngineNames().
std::string_view EngineNameOf(const CSearchEngine& engine);

// The name of the settings table's index, "" outside 0..6; the index of a
// name, -1 for a kind the table does not hold.
std::string_view EngineNameOfIndex(int index);
int EngineIndexOfName(std::string_view name);

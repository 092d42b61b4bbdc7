#pragma once
// Why a move is against the rules, in the words of the rule it breaks: the
// moving piece's way of moving, what it may take, or the target square.

#include "rules/ruleset.h"
#include "rules/types.h"

#include <string>

// The move of the visible piece on the origin to the destination; empty
// when the move is legal under these rules.
std::string RuleFaultOfMove(const Board& board, int fromCol, int fromRow, int toCol, int toRow, RuleSet rules);

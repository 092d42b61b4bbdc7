/*
 * Turns a saved game record into one line of JSON: its legal moves, its static value, an engine's
 * best moves or its flip candidates. Each Run function loads the record into a LoadedPosition and
 * asks the generator, the evaluator or an engine about it. Engines made by BoundEngine work on the
 * position and evaluator inside that object, so it has to outlive them. The parsing and checking
 * helpers, which the benchmark and main also use, throw before a result is printed.
 */
#include "analysiscommands.h"

#include "jsonmove.h"

#include "eval/evaluate.h"
#include "records/gamerecord.h"
#include "rules/movegenerator.h"
#include "search/chanceengine.h"
#include "search/enginefactory.h"
#include "search/searchengine.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <iostream>

using nlohmann::json;

namespace {

// A position read from a record, with the rules objects it needs: the
// lists rebuilt from the board, an empty stack, the human as the engine's
// opponent.
struct LoadedPosition {
    GameRecord record;
    CPosition position;
    CMoveGenerator generator;
    CEvaluate evaluator;
    Side HumanSide() const { return record.HumanSide(); }
};

// The object lives on the heap, so the addresses that BoundEngine hands to an engine stay the same
// when the owning pointer is returned or moved.
std::unique_ptr<LoadedPosition> Load(const std::string& file, RuleSet rules)
{
    auto pos = std::make_unique<LoadedPosition>();
    std::string error;
    if (!ReadGameRecord(file, pos->record, error))
        throw CCliError(file + ": " + error);
    // The piece lists are derived from the board, so this has to follow a successful read.
    RebuildPieceListsFrom(pos->record.board, pos->position);
    pos->generator.SetRules(rules);
    pos->evaluator.SetRules(rules);
    return pos;
}

// The engine receives pointers into pos. Callers declare pos before the engine, so that the engine
// is destroyed first.
std::unique_ptr<CSearchEngine> BoundEngine(const std::string& name, LoadedPosition& pos)
{
    auto engine = MakeEngine(name);
    engine->SetPosition(&pos.position);
    engine->SetEvaluator(&pos.evaluator);
    // The rules are read back from the evaluator, so engine and evaluator cannot be set to
    // different ones.
    engine->SetRules(pos.evaluator.Rules());
    engine->SetOppSide(pos.HumanSide());
    return engine;
}

void Print(const json& j)
{
    std::cout << j.dump() << '\n';
}

} // namespace

// The match is exact and case-sensitive: "Black" throws.
int ParseSide(const std::string& text)
{
    if (text == "black")
        return Black;
    if (text == "white")
        return White;
    throw CCliError("side must be black or white, not '" + text + "'");
}

// Both ends are allowed: 1 and 14 pass, 0 and 15 throw.
void CheckDepth(int depth)
{
    if (depth < 1 || depth > 14)
        throw CCliError("depth must be 1..14, not " + std::to_string(depth));
}

RuleSet ParseRules(const std::string& text)
{
    // The condition tests whether a value is present, not the value itself, so a rule set equal to
    // zero would still be accepted.
    if (const std::optional<RuleSet> rules = ParseRuleSet(text))
        return *rules;
    throw CCliError("rules must be duvora or tcga, not '" + text + "'");
}

std::unique_ptr<CSearchEngine> MakeEngine(const std::string& name)
{
    // The factory gives null for an unknown name; turning that into an exception lets callers use
    // the result unchecked.
    auto engine = CreateEngineByName(name);
    if (!engine)
        throw CCliError("unknown engine '" + name + "'");
    return engine;
}

std::unique_ptr<CSearchEngine> MakeFixedDepthEngine(const std::string& name)
{
    if (name == "chance")
        throw CCliError("engine '" + name + "' chooses its own flips and time; it plays in `search` and `bench` only");
    return MakeEngine(name);
}

int RunMoves(const std::string& file, const std::optional<std::string>& side, RuleSet rules)
{
    auto pos = Load(file, rules);
    // This relies on the two sides being the numbers 0 and 1, so that 1 - side is the other one.
    const Side engineSide = 1 - pos->HumanSide();
    const Side mover = side ? ParseSide(*side) : engineSide;
    // At ply 1 of a one-ply search the generator lists the moves of the side
    // other than its opponent argument.
    const int n = pos->generator.Generate(pos->record.board, 1, 1, 1 - mover);
    // An explicit array makes a side without moves print [] instead of null.
    json moves = json::array();
    for (int i = 0; i < n; ++i) {
        const MoveRecord& m = pos->generator.m_moves[1][i];
        moves.push_back({m.piece, m.fromCol, m.fromRow, m.toCol, m.toRow});
    }
    Print({{"moves", moves}});
    return 0;
}

int RunEval(const std::string& file, const std::string& toMove, RuleSet rules)
{
    auto pos = Load(file, rules);
    const Side mover = ParseSide(toMove);
    const Side opp = pos->HumanSide();
    // The value is 1 when the human is to move and 0 when the computer is, since opp is the human
    // side.
    const int oddPly = mover == opp ? 1 : 0;
    Print({{"value", pos->evaluator.Evaluate(pos->record.board, oddPly, opp)}});
    return 0;
}

int RunSearch(const std::string& file, const std::string& engineName, int depth, bool second, RuleSet rules)
{
    CheckDepth(depth);
    auto pos = Load(file, rules);
    // These stand outside the branches because each engine dies with its own branch; its moves are
    // copied out first.
    MoveRecord best, found;
    if (engineName == "chance") {
        CChanceEngine engine;
        engine.SetRules(pos->evaluator.Rules());
        engine.SetOppSide(pos->HumanSide());
        engine.m_rootDepth = depth;
        engine.SearchBestMove(pos->record.board, second);
        best = engine.m_bestMove;
        found = engine.m_secondMove;
    } else {
        auto engine = BoundEngine(engineName, *pos);
        engine->m_fullDepth = depth;
        engine->m_rootDepth = depth;
        engine->SearchBestMove(pos->record.board, second);
        best = engine->m_bestMove;
        found = engine->m_secondMove;
    }
    Print({{"best", MoveJson(best)}, {"second", MoveJson(found)}, {"evals", pos->evaluator.GetEvalCount()}});
    return 0;
}

int RunFlips(const std::string& file, const std::string& engineName, int level, RuleSet rules)
{
    if (level < 0 || level > 2)
        throw CCliError("level must be 0, 1 or 2, not " + std::to_string(level));
    // Called only for its check, before the file is read: BoundEngine uses MakeEngine, which has
    // no rule of its own against "chance".
    MakeFixedDepthEngine(engineName);
    auto pos = Load(file, rules);
    auto engine = BoundEngine(engineName, *pos);
    // This fills m_flips, which the Print call below reads, so the engine must live until then.
    engine->PrepareFlips(pos->record.board, pos->HumanSide(), level);
    auto list = [](const FlipCandidate* flips, int count) {
        // Each flip becomes [col, row, value]; a count of zero gives [].
        json out = json::array();
        for (int i = 0; i < count; ++i)
            out.push_back({flips[i].col, flips[i].row, flips[i].value});
        return out;
    };
    Print({{"safe", list(engine->m_flips.m_safeFlips, engine->m_flips.m_safeCount)},
           {"dangerous", list(engine->m_flips.m_dangerousFlips, engine->m_flips.m_dangerousCount)}});
    return 0;
}

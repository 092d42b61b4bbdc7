// The player's hint with the seven engines: passes on engines of its own.
#include "play/searchthinker.h"

#include "records/gamerecord.h"

#include "search/enginefactory.h"

#include <algorithm>

// Answers a hint request by searching with throwaway engines, so the game's own engine, lists and
// evaluator stay as they were. Suggest picks the passes, shallow to deep; HintPass runs one, first
// for a move and, when that gives none or a flip, again on a new engine for the flip square.
// EnterHint builds and registers each engine, and LeaveHint must withdraw it before its objects
// are destroyed.
struct CSearchThinker::HintObjects {
    std::unique_ptr<CSearchEngine> engine;
    CPosition position;
    CEvaluate evaluator;
};

std::unique_ptr<CSearchThinker::HintObjects> CSearchThinker::EnterHint(
    const std::function<std::unique_ptr<CSearchEngine>()>& make, const Board& board)
{
    auto objects = std::make_unique<HintObjects>();
    objects->engine = make();
    RebuildPieceListsFrom(board, objects->position);
    objects->engine->SetPosition(&objects->position);
    objects->engine->SetEvaluator(&objects->evaluator);
    objects->engine->SetRules(m_setup.rules);
    objects->evaluator.SetRules(m_setup.rules);
    std::lock_guard lock(m_mutex);
    // The flag is read and the engine registered under one lock, so a stop that is already set
    // ends the hint here, before its search starts.
    if (m_stopped.load())
        return nullptr;
    m_hintEngine = objects->engine.get();
    return objects;
}

void CSearchThinker::LeaveHint()
{
    std::lock_guard lock(m_mutex);
    m_hintEngine = nullptr;
}

bool CSearchThinker::HintPass(const GameTurn& turn, const std::function<std::unique_ptr<CSearchEngine>()>& make,
    int pass, int baseDepth, int level, HintMark& mark)
{
    MoveRecord best;
    {
        const std::unique_ptr<HintObjects> objects = EnterHint(make, *turn.board);
        if (!objects)
            return false;
        CSearchEngine& engine = *objects->engine;
        engine.ApplyDepthRule(baseDepth);
        engine.SetOppSide(turn.humanSide);
        engine.m_rootDepth = engine.m_fullDepth;
        if (turn.hook)
            turn.hook(TurnPoint::HintSearch, pass, engine);
        // Searched on a copy, so the flip half below starts from a board this search has not
        // touched.
        Board board = *turn.board;
        engine.SearchBestMove(board, false);
        best = engine.m_bestMove;
        // Read while the engine still exists; it is destroyed with objects at the end of this
        // block, after LeaveHint has cleared the registered pointer.
        const bool stopped = engine.StopRequested();
        LeaveHint();
        if (stopped)
            return false;
    }   // the search engine goes before the flip chooser's comes
    if (best.value != NoMoveValue && best.piece != FlipMark) {
        mark.from = best.fromRow * BoardCols + best.fromCol;
        mark.to = best.toRow * BoardCols + best.toCol;
        mark.value = best.value;
        return true;
    }
    // A best flip, or no move with pieces face down: the flip chooser of
    // another fresh engine places it.
    const std::unique_ptr<HintObjects> objects = EnterHint(make, *turn.board);
    if (!objects)
        return false;
    CSearchEngine& engine = *objects->engine;
    if (turn.hook)
        turn.hook(TurnPoint::HintFlips, pass, engine);
    engine.PrepareFlips(*turn.board, turn.humanSide, level);
    const bool stopped = engine.StopRequested();
    LeaveHint();
    if (stopped)
        return false;
    const CFlipChooser& flips = engine.m_flips;
    const FlipCandidate* c = CFlipChooser::Pick(flips.m_safeFlips, flips.m_safeCount, turn.board);
    // A dangerous flip is suggested only when no safe candidate can be picked; mark.from keeps its
    // default for either.
    if (!c)
        c = CFlipChooser::Pick(flips.m_dangerousFlips, flips.m_dangerousCount, turn.board);
    if (c) {
        mark.to = c->row * BoardCols + c->col;
        mark.value = c->value;
    }
    return true;   // with nothing to flip either, no suggestion
}

HintOutcome CSearchThinker::Suggest(const GameTurn& turn, int engineIndex, int /*hashMiB*/)
{
    const std::string name(EngineNameOf(*m_engine));
    const std::function<std::unique_ptr<CSearchEngine>()> make = [&name, engineIndex] {
        if (!name.empty())
            return CreateEngineByName(name);
        return std::unique_ptr<CSearchEngine>(CreateEngineByIndex(std::clamp(engineIndex, 0, 5)));
    };
    HintOutcome found;
    // Under a limit the cheaper passes come first, each only once.
    const int base = turn.baseDepth;
    // Base 7 gives passes at 3, 5 and 7. Base 3 gives 1, 1 and 3, and the second is skipped below
    // as a repeat; base 1 gives 1 three times and only the last runs.
    const int depths[3] = {std::max(1, base - 4), std::max(1, base - 2), base};
    const int levels[3] = {0, std::max(0, turn.difficulty - 1), turn.difficulty};
    const int first = turn.timeLimit == 0 ? 2 : 0;
    for (int i = first; i < 3; ++i) {
        if (i < 2 && (depths[i] >= base || (i == 1 && depths[1] == depths[0])))
            continue;
        HintMark mark;
        // Hooks see the passes as 1, 2 and 0, the full one being 0. A stopped pass leaves
        // found.mark at the last finished one; if none finished, shownBaseDepth stays 0.
        if (!HintPass(turn, make, i == 2 ? 0 : i + 1, depths[i], levels[i], mark)) {
            found.cut = true;
            break;
        }
        found.mark = mark;
        found.shownBaseDepth = depths[i];
    }
    return found;
}

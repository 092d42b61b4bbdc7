// The seven engines' turn on a public position.
#include "searchthinker.h"

#include "computerturn.h"

#include "../search/enginefactory.h"

#include <algorithm>
#include <chrono>

namespace {

// Plays one turn with a searching engine on a position that holds public knowledge only. Think
// rebuilds a board and piece lists from the position, runs one or more passes through RunPass, and
// lets Choose turn the last usable pass into an action. The engine, position and evaluator are
// members, and the engine works through pointers to the other two, so a replaced engine must be
// connected again. Stop may come from another thread. It leaves a lasting flag that ends the
// passes until ClearStop, and Think still answers with a legal action when there is one.
std::uint32_t TickMs()
{
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    // The cut to 32 bits wraps after about 49.7 days. Unsigned subtraction of two ticks still
    // gives the right elapsed time across one wrap.
    return static_cast<std::uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}

// The deepest base depth a pass goes to (the game's own limit).
constexpr int MaxBaseDepth = 10;

ProtocolAction MoveAction(const MoveRecord& m)
{
    return ProtocolAction{false, m.fromCol, m.fromRow, m.toCol, m.toRow};
}

// The square the flip chooser would take from a pass (the first of the
// highest values, safe flips before dangerous ones); empty when none.
std::string FlipText(const FallbackPass& pass)
{
    const auto best = [](const FlipCandidate* list, int count) -> const FlipCandidate* {
        const FlipCandidate* found = nullptr;
        for (int i = 0; i < count; ++i)
            if (!found || list[i].value > found->value)
                found = &list[i];
        return found;
    };
    const FlipCandidate* c = best(pass.safeFlips, pass.safeCount);
    if (!c)
        c = best(pass.dangerousFlips, pass.dangerousCount);
    return c ? ProtocolActionText(ProtocolAction{true, c->col, c->row, c->col, c->row}) : std::string();
}

}  // namespace

// The engine must not be null. It keeps pointers to m_position and m_evaluator, so these members
// have to stay at their addresses while it is in use. A seed of 0 asks for a random one.
CSearchThinker::CSearchThinker(std::unique_ptr<CSearchEngine> engine, const ThinkerSetup& setup)
    : m_engine(std::move(engine))
    , m_setup(setup)
    , m_random(setup.seed != 0 ? setup.seed : static_cast<std::uint32_t>(std::random_device{}()))
{
    m_engine->SetPosition(&m_position);
    m_engine->SetEvaluator(&m_evaluator);
    m_engine->SetRules(setup.rules);
    m_evaluator.SetRules(setup.rules);
}

void CSearchThinker::NewGame(std::uint32_t seed)
{
    // With seed 0 the generator simply runs on from where the last game left it.
    if (seed != 0)
        m_random.seed(seed);
    // A fresh engine of the same kind: empty table and history, no plan.
    if (std::unique_ptr<CSearchEngine> fresh = CreateEngineByName(EngineNameOf(*m_engine)))
        m_engine = std::move(fresh);
    // These calls also serve the case where no fresh engine could be made and the old one stays.
    // The plan is then cleared by hand, and setting the pointers again does no harm.
    m_engine->Plan().Clear();
    m_engine->SetPosition(&m_position);
    m_engine->SetEvaluator(&m_evaluator);
    m_engine->SetRules(m_setup.rules);
}

std::string CSearchThinker::Ignored() const
{
    return m_setup.hashMiB != 0 ? "Hash" : "";
}

// The lock keeps Think from withdrawing m_timed between the test and the call. m_stopped outlasts
// the engine's own stop flag, so a stop given before Think begins still counts.
void CSearchThinker::Stop()
{
    std::lock_guard lock(m_mutex);
    m_stopped.store(true);
    m_engine->RequestStop();
    if (m_timed)
        m_timed->Stop();
}

void CSearchThinker::ClearStop()
{
    std::lock_guard lock(m_mutex);
    m_stopped.store(false);
}

// Rebuilds the engine's view of the game: the start position with the pool placed on it, then the
// given moves replayed on board, ring and lists.
void CSearchThinker::SetUp(const ProtocolPosition& position, Board& board)
{
    board = PlacePool(position.start);
    // The lists have to exist before the replay, since a captured piece is taken out of them
    // below.
    m_position.RebuildPieceLists(board);
    // The quiet moves since the last flip or capture fill the take-back ring,
    // which the repetition rule reads.
    Side mover = position.start.toMove;
    for (const ProtocolAction& m : position.moves) {
        BoardCell& from = board[m.fromRow][m.fromCol];
        BoardCell& to = board[m.toRow][m.toCol];
        const PieceCode captured = to.piece;
        // The entry is pushed while both squares still hold their old pieces; from.piece is
        // cleared a few lines further down.
        m_position.m_stack.PushMove(MakeSquare(m.fromCol, m.fromRow), MakeSquare(m.toCol, m.toRow), from.piece,
            captured, mover);
        if (captured != 0)
            m_position.PieceCaptured(captured);
        to.piece = from.piece;
        to.cover = FaceUp;
        from.piece = 0;
        mover = 1 - mover;
    }
    m_position.SetBoard(board);
}

// Fills pass in two stages, the main search and then the flip candidates, with a stop check after
// each. After false the contents of pass may be incomplete and must not be played. fullDepth is
// set before the search starts, so it is valid even then.
bool CSearchThinker::RunPass(Board& board, Side humanSide, int baseDepth, FallbackPass& pass, int& fullDepth)
{
    CSearchEngine& engine = *m_engine;
    engine.ApplyDepthRule(baseDepth);
    fullDepth = engine.m_fullDepth;
    engine.SetOppSide(humanSide);
    engine.m_rootDepth = engine.m_fullDepth;
    engine.SearchBestMove(board, true);
    if (engine.StopRequested())
        return false;
    pass.baseDepth = baseDepth;
    pass.best = engine.m_bestMove;
    pass.second = engine.m_secondMove;
    pass.evalsAfterSearch = m_evaluator.GetEvalCount();
    engine.PrepareFlips(board, humanSide, m_setup.level);
    if (engine.StopRequested())
        return false;
    pass.evals = m_evaluator.GetEvalCount();
    // The piece lists are kept with the pass because a later, stopped search can disturb them.
    // Think puts them back before choosing.
    pass.blackDown = m_position.m_blackDown;
    pass.whiteDown = m_position.m_whiteDown;
    pass.blackUp = m_position.m_blackUp;
    pass.whiteUp = m_position.m_whiteUp;
    pass.safeCount = engine.m_flips.m_safeCount;
    pass.dangerousCount = engine.m_flips.m_dangerousCount;
    // The whole arrays are copied; the two counts above say how many entries at the front are
    // meant.
    std::copy(std::begin(engine.m_flips.m_safeFlips), std::end(engine.m_flips.m_safeFlips), pass.safeFlips);
    std::copy(std::begin(engine.m_flips.m_dangerousFlips), std::end(engine.m_flips.m_dangerousFlips),
        pass.dangerousFlips);
    return true;
}

// Turns a finished pass into an action without changing board. One random number is drawn on each
// call, even when no choice depends on it, so the sequence for a given seed depends on how many
// turns were chosen.
ThinkResult CSearchThinker::Choose(const Board& board, Side side, const FallbackPass& pass, CSearchEngine& flipper)
{
    ThinkResult result;
    result.value = pass.best.value;
    // The mask clears the top bit so that the cast cannot give a negative number, and r lies in
    // 0..99. A draw of 0xFFFFFFFF becomes 2147483647 and gives 47.
    const int r = static_cast<int>(m_random() & 0x7FFFFFFF) % 100;

    // Loads the pass's candidates back into the flipper, which may hold those of another pass by
    // now. The flip is made on a scratch board, and the square chosen is then read from the top of
    // the ring. False means that the list asked for gave no flip.
    const auto flip = [&](bool safe) {
        flipper.m_flips.m_safeCount = pass.safeCount;
        flipper.m_flips.m_dangerousCount = pass.dangerousCount;
        std::copy(std::begin(pass.safeFlips), std::end(pass.safeFlips), flipper.m_flips.m_safeFlips);
        std::copy(std::begin(pass.dangerousFlips), std::end(pass.dangerousFlips), flipper.m_flips.m_dangerousFlips);
        flipper.SetOppSide(1 - side);
        Board scratch = board;
        if (!(safe ? flipper.TakeSafeFlip(scratch) : flipper.TakeDangerousFlip(scratch)))
            return false;
        const StackEntry& taken = m_position.m_stack.Last();
        result.none = false;
        result.action = ProtocolAction{true, taken.fromCol, taken.fromRow, taken.fromCol, taken.fromRow};
        return true;
    };

    const MoveRecord best = pass.best;
    // No move was found, so a flip is the remaining choice, from the safe list first and the
    // dangerous one second. With nothing face down, or no candidate taken, the result stays empty
    // and Think falls back on the first legal action.
    if (best.value == NoMoveValue) {
        if (m_position.FaceDownCount() > 0 && !flip(true))
            flip(false);
        return result;
    }
    const bool takeSecond = ChoosesSecondMove(best, pass.second, m_position.m_stack, m_engine->Plan().Holds(), r);
    MoveRecord move = takeSecond ? pass.second : best;
    // A second-best record that does not fit the board is never played.
    if (takeSecond && move.piece != FlipMark
        && (move.fromCol >= BoardCols || move.toCol >= BoardCols || move.fromRow >= BoardRows
            || move.toRow >= BoardRows || board[move.fromRow][move.fromCol].piece == 0
            || !CMoveGenerator::IsLegal(board, move.fromCol, move.fromRow, move.toCol, move.toRow, false,
                m_setup.rules))) {
        move = best;
    }
    result.value = move.value;
    if (move.piece == FlipMark) {
        if (!flip(true))
            flip(false);
        return result;
    }
    // The plan refers to a piece by its square, so it has to be told when this move carries that
    // piece elsewhere.
    if (m_engine->Plan().Holds())
        m_engine->Plan().FollowPiece(move.fromCol, move.fromRow, move.toCol, move.toRow);
    result.none = false;
    result.action = MoveAction(move);
    return result;
}

ThinkResult CSearchThinker::Think(const ProtocolPosition& position, const ThinkLimits& limits,
    const std::function<void(const ThinkInfo&)>& info)
{
    // Taken before the position is set up, so that the setup counts against the thinking time too.
    const std::uint32_t t0 = TickMs();
    Board board;
    SetUp(position, board);
    const PublicPosition& now = position.current;
    if (!HasLegalAction(m_setup.rules, now))
        return ThinkResult{};
    {
        // A cut by the last turn's limit is cleared; a stop that came before
        // this turn began is kept.
        std::lock_guard lock(m_mutex);
        if (!m_stopped.load())
            m_engine->ClearStop();
    }
    // Before the first flip a flip is all there is; either side searches it.
    const Side side = now.undecided ? White : now.toMove;
    const Side humanSide = 1 - side;
    // An explicit depth wins over the level's own, and both are held to 1..MaxBaseDepth: a request
    // for 14 becomes 10.
    const int base = std::clamp(limits.baseDepth > 0 ? limits.baseDepth : BaseDepthOfLevel(m_setup.level), 1,
        MaxBaseDepth);

    FallbackPass played;
    bool found = false;
    int depth = 0;
    // Reports a finished pass to the caller, if it wants reports. Without a move the score is
    // given as 0, so that the NoMoveValue marker does not appear as a real score.
    const auto report = [&](const FallbackPass& pass, int fullDepth) {
        if (!info)
            return;
        ThinkInfo line;
        line.depth = fullDepth;
        line.score = pass.best.value == NoMoveValue ? 0 : pass.best.value;
        line.nodes = pass.evalsAfterSearch + pass.evals;
        line.ms = static_cast<long long>(TickMs() - t0);
        const bool flips = pass.best.piece == FlipMark || pass.best.value == NoMoveValue;
        line.pv = flips ? FlipText(pass) : ProtocolActionText(MoveAction(pass.best));
        info(line);
    };

    if (limits.nodes > 0 || limits.infinite) {
        long long spent = 0;
        // Without an explicit depth these passes may rise to MaxBaseDepth, beyond the depth of the
        // level.
        const int top = limits.baseDepth > 0 ? base : MaxBaseDepth;
        for (int b = 1; b <= top && !m_stopped.load(); ++b) {
            // A new pass for each depth, so that a search cut halfway leaves the last finished one
            // in played untouched.
            FallbackPass pass;
            int passDepth = 0;
            if (!RunPass(board, humanSide, b, pass, passDepth))
                break;
            played = pass;
            found = true;
            depth = passDepth;
            report(pass, depth);
            spent += pass.evalsAfterSearch + pass.evals;
            // The budget is checked between passes, so it can be overrun. With a limit of 1000 and
            // passes costing 400 and 900, the second still finishes and the total is 1300.
            if (limits.nodes > 0 && spent >= limits.nodes)
                break;
        }
    } else if (limits.moveTimeMs > 0) {
        TimedTurnSetup setup;
        // The timed turn gets a pointer to the local board. It is declared in this inner block and
        // so is destroyed before the board.
        setup.board = &board;
        setup.humanSide = humanSide;
        setup.difficulty = m_setup.level;
        setup.baseDepth = base;
        setup.limitMs = static_cast<unsigned>(limits.moveTimeMs);
        setup.t0 = t0;
        setup.tick = TickMs;
        std::unique_ptr<CTimedTurn> timed = CTimedTurn::Begin(*m_engine, m_position, setup);
        {
            std::lock_guard lock(m_mutex);
            m_timed = timed.get();
        }
        // Covers a Stop that came before m_timed was set: it reached the engine but could not
        // reach the timed turn. Begin may give null, hence the tests.
        if (m_stopped.load() && timed)
            timed->Stop();
        found = RunPass(board, humanSide, base, played, depth);
        // Cut by the limit, or stopped from outside before the exact pass
        // finished: the deepest finished fallback pass.
        if (timed && (timed->ExactDone() || !found)) {
            if (const FallbackPass* pass = timed->TakeDeepest()) {
                played = *pass;
                found = true;
                // Shifts the reported depth by the difference in base depth. If base 6 gave a full
                // depth of 8 and the pass taken has base 4, the depth becomes 8 + 4 - 6 = 6.
                depth += pass->baseDepth - base;
            }
        }
        {
            // Withdrawn under the lock before timed is destroyed at the end of this block, so that
            // Stop cannot call a dead object.
            std::lock_guard lock(m_mutex);
            m_timed = nullptr;
        }
        if (found)
            report(played, depth);
    } else {
        found = RunPass(board, humanSide, base, played, depth);
        if (found)
            report(played, depth);
    }
    ThinkResult result;
    if (found) {
        // A stopped search leaves the piece lists in no particular order;
        // the flip is taken on the lists of the pass played, as the game's
        // cut turn does.
        CTimedTurn::CopyListsTo(played, m_position);
        result = Choose(board, side, played, *m_engine);
    }
    if (result.none) {
        // Stopped before any pass finished: the first legal action, so that
        // a stop never leaves a player without an answer.
        for (int row = 0; row < BoardRows && result.none; ++row)
            for (int col = 0; col < BoardCols && result.none; ++col)
                for (int to = 0; to <= BoardRows * BoardCols && result.none; ++to) {
                    // For each square the values of to below BoardRows * BoardCols are the target
                    // squares, row by row, and the one extra value stands for a flip of the square
                    // itself.
                    const ProtocolAction a = to == BoardRows * BoardCols
                        ? ProtocolAction{true, col, row, col, row}
                        : ProtocolAction{false, col, row, to % BoardCols, to / BoardCols};
                    if (IsLegalAction(m_setup.rules, now, a)) {
                        result.none = false;
                        result.action = a;
                    }
                }
    }
    result.depth = depth;
    result.nodes = played.evalsAfterSearch + played.evals;
    return result;
}

// The seven engines' whole turn: the pass, the choice, the window's turn.
#include "play/searchthinker.h"

#include "rules/movegenerator.h"

#include <algorithm>

// Plays one whole turn: PlayTurn clears the last cut, RunTimed searches through SearchPass with a
// timed turn beside it under a limit, and Choose makes an action of the one pass that comes back.
// The exact search and the fallback both deliver a FallbackPass, so Choose works the same for
// either. These steps share the engine, the position lists and the evaluator, and Bind must run
// again whenever the lists or the evaluator are exchanged, as Attach does.
bool ChoosesSecondMove(const MoveRecord& best, const MoveRecord& second, const CStack& ring, bool trapActive, int r)
{
    const int d = best.value - second.value;
    if (ring.IsRepetition()) {
        // Repeating itself, the computer leaves the best move only for a
        // close second when the best would repeat the fourth-last action.
        const int isMove = best.piece == FlipMark ? 0 : 1;
        return d < 100
            && ring.DiffersFromFourthLast(MakeSquare(best.fromCol, best.fromRow), MakeSquare(best.toCol, best.toRow),
                   isMove) == 0;
    }
    // Ten added to the draw makes the second move less likely while the plan is active. At a gap
    // of 50 the draws 0..10 choose it, 11 in 100, but with the plan only a draw of 0 does; at a
    // gap of 90, 5 in 100 become none.
    if (trapActive)
        r += 10;
    if (d == 0)
        return r <= 50;
    if (d <= 10)
        return r <= 30;
    if (d <= 40)
        return r <= 20;
    if (d <= 80)
        return r <= 10;
    if (d <= 99)
        return r < 5;
    return false;
}

bool SearchPass(CSearchEngine& engine, const CEvaluate& evaluator, Board& board, Side humanSide, int baseDepth,
    int level, FallbackPass& pass, const std::function<void(bool flips)>& before)
{
    if (before)
        before(false);
    // The depth rule must run before m_fullDepth is read, since both the record and the root depth
    // are taken from it. With baseDepth 0 the depths set earlier stand.
    if (baseDepth > 0)
        engine.ApplyDepthRule(baseDepth);
    pass.baseDepth = baseDepth;
    pass.fullDepth = engine.m_fullDepth;
    engine.SetOppSide(humanSide);
    engine.m_rootDepth = engine.m_fullDepth;
    engine.SearchBestMove(board, true);
    pass.best = engine.m_bestMove;
    pass.second = engine.m_secondMove;
    pass.evals = pass.evalsAfterSearch = evaluator.GetEvalCount();
    if (engine.StopRequested())
        return false;
    if (before)
        before(true);
    engine.PrepareFlips(board, humanSide, level);
    pass.evals = evaluator.GetEvalCount();
    // Copied only after PrepareFlips, so the record holds the lists as both halves left them;
    // CopyListsTo can later put them into the game's position.
    const CPosition& lists = *engine.m_game;
    pass.blackDown = lists.m_blackDown;
    pass.whiteDown = lists.m_whiteDown;
    pass.blackUp = lists.m_blackUp;
    pass.whiteUp = lists.m_whiteUp;
    pass.safeCount = engine.m_flips.m_safeCount;
    pass.dangerousCount = engine.m_flips.m_dangerousCount;
    std::copy(std::begin(engine.m_flips.m_safeFlips), std::end(engine.m_flips.m_safeFlips), pass.safeFlips);
    std::copy(std::begin(engine.m_flips.m_dangerousFlips), std::end(engine.m_flips.m_dangerousFlips),
        pass.dangerousFlips);
    return !engine.StopRequested();
}

void CSearchThinker::Bind()
{
    m_engine->SetPosition(m_position);
    m_engine->SetEvaluator(m_evaluator);
    m_engine->SetRules(m_setup.rules);
}

void CSearchThinker::Attach(CPosition& position, CEvaluate& evaluator, RuleSet rules)
{
    m_position = &position;
    m_evaluator = &evaluator;
    m_setup.rules = rules;
    Bind();
}

void CSearchThinker::ClearCut()
{
    // A cut by the last turn's limit is cleared; a stop that came before
    // this turn began is kept.
    std::lock_guard lock(m_mutex);
    if (!m_stopped.load())
        m_engine->ClearStop();
}

std::unique_ptr<CTimedTurn> CSearchThinker::BeginTimed(const TimedTurnSetup& setup)
{
    std::unique_ptr<CTimedTurn> timed = CTimedTurn::Begin(*m_engine, *m_position, setup);
    {
        std::lock_guard lock(m_mutex);
        m_timed = timed.get();
    }
    // A stop that came before m_timed was set could not reach the timed turn through it, so the
    // flag is read again once the turn is registered. The pointer is tested because Begin's result
    // may be null.
    if (m_stopped.load() && timed)
        timed->Stop();
    return timed;
}

void CSearchThinker::EndTimed()
{
    std::lock_guard lock(m_mutex);
    m_timed = nullptr;
}

TurnAnswer CSearchThinker::Choose(const Board& board, const FallbackPass& pass, int draw)
{
    TurnAnswer a;
    a.best = a.chosen = pass.best;
    a.second = pass.second;
    a.evalsAfterSearch = pass.evalsAfterSearch;
    a.evals = pass.evals;
    a.value = pass.best.value;
    const int r = draw % 100;

    const auto flip = [&](bool safe) {
        const FlipCandidate* c = CFlipChooser::Pick(safe ? pass.safeFlips : pass.dangerousFlips,
            safe ? pass.safeCount : pass.dangerousCount, &board);
        if (!c)
            return false;
        a.play = safe ? TurnPlay::SafeFlip : TurnPlay::DangerousFlip;
        a.col = c->col;
        a.row = c->row;
        // With no move to search the flip's own expectation is its value.
        if (pass.best.value == NoMoveValue)
            a.value = c->value;
        return true;
    };

    const MoveRecord best = pass.best;
    // With no move, a safe flip is tried before a dangerous one; with nothing face down or no
    // candidate, a.play stays None.
    if (best.value == NoMoveValue) {
        if (m_position->FaceDownCount() > 0 && !flip(true))
            flip(false);
        return a;
    }
    const bool takeSecond = ChoosesSecondMove(best, pass.second, m_position->m_stack, m_engine->Plan().Holds(), r);
    a.secondChosen = takeSecond;
    MoveRecord move = takeSecond ? pass.second : best;
    // A second-best record that does not fit the board (left over from an
    // earlier search) is never played.
    if (takeSecond && move.piece != FlipMark
        && (move.fromCol >= BoardCols || move.toCol >= BoardCols || move.fromRow >= BoardRows
            || move.toRow >= BoardRows || board[move.fromRow][move.fromCol].piece == 0
            || !CMoveGenerator::IsLegal(board, move.fromCol, move.fromRow, move.toCol, move.toRow, false,
                m_engine->Rules()))) {
        move = best;
    }
    a.chosen = move;
    a.value = move.value;
    if (move.piece == FlipMark) {
        a.value = best.value;
        if (!flip(true))
            flip(false);
        return a;
    }
    // Flips have returned by now. The plan is moved on before its squares are copied, so a.trap
    // shows where it stands after this move: four squares of two numbers, 8 in all.
    if (m_engine->Plan().Holds()) {
        m_engine->Plan().FollowPiece(move.fromCol, move.fromRow, move.toCol, move.toRow);
        a.trapShown = true;
        std::copy(&m_engine->Plan().Squares()[0][0], &m_engine->Plan().Squares()[0][0] + 8, &a.trap[0][0]);
    }
    a.play = TurnPlay::Move;
    return a;
}

CSearchThinker::PassPlayed CSearchThinker::RunTimed(const GameTurn& turn, unsigned limitMs, int exactBase,
    int level, bool fallbackOnStop)
{
    CSearchEngine& engine = *m_engine;
    std::unique_ptr<CTimedTurn> timed;
    if (limitMs > 0) {
        TimedTurnSetup setup;
        setup.board = turn.board;
        setup.humanSide = turn.humanSide;
        setup.difficulty = level;
        setup.baseDepth = turn.baseDepth;
        setup.limitMs = limitMs;
        setup.t0 = turn.t0;
        setup.tick = turn.tick;
        setup.hook = turn.hook;
        timed = BeginTimed(setup);
    }
    PassPlayed out;
    out.t0 = turn.tick();
    out.found = SearchPass(engine, *m_evaluator, *turn.board, turn.humanSide, exactBase, level, out.pass,
        [&](bool flips) {
            if (timed && turn.hook)
                turn.hook(flips ? TurnPoint::ExactFlips : TurnPoint::ExactSearch, 0, engine);
        });
    out.t1 = turn.tick();
    // If TakeDeepest has nothing to give, the exact pass stays in place and cut stays false. A
    // pass it does give is copied, because timed is destroyed on return.
    if (timed && (timed->ExactDone() || (fallbackOnStop && !out.found))) {
        // The exact results are partial and are not used.
        if (const FallbackPass* pass = timed->TakeDeepest()) {
            out.pass = *pass;
            out.found = true;
            out.cut = true;
        }
        out.t1 = turn.tick();
    }
    // m_timed must be cleared before timed is destroyed at the return, or it would point to a dead
    // object.
    EndTimed();
    return out;
}

TurnAnswer CSearchThinker::PlayTurn(const GameTurn& turn)
{
    ClearCut();
    // The limit comes in seconds and goes on in milliseconds, 5 giving 5000. Base 0 keeps the
    // depths the engine already has, and the final false means that a stopped search alone does
    // not bring in a fallback pass.
    const PassPlayed played = RunTimed(turn, static_cast<unsigned>(turn.timeLimit) * 1000u, 0, turn.difficulty, false);
    // The stopped search left the lists in no particular order.
    if (played.cut)
        CTimedTurn::CopyListsTo(played.pass, *m_position);
    // random is called once a turn, even when no second-best choice arises, so the caller's
    // sequence moves on by one each turn.
    TurnAnswer a = Choose(*turn.board, played.pass, turn.random());
    a.t0 = played.t0;
    a.t1 = played.t1;
    a.cutBaseDepth = played.cut ? played.pass.baseDepth : 0;
    return a;
}

/*
 * Puts the chance engine behind the thinker interface in two forms. A thinker from Make is set up
 * to answer protocol positions through Think, using m_search. One from ForGame also holds
 * m_turnEngine, which PlayTurn needs, while Suggest builds a separate engine for each hint. A stop
 * request stays set in m_stop until ClearStop, and m_mutex guards the pointer through which Stop
 * reaches a running hint.
 */
#include "play/chancethinker.h"

#include "play/chanceturn.h"

#include "rules/movegenerator.h"

#include <algorithm>
#include <charconv>
#include <climits>

namespace {

// Time of a turn at a level when the caller gives no budget.
constexpr int LevelMs[3] = {100, 1000, 3000};

ProtocolAction ActionOf(chance::Move m)
{
    return ProtocolAction{m.IsFlip(), IndexCol(m.from), IndexRow(m.from), IndexCol(m.to), IndexRow(m.to)};
}

}  // namespace

// Piece codes run from 1 to 14 and slot 0 stays zero. Counts are clamped to 0..5 before they are
// narrowed to a byte, as a -1 would otherwise turn into 255.
chance::CChanceBoard ChanceBoardOf(const PublicPosition& position)
{
    std::array<std::uint8_t, 15> pool{};
    for (int code = 1; code <= 14; ++code)
        pool[static_cast<std::size_t>(code)] = static_cast<std::uint8_t>(std::clamp(position.pool[code], 0, 5));
    chance::CChanceBoard board;
    board.Set(position.board, pool, position.toMove, position.clock);
    return board;
}

// A refused setting returns null, and the half-configured thinker is freed with its unique_ptr. A
// hashMiB of 0 or less means 64 here.
std::unique_ptr<CThinker> CChanceThinker::Make(const ThinkerSetup& setup, std::string& error)
{
    std::unique_ptr<CChanceThinker> thinker(new CChanceThinker(setup));
    chance::CChanceSearch& search = thinker->m_search;
    search.SetRules(setup.rules);
    search.SetDrawRules(setup.drawPlies, setup.repetition);
    search.SetHashMiB(setup.hashMiB > 0 ? static_cast<std::size_t>(setup.hashMiB) : 64);
    for (const auto& [name, text] : setup.settings) {
        int value = 0;
        const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
        // The whole text must be the number: "12x" converts to 12 but stops early, so it is
        // refused.
        if (ec != std::errc{} || end != text.data() + text.size()) {
            error = "setting '" + name + "' of engine 'chance' needs a whole number, got '" + text + "'";
            return nullptr;
        }
        // A false result covers both an unknown name and a value out of range; IsParameter tells
        // which message fits.
        if (!search.SetParameter(name, value)) {
            if (!chance::CChanceSearch::IsParameter(name))
                error = "engine 'chance' has no setting '" + name + "'";
            else
                error = "setting '" + name + "' of engine 'chance' lies in -"
                        + std::to_string(chance::CChanceSearch::ParamLimit) + ".."
                        + std::to_string(chance::CChanceSearch::ParamLimit) + ", got " + text;
            return nullptr;
        }
    }
    return thinker;
}

void CChanceThinker::NewGame(std::uint32_t /*seed*/)
{
    m_search.NewGame();
}

ThinkResult CChanceThinker::Think(const ProtocolPosition& position, const ThinkLimits& limits,
    const std::function<void(const ThinkInfo&)>& info)
{
    ThinkResult result;
    const PublicPosition& now = position.current;
    if (now.undecided) {
        // Before the first flip nobody has a colour; every square is alike
        // to the search, so the first face-down one.
        for (int sq = 0; sq < SquareCount; ++sq)
            if (now.board.cells[IndexRow(sq)][IndexCol(sq)].cover == FaceDown) {
                result.none = false;
                result.action = ActionOf(chance::FlipAt(sq));
                return result;
            }
        return result;
    }

    // The positions since the last flip or capture, for repetition.
    std::vector<std::uint64_t> history;
    // Each key is taken before its move is played, so the current position is not in the history.
    // Three moves give three keys: the start and the positions after the first and second move.
    PublicPosition replay = position.start;
    for (const ProtocolAction& m : position.moves) {
        history.push_back(ChanceBoardOf(replay).Key());
        std::string error;
        if (!PlayPublicMove(m_setup.rules, replay, m, error))
            break;   // the caller checked the moves; nothing more to learn here
    }

    SearchBudget budget;
    budget.movetimeMs = limits.moveTimeMs;
    budget.nodes = limits.nodes;
    budget.depth = limits.baseDepth;
    // The level's time applies only when no limit at all was given, so that such a search still
    // ends. The level is clamped, so 7 counts as 2 and gets 3000 ms.
    if (!limits.infinite && budget.movetimeMs <= 0 && budget.nodes <= 0 && budget.depth <= 0)
        budget.movetimeMs = LevelMs[std::clamp(m_setup.level, 0, 2)];

    auto report = [&info](const chance::IterationInfo& it) {
        if (!info)
            return;
        ThinkInfo line;
        line.depth = it.depth;
        line.score = it.score;
        line.nodes = it.nodes;
        line.ms = it.ms;
        for (const chance::Move m : it.pv)
            line.pv += (line.pv.empty() ? "" : " ") + ProtocolActionText(ActionOf(m));
        info(line);
    };
    const chance::SearchResult r = m_search.Search(ChanceBoardOf(now), history, budget, report, &m_stop);
    if (!r.hasMove)
        return result;
    result.none = false;
    result.action = ActionOf(r.best);
    result.value = r.score;
    result.depth = r.depth;
    result.nodes = r.nodes;
    return result;
}

// The engine made here stays for the thinker's life. Unlike in Make, a hashMiB of 0 becomes 1.
std::unique_ptr<CThinker> CChanceThinker::ForGame(const ThinkerSetup& setup)
{
    std::unique_ptr<CChanceThinker> thinker(new CChanceThinker(setup));
    thinker->m_turnEngine = std::make_unique<CChanceEngine>();
    thinker->m_turnEngine->SetHashMiB(static_cast<std::size_t>(std::max(1, setup.hashMiB)));
    thinker->m_turnEngine->SetRules(setup.rules);
    return thinker;
}

// The flag is set before the lock is taken, and Suggest tests it under the same lock before
// publishing its engine. So either Suggest sees the flag and gives up, or Stop finds the engine
// and stops it; no request falls between the two.
void CChanceThinker::Stop()
{
    m_stop.store(true);
    std::lock_guard lock(m_mutex);
    if (m_turnEngine)
        m_turnEngine->RequestStop();
    if (m_hintEngine)
        m_hintEngine->RequestStop();
}

// A hint's engine needs no clearing, since each hint starts with a new one.
void CChanceThinker::ClearStop()
{
    m_stop.store(false);
    if (m_turnEngine)
        m_turnEngine->ClearStop();
}

// The rules are kept in m_setup as well, because PlayTurn's legality check and each new hint
// engine read them there.
void CChanceThinker::Attach(CPosition& /*position*/, CEvaluate& /*evaluator*/, RuleSet rules)
{
    m_setup.rules = rules;
    if (m_turnEngine)
        m_turnEngine->SetRules(rules);
}

// Each early return leaves a.play as it was built, so the caller must look at play before using
// the square. Without m_turnEngine nothing is searched.
TurnAnswer CChanceThinker::PlayTurn(const GameTurn& turn)
{
    TurnAnswer a;
    a.chance = true;
    if (!m_turnEngine)
        return a;
    CChanceEngine& engine = *m_turnEngine;
    // It keeps its own time within the limit: no timed turn beside it.
    a.thinkMs = ChanceThinkMs(turn.difficulty, turn.timeLimit);
    // Time, draw rules and history must be set before the search starts. As t0 is read afterwards,
    // t0 to t1 covers the search alone.
    PrepareChanceSearch(engine, turn.earlier, DrawRules{turn.drawPlies, turn.repetition}, a.thinkMs, turn.humanSide);
    a.t0 = turn.tick();
    Board& board = *turn.board;
    engine.SearchBestMove(board, true);
    const chance::SearchResult& r = engine.LastResult();
    a.best = engine.m_bestMove;
    a.second = engine.m_secondMove;
    a.depth = r.depth;
    a.nodes = r.nodes;
    // The node count is 64-bit and the answer's counters are int, so it is capped before the cast.
    a.evals = a.evalsAfterSearch = static_cast<int>(std::min<std::int64_t>(r.nodes, INT_MAX));
    a.t1 = turn.tick();
    const MoveRecord& best = a.best;
    if (best.value == NoMoveValue)
        return a;
    a.chosen = best;
    a.value = best.value;
    const bool flip = best.piece == FlipMark;
    // Never met: the engine moves only legally and flips only face-down
    // squares; a wrong answer must not touch the game.
    const bool onBoard = best.fromCol < BoardCols && best.fromRow < BoardRows && best.toCol < BoardCols
        && best.toRow < BoardRows;
    // The bounds test comes first because the tests after it index the board.
    if (!onBoard
        || (flip ? board[best.fromRow][best.fromCol].cover != FaceDown || board[best.fromRow][best.fromCol].piece == 0
                 : !CMoveGenerator::IsLegal(board, best.fromCol, best.fromRow, best.toCol, best.toRow, false,
                       m_setup.rules)))
        return a;
    a.play = flip ? TurnPlay::Flip : TurnPlay::Move;
    a.col = best.fromCol;
    a.row = best.fromRow;
    // Worked out while the square is still face down on the board, as FlipSafePercent counts that
    // piece among the possible ones.
    if (flip)
        a.safePercent = FlipSafePercent(board, best.fromCol, best.fromRow, turn.humanSide, m_setup.rules);
    return a;
}

HintOutcome CChanceThinker::Suggest(const GameTurn& turn, int /*engineIndex*/, int hashMiB)
{
    HintOutcome found;
    // A smaller table than the game's: both are in memory at once.
    auto engine = std::make_unique<CChanceEngine>();
    // Clamped to 1..16 MiB, so a request for 64 gives 16 and 0 gives 1.
    engine->SetHashMiB(static_cast<std::size_t>(std::clamp(hashMiB, 1, 16)));
    engine->SetRules(m_setup.rules);
    {
        std::lock_guard lock(m_mutex);
        if (m_stop.load()) {
            found.cut = true;
            return found;
        }
        m_hintEngine = engine.get();
    }
    PrepareChanceSearch(*engine, turn.earlier, DrawRules{turn.drawPlies, turn.repetition},
        ChanceThinkMs(turn.difficulty, turn.timeLimit), turn.humanSide);
    // The search runs on a copy, so the hint leaves the game's board alone.
    Board board = *turn.board;
    // Stopped by the limit's watch, it still has its best action so far.
    engine->SearchBestMove(board, false);
    {
        // The pointer is withdrawn under the lock before engine is destroyed at the end of this
        // function; otherwise Stop could call into a freed engine.
        std::lock_guard lock(m_mutex);
        m_hintEngine = nullptr;
    }
    const MoveRecord best = engine->m_bestMove;
    found.shownBaseDepth = std::max(1, engine->LastResult().depth);
    if (best.value == NoMoveValue)
        return found;   // nothing to do: no suggestion
    // A flip leaves mark.from at NoSquare, which is how it is told from a move. Squares count by
    // rows: row 2, column 3 is 19.
    if (best.piece != FlipMark)
        found.mark.from = best.fromRow * BoardCols + best.fromCol;
    found.mark.to = best.toRow * BoardCols + best.toCol;
    found.mark.value = best.value;
    return found;
}

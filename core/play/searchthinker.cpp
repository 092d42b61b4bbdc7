// The seven engines' turn on a public position.
#include "play/searchthinker.h"

#include "search/enginefactory.h"

#include <algorithm>
#include <chrono>

namespace {

std::uint32_t TickMs()
{
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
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
    const FlipCandidate* c = CFlipChooser::Pick(pass.safeFlips, pass.safeCount);
    if (!c)
        c = CFlipChooser::Pick(pass.dangerousFlips, pass.dangerousCount);
    return c ? ProtocolActionText(ProtocolAction{true, c->col, c->row, c->col, c->row}) : std::string();
}

}  // namespace

CSearchThinker::CSearchThinker(std::unique_ptr<CSearchEngine> engine, const ThinkerSetup& setup)
    : m_engine(std::move(engine))
    , m_setup(setup)
    , m_random(setup.seed != 0 ? setup.seed : static_cast<std::uint32_t>(std::random_device{}()))
{
    Bind();
    m_ownEvaluator.SetRules(setup.rules);
}

void CSearchThinker::NewGame(std::uint32_t seed)
{
    if (seed != 0)
        m_random.seed(seed);
    // A fresh engine of the same kind: empty table and history, no plan.
    if (std::unique_ptr<CSearchEngine> fresh = CreateEngineByName(EngineNameOf(*m_engine)))
        m_engine = std::move(fresh);
    m_engine->Plan().Clear();
    Bind();
}

std::string CSearchThinker::Ignored() const
{
    return m_setup.hashMiB != 0 ? "Hash" : "";
}

void CSearchThinker::Stop()
{
    std::lock_guard lock(m_mutex);
    m_stopped.store(true);
    m_engine->RequestStop();
    if (m_timed)
        m_timed->Stop();
    if (m_hintEngine)
        m_hintEngine->RequestStop();
}

void CSearchThinker::ClearStop()
{
    std::lock_guard lock(m_mutex);
    m_stopped.store(false);
}

void CSearchThinker::SetUp(const ProtocolPosition& position, Board& board)
{
    board = PlacePool(position.start);
    m_ownPosition.RebuildPieceLists(board);
    // The quiet moves since the last flip or capture fill the take-back ring,
    // which the repetition rule reads.
    Side mover = position.start.toMove;
    for (const ProtocolAction& m : position.moves) {
        BoardCell& from = board[m.fromRow][m.fromCol];
        BoardCell& to = board[m.toRow][m.toCol];
        const PieceCode captured = to.piece;
        m_ownPosition.m_stack.PushMove(MakeSquare(m.fromCol, m.fromRow), MakeSquare(m.toCol, m.toRow), from.piece,
            captured, mover);
        if (captured != 0)
            m_ownPosition.PieceCaptured(captured);
        to.piece = from.piece;
        to.cover = FaceUp;
        from.piece = 0;
        mover = 1 - mover;
    }
    m_ownPosition.SetBoard(board);
}

ThinkResult CSearchThinker::Think(const ProtocolPosition& position, const ThinkLimits& limits,
    const std::function<void(const ThinkInfo&)>& info)
{
    const std::function<std::uint32_t()> tick = m_setup.tick ? m_setup.tick : std::function<std::uint32_t()>(TickMs);
    const std::uint32_t t0 = tick();
    Board board;
    SetUp(position, board);
    const PublicPosition& now = position.current;
    if (!HasLegalAction(m_setup.rules, now))
        return ThinkResult{};
    ClearCut();
    // Before the first flip a flip is all there is; either side searches it.
    const Side side = now.undecided ? White : now.toMove;
    const Side humanSide = 1 - side;
    const int base = std::clamp(limits.baseDepth > 0 ? limits.baseDepth : BaseDepthOfLevel(m_setup.level), 1,
        MaxBaseDepth);

    FallbackPass played;
    bool found = false;
    int depth = 0;
    const auto report = [&](const FallbackPass& pass, int fullDepth) {
        if (!info)
            return;
        ThinkInfo line;
        line.depth = fullDepth;
        line.score = pass.best.value == NoMoveValue ? 0 : pass.best.value;
        line.nodes = pass.evalsAfterSearch + pass.evals;
        line.ms = static_cast<long long>(tick() - t0);
        const bool flips = pass.best.piece == FlipMark || pass.best.value == NoMoveValue;
        line.pv = flips ? FlipText(pass) : ProtocolActionText(MoveAction(pass.best));
        info(line);
    };

    if (limits.nodes > 0 || limits.infinite) {
        long long spent = 0;
        const int top = limits.baseDepth > 0 ? base : MaxBaseDepth;
        for (int b = 1; b <= top && !m_stopped.load(); ++b) {
            FallbackPass pass;
            if (!SearchPass(*m_engine, *m_evaluator, board, humanSide, b, m_setup.level, pass))
                break;
            played = pass;
            found = true;
            depth = pass.fullDepth;
            report(pass, depth);
            spent += pass.evalsAfterSearch + pass.evals;
            if (limits.nodes > 0 && spent >= limits.nodes)
                break;
        }
    } else {
        GameTurn turn;
        turn.board = &board;
        turn.humanSide = humanSide;
        turn.baseDepth = base;
        turn.t0 = t0;
        turn.tick = tick;
        turn.hook = m_setup.hook;
        // Stopped from outside before the exact pass finished, the deepest
        // finished fallback pass too.
        const PassPlayed run = RunTimed(turn, static_cast<unsigned>(std::max(0, limits.moveTimeMs)), base,
            m_setup.level, true);
        played = run.pass;
        found = run.found;
        depth = played.fullDepth;
        if (found)
            report(played, depth);
    }
    if (!found)
        played = FallbackPass{};   // nothing of a stopped pass is reported

    ThinkResult result;
    if (found) {
        // A stopped search leaves the piece lists in no particular order;
        // the flip is taken on the lists of the pass played, as the game's
        // cut turn does.
        CTimedTurn::CopyListsTo(played, m_ownPosition);
        const TurnAnswer a = Choose(board, played, static_cast<int>(m_random() & 0x7FFFFFFF));
        result.value = a.chosen.value;
        result.none = a.play == TurnPlay::None;
        result.action = a.play == TurnPlay::Move ? MoveAction(a.chosen) : ProtocolAction{true, a.col, a.row, a.col, a.row};
        if (!result.none && result.action.flip) {
            // The flip goes onto the ring as in the game: a cleared ring keeps
            // its slots, and the repetition rule of later turns reads them.
            m_ownPosition.m_stack.PushFlip(MakeSquare(a.col, a.row), side);
            m_ownPosition.PieceRevealed(board[a.row][a.col].piece);
        }
    }
    if (result.none) {
        // Stopped before any pass finished: the first legal action, so that
        // a stop never leaves a player without an answer.
        for (int row = 0; row < BoardRows && result.none; ++row)
            for (int col = 0; col < BoardCols && result.none; ++col)
                for (int to = 0; to <= BoardRows * BoardCols && result.none; ++to) {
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

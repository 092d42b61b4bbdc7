// The computer's turn: search on the worker, choice and landing on the window thread.
#include "computerturn.h"

#include "chanceturn.h"

#include "../rules/actions.h"
#include "../rules/ruletables.h"

#include <algorithm>
#include <climits>

using namespace gametext;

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

void CComputerPlayer::Prepare(std::uint32_t t0)
{
    m_timed.reset();
    m_game.hint = HintMark{};   // the player's hint was for the position before
    m_game.engine->ClearStop();
    const GameState& s = m_game.state;
    if (CChanceEngine* chance = AsChanceEngine(m_game.engine.get())) {
        // It keeps its own time within the limit: no timed turn beside it.
        PrepareChanceSearch(*chance, QuietBoardsBefore(m_game.log), m_game.drawRules,
            ChanceThinkMs(s.difficulty, s.timeLimit), s.humanSide);
        return;
    }
    if (s.timeLimit <= 0)
        return;
    TimedTurnSetup setup;
    setup.board = &m_game.state.board;
    setup.humanSide = m_game.state.humanSide;
    setup.difficulty = m_game.state.difficulty;
    setup.baseDepth = m_game.state.baseDepth;
    setup.limitMs = static_cast<unsigned>(m_game.state.timeLimit) * 1000u;
    setup.t0 = t0;
    setup.tick = m_game.tick;
    setup.hook = m_hook;
    m_timed = CTimedTurn::Begin(*m_game.engine, *m_game.position, setup);
}

ComputerSearchResult CComputerPlayer::Search(Board& board, Side humanSide, int difficulty)
{
    CSearchEngine& engine = *m_game.engine;
    ComputerSearchResult found;
    found.t0 = m_game.tick();
    if (m_timed && m_hook)
        m_hook(TurnPoint::ExactSearch, 0, engine);
    engine.SetOppSide(humanSide);
    engine.m_rootDepth = engine.m_fullDepth;
    engine.SearchBestMove(board, true);
    found.best = engine.m_bestMove;
    found.second = engine.m_secondMove;
    found.evalsAfterSearch = m_game.evaluator->GetEvalCount();
    if (const CChanceEngine* chance = AsChanceEngine(&engine)) {
        const chance::SearchResult& r = chance->LastResult();
        found.chance = true;
        found.depth = r.depth;
        found.nodes = r.nodes;
        found.evals = found.evalsAfterSearch = static_cast<int>(std::min<std::int64_t>(r.nodes, INT_MAX));
        found.t1 = m_game.tick();
        return found;
    }
    if (!engine.StopRequested()) {
        if (m_timed && m_hook)
            m_hook(TurnPoint::ExactFlips, 0, engine);
        engine.PrepareFlips(board, humanSide, difficulty);
    }
    found.t1 = m_game.tick();
    found.evals = m_game.evaluator->GetEvalCount();
    if (m_timed && m_timed->ExactDone()) {
        // Cut by the limit: the exact results are partial and are not used.
        if (const FallbackPass* pass = m_timed->TakeDeepest()) {
            found.best = pass->best;
            found.second = pass->second;
            found.evalsAfterSearch = pass->evalsAfterSearch;
            found.evals = pass->evals;
            found.pass = pass;
        }
        found.t1 = m_game.tick();
    }
    return found;
}

void CComputerPlayer::Start()
{
    Join();
    if (m_synchronous) {
        PlayNow();
        return;
    }
    m_turnStart = m_game.tick();
    m_searching = true;
    m_shownStep = 0;
    Prepare(m_turnStart);
    m_turnBoard = m_game.state.board;
    const Side humanSide = m_game.state.humanSide;
    const int difficulty = m_game.state.difficulty;
    const std::uint64_t serial = m_serial;
    const std::weak_ptr<int> alive = m_alive;
    m_worker = std::thread([this, humanSide, difficulty, serial, alive] {
        const ComputerSearchResult found = Search(m_turnBoard, humanSide, difficulty);
        m_game.view.PostToWindowThread([this, found, serial, alive] {
            if (alive.expired() || serial != m_serial)
                return;
            Join();
            m_searching = false;
            Finish(found);
        });
    });
}

void CComputerPlayer::PlayNow()
{
    // Without a limit the clock is read exactly as before.
    Prepare(m_game.state.timeLimit > 0 ? m_game.tick() : 0);
    m_turnBoard = m_game.state.board;
    Finish(Search(m_turnBoard, m_game.state.humanSide, m_game.state.difficulty));
}

void CComputerPlayer::ShowThinkingTime()
{
    if (m_searching)
        m_game.ShowThinkingTime(m_turnStart, m_shownStep);
}

void CComputerPlayer::Join()
{
    if (m_worker.joinable())
        m_worker.join();
}

void CComputerPlayer::Shutdown()
{
    if (m_worker.joinable()) {
        if (m_game.engine)
            m_game.engine->RequestStop();
        if (m_timed)
            m_timed->Stop();
        m_worker.join();
    }
    m_timed.reset();
    m_searching = false;
    m_alive = std::make_shared<int>(0);
    ++m_serial;
}

void CComputerPlayer::GiveTurnBack()
{
    m_game.state.humanToMove = true;
    m_game.state.computerThinking = false;
}

void CComputerPlayer::Finish(const ComputerSearchResult& found)
{
    GameState& s = m_game.state;
    CPosition& gen = *m_game.position;
    ComputerTurnReport& report = m_game.lastTurn;
    report = ComputerTurnReport{};
    m_game.lastTurnMarked = false;
    report.best = found.best;
    report.second = found.second;
    report.evalsAfterSearch = found.evalsAfterSearch;
    // The fallback engine lives until the turn has taken its flip.
    const std::unique_ptr<CTimedTurn> timed = std::move(m_timed);
    const FallbackPass* pass = found.pass;
    CTimedTurn* cut = pass ? timed.get() : nullptr;
    m_cutLine.clear();
    if (pass) {
        // The stopped search left the lists in no particular order.
        CTimedTurn::CopyListsTo(*pass, gen);
        m_cutLine = CutText(pass->baseDepth);
        m_cutLine.insert(m_cutLine.begin(), '\n');
        report.cutBaseDepth = pass->baseDepth;
    }

    m_game.SetText(ViewText::Stats, StatsText(found.evals, found.t1 - found.t0));
    m_turnMillis = static_cast<int>(found.t1 - found.t0);
    m_turnValue = found.best.value;
    // The chance engine's answer is played as it comes: no draw for it.
    int r = 0;
    if (!found.chance) {
        m_game.reseed();
        r = m_game.draw() % 100;
    }

    const MoveRecord best = found.best;
    if (best.value == NoMoveValue) {
        if (gen.m_blackDown.IsEmpty() && gen.m_whiteDown.IsEmpty()) {
            // The computer can neither move nor flip: the human has won.
            m_game.sounds.Play(SoundWin);
            m_game.view.ShowMessage(Tr(HumanWins), "", MessageIcon::None);
            m_game.StartFireworks(m_game.PiecesLeft(s.humanSide));
            m_game.DecideWin(s.humanSide);
            report.action = ComputerAction::NoMoveWin;
            return;
        }
        if (found.chance || (!Flip(true, cut, pass) && !Flip(false, cut, pass))) {
            // Nothing to flip after all: give the turn back rather than hang.
            GiveTurnBack();
            m_game.ShowTurnText();
        }
        return;
    }

    if (found.chance) {
        FinishChance(found);
        return;
    }
    const bool takeSecond = ChoosesSecondMove(best, found.second, gen.m_stack, m_game.engine->Plan().Holds(), r);
    m_game.analysisText = AnalysisText(best, found.second, best.value - found.second.value, takeSecond);
    ShowAnalysis(m_game.analysisText);
    report.secondChosen = takeSecond;

    MoveRecord move = takeSecond ? found.second : best;
    // A second-best record that does not fit the board (left over from an
    // earlier search) is never played.
    if (takeSecond && move.piece != FlipMark
        && (move.fromCol >= BoardCols || move.toCol >= BoardCols || move.fromRow >= BoardRows
            || move.toRow >= BoardRows || s.board[move.fromRow][move.fromCol].piece == 0
            || !CMoveGenerator::IsLegal(s.board, move.fromCol, move.fromRow, move.toCol, move.toRow, false,
                                        s.rules))) {
        move = best;
    }
    report.chosen = move;

    if (move.piece == FlipMark) {
        if (Flip(true, cut, pass)) {
            ShowAnalysis(m_game.analysisText + Tr(Comma) + Tr(SafeFlip));
        } else if (Flip(false, cut, pass)) {
            ShowAnalysis(m_game.analysisText + Tr(Comma) + Tr(DangerousFlip));
        } else {
            GiveTurnBack();
            m_game.ShowTurnText();
        }
        return;
    }

    StartMove(move);
}

void CComputerPlayer::StartMove(const MoveRecord& move)
{
    GameState& s = m_game.state;
    CPosition& gen = *m_game.position;
    ComputerTurnReport& report = m_game.lastTurn;
    const PieceCode moving = s.board[move.fromRow][move.fromCol].piece;
    const PieceCode captured = s.board[move.toRow][move.toCol].piece;
    gen.m_stack.PushMove(MakeSquare(move.fromCol, move.fromRow), MakeSquare(move.toCol, move.toRow), moving, captured,
        1 - s.humanSide);
    m_game.LogLastAction(true, move.value, m_turnMillis);
    m_game.sounds.PlayIfChecked(captured == 0 ? SoundMove : moving);

    if (m_game.engine->Plan().Holds()) {
        m_game.engine->Plan().FollowPiece(move.fromCol, move.fromRow, move.toCol, move.toRow);
        m_game.analysisText += TrapText(m_game.engine->Plan().Squares());
        ShowAnalysis(m_game.analysisText);
    }

    // The human's lift cannot survive the computer moving or taking it.
    LiftState& lift = s.lift;
    if (lift.active
        && ((lift.col == move.fromCol && lift.row == move.fromRow) || (lift.col == move.toCol && lift.row == move.toRow)))
        lift.active = false;

    report.action = ComputerAction::Move;
    report.col = move.toCol;
    report.row = move.toRow;
    m_game.lastTurnMarked = true;
    s.board[move.fromRow][move.fromCol].piece = 0;
    m_game.flight.Start(moving, move);
}

bool CComputerPlayer::Flip(bool safe, CTimedTurn* cut, const FallbackPass* pass)
{
    GameState& s = m_game.state;
    bool flipped;
    if (cut)
        flipped = cut->TakeFlip(*pass, safe, s.board, *m_game.position);
    else
        flipped = safe ? m_game.engine->TakeSafeFlip(s.board) : m_game.engine->TakeDangerousFlip(s.board);
    if (!flipped)
        return false;
    const StackEntry& taken = m_game.position->m_stack.Last();
    AfterFlip(safe ? ComputerAction::SafeFlip : ComputerAction::DangerousFlip,
        FlipValue(safe, taken.fromCol, taken.fromRow, pass), Tr(safe ? SafeFlip : DangerousFlip));
    return true;
}

void CComputerPlayer::FinishChance(const ComputerSearchResult& found)
{
    GameState& s = m_game.state;
    const MoveRecord& best = found.best;
    m_game.lastTurn.chosen = best;
    const bool flip = best.piece == FlipMark;
    // Never met: the engine moves only legally and flips only face-down
    // squares; a wrong answer must not touch the game.
    const bool onBoard = best.fromCol < BoardCols && best.fromRow < BoardRows && best.toCol < BoardCols
        && best.toRow < BoardRows;
    if (!onBoard
        || (flip ? s.board[best.fromRow][best.fromCol].cover != FaceDown || s.board[best.fromRow][best.fromCol].piece == 0
                 : !CMoveGenerator::IsLegal(s.board, best.fromCol, best.fromRow, best.toCol, best.toRow, false, s.rules))) {
        GiveTurnBack();
        m_game.ShowTurnText();
        return;
    }
    const int safe = flip ? FlipSafePercent(s.board, best.fromCol, best.fromRow, s.humanSide, s.rules) : -1;
    m_game.analysisText = ChanceAnalysisText(found.depth, best.value, found.nodes, best, found.second, safe);
    ShowAnalysis(m_game.analysisText);
    if (!flip) {
        StartMove(best);
        return;
    }
    BoardCell& cell = s.board[best.fromRow][best.fromCol];
    cell.cover = FaceUp;
    m_game.position->m_stack.PushFlip(MakeSquare(best.fromCol, best.fromRow), 1 - s.humanSide);
    m_game.position->PieceRevealed(cell.piece);
    AfterFlip(ComputerAction::Flip, best.value, m_game.analysisText);
}

void CComputerPlayer::AfterFlip(ComputerAction action, int value, const std::string& analysis)
{
    GameState& s = m_game.state;
    const StackEntry& taken = m_game.position->m_stack.Last();
    if (s.sideUndecided && FirstFlipChoosesColour(s.rules, false)) {
        // The computer's first flip gives it the colour of the piece shown.
        s.humanSide = IsWhitePiece(s.board[taken.fromRow][taken.fromCol].piece) ? Black : White;
        m_game.engine->SetOppSide(s.humanSide);
        s.sideUndecided = false;
    }
    m_game.LogLastAction(true, value, m_turnMillis);
    m_game.sounds.PlayIfChecked(0);
    m_game.ShowCounts();
    ShowAnalysis(analysis);
    GiveTurnBack();
    m_game.drawWatch.Record(s.board, s.humanSide, true, m_game.drawRules);   // a flip is progress: never a draw
    m_game.ShowTurnText();
    m_game.ApplyDepthRule();
    m_game.ShowBoard();

    const StackEntry& flip = m_game.position->m_stack.Last();
    m_game.lastTurn.action = action;
    m_game.lastTurn.col = flip.fromCol;
    m_game.lastTurn.row = flip.fromRow;
    m_game.lastTurnMarked = true;
    if (RulesOf(s.rules).noActionLoses && m_gameEndCheck)
        m_gameEndCheck(s.humanSide);   // last: a decided game starts the next one
}

int CComputerPlayer::FlipValue(bool safe, int col, int row, const FallbackPass* pass) const
{
    if (m_turnValue != NoMoveValue)
        return m_turnValue;   // the search chose to flip: its value
    const CFlipChooser& flips = m_game.engine->m_flips;
    const FlipCandidate* list = pass ? (safe ? pass->safeFlips : pass->dangerousFlips)
                                     : (safe ? flips.m_safeFlips : flips.m_dangerousFlips);
    const int count = pass ? (safe ? pass->safeCount : pass->dangerousCount)
                           : (safe ? flips.m_safeCount : flips.m_dangerousCount);
    return FlipValueAt(list, count, col, row);
}

void CComputerPlayer::Land()
{
    GameState& s = m_game.state;
    const MoveRecord& move = m_game.flight.Move();
    m_game.flight.Land();
    BoardCell& target = s.board[move.toRow][move.toCol];
    if (target.piece != 0)
        m_game.position->PieceCaptured(target.piece);
    target.piece = m_game.flight.Piece();
    target.cover = FaceUp;
    m_game.ShowCounts();
}

void CComputerPlayer::EndTurn()
{
    GiveTurnBack();
    m_game.ShowTurnText();
    m_game.ApplyDepthRule();
}

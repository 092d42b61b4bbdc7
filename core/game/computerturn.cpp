// The computer's turn: search on the worker, choice and landing on the window thread.
#include "game/computerturn.h"

#include "play/chanceturn.h"

#include "rules/actions.h"
#include "rules/ruletables.h"

#include <algorithm>

using namespace gametext;

GameTurn CComputerPlayer::Prepare(std::uint32_t t0)
{
    m_game.hint = HintMark{};   // the player's hint was for the position before
    // A stop set by Shutdown stays set in the thinker; left standing, it would reach into this new
    // turn.
    m_game.thinker->ClearStop();
    const GameState& s = m_game.state;
    GameTurn turn;
    // The turn holds only a pointer, so copies of it all read m_turnBoard, which is filled below
    // before the turn is returned. The game's own board may then change without touching the
    // search.
    turn.board = &m_turnBoard;
    turn.humanSide = s.humanSide;
    turn.difficulty = s.difficulty;
    turn.baseDepth = s.baseDepth;
    turn.timeLimit = std::max(0, s.timeLimit);
    turn.t0 = t0;
    turn.tick = m_game.tick;
    turn.hook = m_hook;
    turn.random = [this] {
        m_game.reseed();
        return m_game.draw();
    };
    turn.earlier = QuietBoardsBefore(m_game.log);
    turn.drawPlies = m_game.drawRules.noProgressPlies;
    turn.repetition = m_game.drawRules.repetition;
    m_turnBoard = s.board;
    return turn;
}

void CComputerPlayer::Start()
{
    // An earlier worker may still be reading m_turnBoard, which Prepare overwrites, so it has to
    // be finished first.
    Join();
    if (m_synchronous) {
        PlayNow();
        return;
    }
    m_turnStart = m_game.tick();
    m_searching = true;
    m_shownStep = 0;
    const GameTurn turn = Prepare(m_turnStart);
    // The turn is captured by value because the local one is gone when Start returns, while the
    // search may still run.
    m_worker.Run<TurnAnswer>([this, turn] { return m_game.thinker->PlayTurn(turn); },
        [this](const TurnAnswer& answer) {
            // Cleared before the answer lands, so that ShowThinkingTime no longer writes its
            // running seconds over the final statistics.
            m_searching = false;
            Finish(answer);
        });
}

void CComputerPlayer::PlayNow()
{
    // Without a limit the clock is read exactly as before.
    const GameTurn turn = Prepare(m_game.state.timeLimit > 0 ? m_game.tick() : 0);
    Finish(m_game.thinker->PlayTurn(turn));
}

void CComputerPlayer::ShowThinkingTime()
{
    if (m_searching)
        m_game.ShowThinkingTime(m_turnStart, m_shownStep);
}

void CComputerPlayer::Join()
{
    m_worker.Join();
}

void CComputerPlayer::Shutdown()
{
    // The stop comes before Close so that the worker can leave its search early. A dropped result
    // never runs the callback that clears m_searching, hence the explicit reset after it.
    if (m_worker.Running() && m_game.thinker)
        m_game.thinker->Stop();
    m_worker.Close();
    m_searching = false;
}

void CComputerPlayer::GiveTurnBack()
{
    m_game.state.humanToMove = true;
    m_game.state.computerThinking = false;
}

void CComputerPlayer::Finish(const TurnAnswer& answer)
{
    GameState& s = m_game.state;
    CPosition& gen = *m_game.position;
    ComputerTurnReport& report = m_game.lastTurn;
    // Assigning a whole new report also resets the fields not named here, such as action and
    // chosen, so nothing of the previous turn remains in them.
    report = ComputerTurnReport{.best = answer.best, .second = answer.second,
        .evalsAfterSearch = answer.evalsAfterSearch, .cutBaseDepth = answer.cutBaseDepth, .depth = answer.depth,
        .nodes = answer.nodes, .thinkMs = answer.thinkMs};
    // The old marks go out here; StartMove or AfterFlip sets the flag again once the new action's
    // squares are in the report.
    m_game.lastTurnMarked = false;
    // ShowAnalysis appends this line to every text it shows, so it must be settled before the
    // first analysis of the turn. The leading newline puts it on a row of its own.
    m_cutLine.clear();
    if (answer.cutBaseDepth > 0) {
        m_cutLine = CutText(answer.cutBaseDepth);
        m_cutLine.insert(m_cutLine.begin(), '\n');
    }

    m_game.SetText(ViewText::Stats, StatsText(answer.evals, answer.t1 - answer.t0));
    m_turnMillis = static_cast<int>(answer.t1 - answer.t0);

    const MoveRecord& best = answer.best;
    // No move was found. With no face-down piece left on either side the human wins; otherwise the
    // answer is a flip, or None, which hands the turn back.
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
        if (answer.play == TurnPlay::None) {
            // Nothing to flip after all: give the turn back rather than hang.
            GiveTurnBack();
            m_game.ShowTurnText();
        } else {
            TurnFlip(answer);
        }
        return;
    }

    // Chance answers have their own analysis text, so they branch off here, after the shared
    // statistics and the case without a move.
    if (answer.chance) {
        FinishChance(answer);
        return;
    }
    // The third argument is the lead of the best move over the second: values of 120 and 90 give
    // 30.
    m_game.analysisText = AnalysisText(best, answer.second, best.value - answer.second.value, answer.secondChosen);
    ShowAnalysis(m_game.analysisText);
    report.secondChosen = answer.secondChosen;
    report.chosen = answer.chosen;

    if (answer.play == TurnPlay::Move) {
        StartMove(answer);
        return;
    }
    if (answer.play == TurnPlay::None) {
        GiveTurnBack();
        m_game.ShowTurnText();
        return;
    }
    TurnFlip(answer);
    ShowAnalysis(m_game.analysisText + Tr(Comma) + Tr(answer.play == TurnPlay::SafeFlip ? SafeFlip : DangerousFlip));
}

void CComputerPlayer::StartMove(const TurnAnswer& answer)
{
    GameState& s = m_game.state;
    CPosition& gen = *m_game.position;
    ComputerTurnReport& report = m_game.lastTurn;
    const MoveRecord& move = answer.chosen;
    // Both codes are read before the source square is emptied below; a captured code of 0 means
    // the target is empty.
    const PieceCode moving = s.board[move.fromRow][move.fromCol].piece;
    const PieceCode captured = s.board[move.toRow][move.toCol].piece;
    // The sides are 0 and 1, so 1 - humanSide is the computer's side.
    gen.m_stack.PushMove(MakeSquare(move.fromCol, move.fromRow), MakeSquare(move.toCol, move.toRow), moving, captured,
        1 - s.humanSide);
    m_game.LogLastAction(true, answer.value, m_turnMillis);
    // A capture passes the moving piece's own code as the sound, a quiet move the common move
    // sound.
    m_game.sounds.PlayIfChecked(captured == 0 ? SoundMove : moving);

    if (answer.trapShown) {
        m_game.analysisText += TrapText(answer.trap);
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
    // During the flight the moving piece is on no square; the flight alone holds it. The target
    // keeps its old piece until Land, which needs it to report the capture.
    s.board[move.fromRow][move.fromCol].piece = 0;
    m_game.flight.Start(moving, move);
}

void CComputerPlayer::TurnFlip(const TurnAnswer& answer)
{
    GameState& s = m_game.state;
    BoardCell& cell = s.board[answer.row][answer.col];
    cell.cover = FaceUp;
    m_game.position->m_stack.PushFlip(MakeSquare(answer.col, answer.row), 1 - s.humanSide);
    m_game.position->PieceRevealed(cell.piece);
    // A plain flip shows the analysis already stored in the game; FinishChance sets it before
    // coming here. The other two kinds show their own label instead.
    if (answer.play == TurnPlay::Flip) {
        AfterFlip(ComputerAction::Flip, answer.value, m_game.analysisText);
        return;
    }
    const bool safe = answer.play == TurnPlay::SafeFlip;
    AfterFlip(safe ? ComputerAction::SafeFlip : ComputerAction::DangerousFlip, answer.value,
        Tr(safe ? SafeFlip : DangerousFlip));
}

void CComputerPlayer::FinishChance(const TurnAnswer& answer)
{
    // Stored before the None test, so the report holds the engine's choice even when the turn goes
    // back without an action.
    m_game.lastTurn.chosen = answer.chosen;
    if (answer.play == TurnPlay::None) {
        GiveTurnBack();
        m_game.ShowTurnText();
        return;
    }
    const MoveRecord& best = answer.best;
    m_game.analysisText = ChanceAnalysisText(answer.depth, best.value, answer.nodes, best, answer.second,
        answer.safePercent);
    ShowAnalysis(m_game.analysisText);
    if (answer.play == TurnPlay::Move)
        StartMove(answer);
    else
        TurnFlip(answer);
}

void CComputerPlayer::AfterFlip(ComputerAction action, int value, const std::string& analysis)
{
    GameState& s = m_game.state;
    // A flip's square stands in the from fields of its ring entry, which TurnFlip pushed just
    // before this call.
    const StackEntry& taken = m_game.position->m_stack.Last();
    // The colours are settled before the log, the counts and the turn text, which follow with the
    // sides known. If the computer turns up a white piece, the human becomes Black.
    if (s.sideUndecided && FirstFlipChoosesColour(s.rules, false)) {
        // The computer's first flip gives it the colour of the piece shown.
        s.humanSide = IsWhitePiece(s.board[taken.fromRow][taken.fromCol].piece) ? Black : White;
        s.sideUndecided = false;
    }
    m_game.LogLastAction(true, value, m_turnMillis);
    m_game.sounds.PlayIfChecked(0);
    m_game.ShowCounts();
    ShowAnalysis(analysis);
    // The turn passes to the human before the turn text and the depth rule are refreshed, so both
    // see the new side to move.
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

void CComputerPlayer::Land()
{
    GameState& s = m_game.state;
    const MoveRecord& move = m_game.flight.Move();
    m_game.flight.Land();
    BoardCell& target = s.board[move.toRow][move.toCol];
    // The captured piece must be reported before the next assignment overwrites its code. An empty
    // target, code 0, reports nothing.
    if (target.piece != 0)
        m_game.position->PieceCaptured(target.piece);
    target.piece = m_game.flight.Piece();
    // The cover is set as well as the piece, since the target cell keeps whatever cover it had
    // before the landing.
    target.cover = FaceUp;
    m_game.ShowCounts();
}

// Separate from Land, which only settles the board: until this call the human is not to move, even
// though the piece has arrived.
void CComputerPlayer::EndTurn()
{
    GiveTurnBack();
    m_game.ShowTurnText();
    m_game.ApplyDepthRule();
}

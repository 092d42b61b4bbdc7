#include "ab_hh_ttengine.h"

#include "searchutil.h"

#include <cassert>

CAB_HH_TTEngine::CAB_HH_TTEngine()
{
    m_trapActive = 0;
}

CAB_HH_TTEngine::~CAB_HH_TTEngine()
{
    m_combos.Clear();
}

void CAB_HH_TTEngine::UpdateTrapTest()
{
    if (m_trapActive == 0) {
        m_trapActive = TrapTest();
    } else {
        // Retest once a trap square no longer holds its combination piece.
        const CLList* first = m_combos.Count() > 0 ? m_combos.At(0) : nullptr;
        for (int k = 0; k < 4; ++k) {
            const int col = m_trapSquares[k][0];
            const int row = m_trapSquares[k][1];
            if (first == nullptr || col >= BoardCols || row >= BoardRows ||
                m_searchBoard[row][col].piece != first->m_pieces[k]) {
                m_trapActive = TrapTest();
                break;
            }
        }
    }
    if (m_trapActive != 0)
        ChooseCombo();
}

void CAB_HH_TTEngine::SearchBestMove(Board& board, bool wantSecond)
{
    const searchutil::RootDepthClamp clamp(*this);
    searchutil::BeginSearch(*this, board);
    if (wantSecond)
        UpdateTrapTest();
    ComputeBoardKey(m_searchBoard);
    if (!StopRequested())
        ClearHistory();
    AlphaBeta(m_rootDepth, -WindowBound, WindowBound, 0);
    // A stopped search leaves the history as the stop found it.
    if (wantSecond && m_bestMove.value != NoMoveValue && !StopRequested()) {
        ClearHistory();
        AlphaBeta(m_rootDepth, -WindowBound, WindowBound, 1);
    }
    CopyBoard(board, m_searchBoard);
}

int CAB_HH_TTEngine::LeafValue(int /*d*/, int oddPly)
{
    CEvaluate& eval = *m_evaluator;
    const int v = eval.Evaluate(m_searchBoard, oddPly, m_oppSide);
    if (m_trapActive != 0 && v < 16000) {
        TrapGeometry();
        const int room = CarRoom();
        // The bonus goes to the Car's side; with the engine to move the
        // leaf keeps its plain static value.
        if (oddPly == 1) {
            const int bonus = static_cast<int>(m_trapSpread * 10.0 + room * 20 + (4 - m_trapRows) * 10);
            return eval.Evaluate(m_searchBoard, oddPly, m_oppSide) + bonus;
        }
    }
    return eval.Evaluate(m_searchBoard, oddPly, m_oppSide);
}

int CAB_HH_TTEngine::FollowTrapPieces(const MoveRecord& m, PieceCode captured, int oddPly)
{
    if (oddPly == 0) {
        // A trap piece of the engine moved: its square goes along.
        for (auto& sq : m_trapSquares)
            if (sq[0] == m.fromCol && sq[1] == m.fromRow) {
                sq[0] = m.toCol;
                sq[1] = m.toRow;
                break;
            }
        return -1;
    }
    if (CMoveGenerator::BelongsTo(captured, m_oppSide))
        return -1;
    // The opponent took a trap piece: mark its square while the capture stands.
    for (int k = 0; k < 4; ++k)
        if (m_trapSquares[k][0] == m.toCol && m_trapSquares[k][1] == m.toRow) {
            m_trapSquares[k][0] = FlipMark;
            m_trapSquares[k][1] = FlipMark;
            return k;
        }
    return -1;
}

void CAB_HH_TTEngine::UnfollowTrapPieces(const MoveRecord& m, int oddPly, int lost)
{
    if (oddPly == 0) {
        for (auto& sq : m_trapSquares)
            if (sq[0] == m.toCol && sq[1] == m.toRow) {
                sq[0] = m.fromCol;
                sq[1] = m.fromRow;
                break;
            }
    } else if (lost != -1) {
        m_trapSquares[lost][0] = m.toCol;
        m_trapSquares[lost][1] = m.toRow;
    }
}

int CAB_HH_TTEngine::AlphaBeta(int d, int alpha, int beta, int pass)
{
    assert(alpha < beta);
    if (StopRequested())
        return alpha;
    const int oddPly = searchutil::OddPly(m_fullDepth, d);
    const Side side = searchutil::SideToMove(m_oppSide, oddPly);
    if (const int s = LossScore(d, oddPly); s != 0)
        return s;
    const bool atRoot = d == m_rootDepth;
    if (!atRoot) {
        if (const int v = Probe(alpha, beta, d, side); v != Miss)
            return v;
    }
    if (d <= 0) {
        const int v = LeafValue(d, oddPly);
        if (!StopRequested())   // the stop may have come during the evaluation
            Store(Exact, v, d, side);
        return v;
    }

    CMoveGenerator& gen = *m_generator;
    int n = gen.Generate(m_searchBoard, m_fullDepth, d, m_oppSide);
    if (n == 0 && atRoot && oddPly == 0)
        return RootNoMove;
    MoveRecord* moves = gen.m_moves[d];
    // The flip goes first and the first generated move last.
    const bool flipOffered = m_flipsLeft > 0;
    if (flipOffered) {
        moves[n] = moves[0];
        moves[0].piece = FlipMark;
        ++n;
        --m_flipsLeft;
    }
    // The second pass's root lacks the best move, so its value is not the
    // position's and must not go into the table.
    const bool partialRoot = pass != 0 && atRoot;
    if (partialRoot)
        n = searchutil::LeaveOutBestMove(moves, n, m_bestMove, true);
    if (n == 0) {
        if (flipOffered)
            ++m_flipsLeft;
        return m_evaluator->Evaluate(m_searchBoard, oddPly, m_oppSide) - 20 * (d + 1);
    }

    for (int i = 0; i < n; ++i)
        moves[i].value = moves[i].piece == FlipMark ? FlipSortKey : HistoryScore(moves[i]);
    SortMoves(moves, n);

    const bool trap = m_trapActive != 0;
    bool raised = false;
    bool bestIsFlip = false;
    for (int i = 0; i < n; ++i) {
        const MoveRecord& m = moves[i];
        const bool isFlip = m.piece == FlipMark;
        PieceCode captured = 0;
        int lost = -1;
        if (!isFlip) {
            KeyMakeMove(m, m_searchBoard);
            captured = gen.MakeMove(m_searchBoard, m.fromCol, m.fromRow, m.toCol, m.toRow);
            if (trap)
                lost = FollowTrapPieces(m, captured, oddPly);
        }
        const int value = -AlphaBeta(d - 1, -beta, -alpha, pass);
        if (!isFlip) {
            if (trap)
                UnfollowTrapPieces(m, oddPly, lost);
            KeyUnmakeMove(m, captured, m_searchBoard);
            gen.UnmakeMove(m_searchBoard, m.fromCol, m.fromRow, m.toCol, m.toRow, captured);
        }
        if (StopRequested()) {
            // Nothing of a cut-short node goes into the tables.
            if (flipOffered)
                ++m_flipsLeft;
            return alpha;
        }
        if (value >= beta) {
            if (!isFlip) {
                RewardMove(m, d);
                if (!partialRoot)
                    Store(LowerBound, value, d, side);
            }
            if (flipOffered)
                ++m_flipsLeft;
            return value;
        }
        if (value > alpha) {
            if (!isFlip)
                RewardMove(m, d);
            bestIsFlip = isFlip;
            alpha = value;
            raised = true;
            if (atRoot)
                searchutil::RecordRootMove(*this, m, value, pass);
        }
    }
    if (!partialRoot) {
        if (!raised)
            Store(UpperBound, alpha, d, side);
        else if (!bestIsFlip)
            Store(Exact, alpha, d, side);
    }
    if (flipOffered)
        ++m_flipsLeft;
    return alpha;
}

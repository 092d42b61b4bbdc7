// The command line's position reading: any file either is refused with a
// reason, or gives a board whose rebuilt piece lists match it, on which
// both sides' moves are legal and undo exactly, the evaluation stays inside
// the search window, and a shallow search leaves the position as it found it.
// Files of odd length are played under the Taiwan rules, the rest under ours.

#include "fuzzsupport.h"

#include "eval/evaluate.h"
#include "records/gamerecord.h"
#include "rules/movegenerator.h"
#include "rules/position.h"
#include "search/enginefactory.h"
#include "search/searchengine.h"
#include "search/transpositiontable.h"

#include <memory>
#include <string>

namespace {

struct Tools {
    CPosition position;
    CMoveGenerator generator;
    CEvaluate evaluator;
    std::unique_ptr<CSearchEngine> engine;
};

Tools& Shared()
{
    static Tools* tools = [] {
        CTranspositionTable::SetKeyFilePath((fuzzkit::ScratchDir() / "randkeys.txt").string());
        auto* t = new Tools;
        t->engine = CreateEngineByName("combined");
        t->engine->SetPosition(&t->position);
        t->engine->SetEvaluator(&t->evaluator);
        return t;
    }();
    return *tools;
}

// Undoing a move leaves its two squares face up, so a lifted cover there
// may come back as face up; everything else must be exactly as before.
bool SameUpToLift(const Board& a, const Board& b)
{
    for (int r = 0; r < BoardRows; ++r)
        for (int c = 0; c < BoardCols; ++c) {
            const BoardCell& x = a[r][c];
            const BoardCell& y = b[r][c];
            const auto norm = [](int cover) { return cover == FaceDown ? FaceDown : FaceUp; };
            if (x.piece != y.piece || norm(x.cover) != norm(y.cover))
                return false;
        }
    return true;
}

void CheckMovesOf(Side mover, Board& board, CMoveGenerator& gen, CPosition& pos)
{
    const int n = gen.Generate(board, 1, 1, 1 - mover);
    FUZZ_CHECK(n >= 0 && n < CMoveGenerator::MaxMovesPerPly);
    for (int i = 0; i < n; ++i) {
        const MoveRecord m = gen.m_moves[1][i];
        FUZZ_CHECK(m.fromCol < BoardCols && m.toCol < BoardCols && m.fromRow < BoardRows && m.toRow < BoardRows);
        const BoardCell from = board[m.fromRow][m.fromCol];
        FUZZ_CHECK(from.piece == m.piece && from.cover != FaceDown);
        FUZZ_CHECK(CMoveGenerator::BelongsTo(m.piece, mover));
        FUZZ_CHECK(CMoveGenerator::IsLegal(board, m.fromCol, m.fromRow, m.toCol, m.toRow, false, gen.Rules()));

        const Board before = board;
        const PieceCode captured = pos.MakeMove(board, m.fromCol, m.fromRow, m.toCol, m.toRow);
        FUZZ_CHECK(fuzzkit::ListsMatchBoard(board, pos));
        pos.UnmakeMove(board, m.fromCol, m.fromRow, m.toCol, m.toRow, captured);
        FUZZ_CHECK(SameUpToLift(board, before));
        FUZZ_CHECK(fuzzkit::ListsMatchBoard(board, pos));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Tools& t = Shared();
    const auto file = fuzzkit::ScratchDir() / "position.cm";
    fuzzkit::WriteFile(file, data, size);

    GameRecord record;
    std::string error;
    if (!ReadGameRecord(file, record, error)) {
        FUZZ_CHECK(!error.empty());
        return 0;
    }
    Board& board = record.board;
    FUZZ_CHECK(fuzzkit::BoardInRange(board));
    const RuleSet rules = size % 2 ? RuleSet::Tcga : RuleSet::Duvora;
    t.generator.SetRules(rules);
    t.evaluator.SetRules(rules);
    t.engine->SetRules(rules);
    RebuildPieceListsFrom(board, t.position);
    FUZZ_CHECK(fuzzkit::ListsMatchBoard(board, t.position));
    FUZZ_CHECK(t.position.m_stack.Count() == 0);

    for (Side mover : {Black, White})
        CheckMovesOf(mover, board, t.generator, t.position);

    // Loss scores lie at -16000 and below; a static value must stay above.
    for (Side opp : {Black, White})
        for (int oddPly : {0, 1}) {
            const int v = t.evaluator.Evaluate(board, oddPly, opp);
            FUZZ_CHECK(v > -16000 && v < 16000);
        }

    const Board before = board;
    t.engine->SetOppSide(record.HumanSide());
    t.engine->m_fullDepth = 2;
    t.engine->m_rootDepth = 2;
    t.engine->SearchBestMove(board, true);
    // The search copies its own board back, where a lifted square it moved
    // through has become face up.
    FUZZ_CHECK(SameUpToLift(board, before));
    FUZZ_CHECK(fuzzkit::ListsMatchBoard(board, t.position));
    const MoveRecord best = t.engine->m_bestMove;
    if (best.value != NoMoveValue && best.piece != FlipMark) {
        FUZZ_CHECK(CMoveGenerator::BelongsTo(best.piece, 1 - record.HumanSide()));
        FUZZ_CHECK(board[best.fromRow][best.fromCol].piece == best.piece);
        FUZZ_CHECK(CMoveGenerator::IsLegal(board, best.fromCol, best.fromRow, best.toCol, best.toRow, false, rules));
    }
    return 0;
}

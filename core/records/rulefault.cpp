// The rule a move breaks, named for the player.
#include "records/rulefault.h"

#include "records/gametexts.h"

#include "rules/movegenerator.h"
#include "rules/reach.h"

namespace {

// The rule tables with every capture allowed: what the piece's motion
// alone reaches.
RuleTables MotionOnly(RuleSet set)
{
    // Works on a copy, so the shared tables keep their real capture rights.
    RuleTables t = RulesOf(set);
    for (std::uint8_t& rights : t.captureRights)
        rights = 0x7F;
    return ruletables_detail::MakeRules(t);
}

const char* MotionRule(int kind, Motion motion)
{
    // Motion decides before kind, because a horse can move differently under another rule set:
    // DiagonalStep gives the diagonal text here, Step the straight one below. The texts are only
    // marked for translation; the caller passes them to Tr.
    switch (motion) {
    case Motion::DiagonalStep: return QT_TRANSLATE_NOOP("Game", "马只能斜走一格");
    case Motion::Slide: return QT_TRANSLATE_NOOP("Game", "车只能沿横线或竖线走过空格");
    case Motion::Jump: return QT_TRANSLATE_NOOP("Game", "炮只能横竖走一格到空格，或隔一枚棋子吃子");
    case Motion::Step: break;
    }
    switch (kind) {
    case KingKind: return QT_TRANSLATE_NOOP("Game", "将（帅）只能横竖走一格");
    case BishopKind: return QT_TRANSLATE_NOOP("Game", "士（仕）只能横竖走一格");
    case ElephantKind: return QT_TRANSLATE_NOOP("Game", "象（相）只能横竖走一格");
    case HorseKind: return QT_TRANSLATE_NOOP("Game", "马只能横竖走一格");
    case CarKind: return QT_TRANSLATE_NOOP("Game", "车只能横竖走一格");
    case PawnKind: return QT_TRANSLATE_NOOP("Game", "兵（卒）只能横竖走一格");
    default: return gametext::IllegalMove;
    }
}

// Only kinds that may not take every enemy ever get here.
const char* CaptureRule(int kind)
{
    switch (kind) {
    case KingKind: return QT_TRANSLATE_NOOP("Game", "将（帅）不能吃兵（卒）");
    case BishopKind: return QT_TRANSLATE_NOOP("Game", "士（仕）不能吃将（帅）");
    case ElephantKind: return QT_TRANSLATE_NOOP("Game", "象（相）不能吃将（帅）和士（仕）");
    case HorseKind: return QT_TRANSLATE_NOOP("Game", "马只能吃马、炮和兵（卒）");
    case CarKind: return QT_TRANSLATE_NOOP("Game", "车只能吃车、马、炮和兵（卒）");
    case PawnKind: return QT_TRANSLATE_NOOP("Game", "兵（卒）只能吃将（帅）和兵（卒）");
    default: return gametext::IllegalMove;
    }
}

} // namespace

// Only the first test grants legality; the later ones just pick the words, and the first that
// matches wins, so their order decides what the player reads.
std::string RuleFaultOfMove(const Board& board, int fromCol, int fromRow, int toCol, int toRow, RuleSet rules)
{
    using gametext::Tr;
    if (CMoveGenerator::IsLegal(board, fromCol, fromRow, toCol, toRow, false, rules))
        return {};
    if (static_cast<unsigned>(fromCol) >= BoardCols || static_cast<unsigned>(toCol) >= BoardCols
        || static_cast<unsigned>(fromRow) >= BoardRows || static_cast<unsigned>(toRow) >= BoardRows)
        return Tr(gametext::IllegalMove);
    const int piece = board[fromRow][fromCol].piece;
    const BoardCell& target = board[toRow][toCol];
    if (piece < 1 || piece > 14 || (fromCol == toCol && fromRow == toRow))
        return Tr(gametext::IllegalMove);
    // Comes before the colour test, which would otherwise tell the player that a hidden piece is
    // their own.
    if (target.piece != 0 && target.cover == FaceDown)
        return Tr(QT_TRANSLATE_NOOP("Game", "不能走到扣着的棋子上"));
    if (target.piece != 0 && IsWhitePiece(target.piece) == IsWhitePiece(piece))
        return Tr(QT_TRANSLATE_NOOP("Game", "不能吃本方的棋子"));
    // Built once, on first use. The order has to match the index below: Duvora 0, Tcga 1.
    static const RuleTables motionOnly[2] = {MotionOnly(RuleSet::Duvora), MotionOnly(RuleSet::Tcga)};
    const RuleTables& motion = motionOnly[rules == RuleSet::Tcga ? 1 : 0];
    const int kind = PieceKind(piece);
    const Bitboard reach = Reach(SetsOf(board), SquareIndex(fromCol, fromRow), piece, motion);
    // A clear bit means the piece cannot get there even with every capture allowed, so its motion
    // is at fault. With Step motion, a king two squares from an enemy pawn stops here; right
    // beside it the bit is set, and the capture right is what failed.
    if (!((reach >> SquareIndex(toCol, toRow)) & 1))
        return Tr(MotionRule(kind, motion.motion[kind]));
    return Tr(CaptureRule(kind));
}

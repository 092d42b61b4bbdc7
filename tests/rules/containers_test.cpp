/*
 * Pins the exact behaviour of the small rule containers: the capped piece list, the ring of recent
 * actions and the list of combinations. Much of it concerns side effects that callers can come to
 * depend on, such as the order left after a removal and the old field values that stay in a reused
 * ring slot. The tests read public members directly where the methods would not show this.
 */
#include "rules/comblist.h"
#include "rules/llist.h"
#include "rules/stack.h"
#include "rules/types.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

namespace {

std::vector<int> Codes(const CLList& l) { return {l.m_pieces, l.m_pieces + l.Count()}; }

// The caller owns the list and must delete it.
CLList* ListOf(std::initializer_list<int> codes)
{
    auto* l = new CLList;
    for (int c : codes)
        l->Append(static_cast<std::uint8_t>(c));
    return l;
}

TEST(Types, CodesSidesAndSquares)
{
    EXPECT_EQ(PieceKind(BlackPawn), PawnKind);
    EXPECT_EQ(PieceKind(WhitePawn), PawnKind);
    EXPECT_EQ(PieceKind(WhiteCar), CarKind);
    EXPECT_TRUE(IsWhitePiece(WhiteCar));
    EXPECT_TRUE(IsBlackPiece(BlackCar));
    EXPECT_FALSE(IsBlackPiece(Empty) || IsWhitePiece(Empty));
    // Codes run from 1 to 14, so 0 and 15 belong to neither side.
    EXPECT_FALSE(IsBlackPiece(15) || IsWhitePiece(15));
    // A square keeps its row in the high byte and its column in the low one: 0x0206 is row 2,
    // column 6.
    EXPECT_EQ(SquareCol(0x0206), 6);
    EXPECT_EQ(SquareRow(0x0206), 2);
    EXPECT_EQ(MakeSquare(6, 2), 0x0206);
}

TEST(CLList, AppendRemoveFind)
{
    CLList l;
    EXPECT_TRUE(l.IsEmpty());
    EXPECT_EQ(l.Count(), 0);
    // 255 is the answer for a code that is not in the list.
    EXPECT_EQ(l.Find(7), 255);

    for (int i = 0; i < 51; ++i)
        l.Append(static_cast<std::uint8_t>(i % 14 + 1));
    EXPECT_EQ(l.Count(), 50);
    // The list holds 50 codes. Index 49 has 49 % 14 + 1 = 8, the 50th value appended.
    EXPECT_EQ(l.m_pieces[49], 49 % 14 + 1);   // the 51st was dropped

    CLList* m = ListOf({7, 7, 3, 14});
    m->Remove(7);
    // Only the first match goes, and the last code fills its place: from 7 7 3 14 the 14 moves to
    // the front and the second 7 stays. Order is not kept.
    EXPECT_EQ(Codes(*m), (std::vector<int>{14, 7, 3}));
    m->Remove(5);   // absent
    EXPECT_EQ(Codes(*m), (std::vector<int>{14, 7, 3}));
    EXPECT_EQ(m->Find(3), 2);
    EXPECT_EQ(m->CountOf(7), 1);

    CLList copy;
    copy.m_squares[0][0] = 6;
    m->CopyTo(copy);
    EXPECT_EQ(Codes(copy), Codes(*m));
    EXPECT_EQ(copy.m_squares[0][0], 6);   // squares are not copied
    delete m;
}

// Carries the columns, piece and side of a move for pushAll below, which puts both squares in row
// 0.
StackEntry Move(int fromCol, int toCol, int piece, int side)
{
    StackEntry e;
    e.piece = static_cast<std::uint8_t>(piece);
    e.fromCol = static_cast<std::uint8_t>(fromCol);
    e.toCol = static_cast<std::uint8_t>(toCol);
    e.isMove = 1;
    e.side = side;
    return e;
}

TEST(CStack, RingKeepsTheLastTen)
{
    CStack s;
    // Eleven moves go into ten slots, so the last overwrites piece 1, and popping yields pieces 11
    // down to 2.
    for (int i = 0; i < 11; ++i)
        s.PushMove(MakeSquare(i % 8, 0), MakeSquare(i % 8, 1), static_cast<std::uint8_t>(i + 1), 0, i % 2);
    EXPECT_EQ(s.Count(), 10);
    for (int i = 10; i >= 1; --i) {
        const StackEntry e = s.Pop();
        EXPECT_EQ(e.piece, i + 1) << "pop " << i;
    }
    EXPECT_EQ(s.Count(), 0);

    s.Clear();
    s.PushFlip(MakeSquare(3, 2), 1);
    EXPECT_EQ(s.m_entries[0].fromCol, 3);
    EXPECT_EQ(s.m_entries[0].fromRow, 2);
    EXPECT_EQ(s.m_entries[0].isMove, 0);
    EXPECT_EQ(s.m_next, 1);
}

TEST(CStack, FlipKeepsTheSlotsOtherFieldsAndTheyCountForRepetition)
{
    CStack s;
    s.PushMove(MakeSquare(1, 0), MakeSquare(2, 0), 5, 12, 0);
    s.Clear();
    // Clear rewinds the ring without wiping it, and a flip writes only some fields. Slot 0
    // therefore still shows piece 5, captured 12 and target column 2 from the earlier move.
    s.PushFlip(MakeSquare(4, 3), 1);
    const StackEntry& e = s.m_entries[0];
    EXPECT_EQ(e.piece, 5);
    EXPECT_EQ(e.captured, 12);
    EXPECT_EQ(e.toCol, 2);

    // E1 = E5 and E2 = E6 makes a repetition; a flip whose leftover fields
    // differ breaks it.
    CStack r;
    auto pushAll = [](CStack& st, const std::vector<StackEntry>& entries) {
        for (const auto& x : entries)
            st.PushMove(MakeSquare(x.fromCol, 0), MakeSquare(x.toCol, 0), x.piece, 0, x.side);
    };
    pushAll(r, {Move(0, 1, 5, 0), Move(7, 6, 12, 1), Move(1, 0, 5, 0), Move(6, 7, 12, 1), Move(0, 1, 5, 0),
                Move(7, 6, 12, 1)});
    EXPECT_TRUE(r.IsRepetition());
    // The fourth last of the six entries is the move of piece 5 from column 1 to 0. Repeating it
    // gives 0 for no difference; the same squares offered as a flip give 1.
    EXPECT_EQ(r.DiffersFromFourthLast(MakeSquare(1, 0), MakeSquare(0, 0), 1), 0);
    EXPECT_EQ(r.DiffersFromFourthLast(MakeSquare(1, 0), MakeSquare(0, 0), 0), 1);

    // Two flips of one square by one side differ when their slots held
    // different moves before.
    auto flipCycle = [](CStack& st) {
        st.Clear();
        st.PushFlip(MakeSquare(2, 2), 1);
        st.PushMove(MakeSquare(0, 0), MakeSquare(1, 0), 9, 0, 0);
        st.PushMove(MakeSquare(3, 0), MakeSquare(4, 0), 10, 0, 1);
        st.PushMove(MakeSquare(1, 0), MakeSquare(0, 0), 9, 0, 0);
        st.PushFlip(MakeSquare(2, 2), 1);
        st.PushMove(MakeSquare(0, 0), MakeSquare(1, 0), 9, 0, 0);
    };
    CStack fresh;
    // The flips land in slots 0 and 4. In a new stack both slots hold the same unwritten fields,
    // so the flips compare equal.
    flipCycle(fresh);
    EXPECT_TRUE(fresh.IsRepetition());
    CStack used;
    // Fills slots 0 to 5 with different pieces, so the two flips later inherit piece 1 and piece 5
    // and no longer match.
    for (int k = 0; k < 6; ++k)
        used.PushMove(MakeSquare(k, 0), MakeSquare(k, 1), static_cast<std::uint8_t>(k + 1), 0, 0);
    flipCycle(used);
    EXPECT_FALSE(used.IsRepetition());
}

TEST(CStack, NeverWrittenSlotsMatchNoRealAction)
{
    CStack s;
    // Never-written slots equal each other, so a fresh stack reports a
    // repetition, but no real action equals them.
    EXPECT_TRUE(s.IsRepetition());
    for (int isMove : {0, 1})
        EXPECT_EQ(s.DiffersFromFourthLast(MakeSquare(0, 0), MakeSquare(0, 0), isMove), 1);
}

TEST(CCombList, FilterFillsHolesFromTheEnd)
{
    // In the first case the first and third lists are dropped, and the last one, 7 1 2 3, moves
    // into the hole at index 0, ahead of 1 2 3 4. The lists dropped here hold 7 with 6 or 14 with
    // 13; 7 with 14 stays.
    const struct {
        int size;
        std::vector<std::vector<int>> before;
        std::vector<std::vector<int>> after;
    } cases[] = {
        {4, {{7, 6, 1, 2}, {1, 2, 3, 4}, {14, 13, 1, 2}, {7, 1, 2, 3}}, {{7, 1, 2, 3}, {1, 2, 3, 4}}},
        {4, {{7, 14, 1, 2}}, {{7, 14, 1, 2}}},
        {5, {{7, 7, 1, 2, 3}, {7, 7, 6, 2, 3}}, {{7, 7, 1, 2, 3}}},
        {3, {{7, 7, 7}}, {{7, 7, 7}}},
        {7, {{7, 7, 7, 7, 7, 7, 7}}, {{7, 7, 7, 7, 7, 7, 7}}},
    };
    for (const auto& c : cases) {
        CCombList list;
        for (const auto& combo : c.before) {
            auto* l = new CLList;
            for (int code : combo)
                l->Append(static_cast<std::uint8_t>(code));
            // The pointer is handed over here and the test does not delete it.
            list.Append(l);
        }
        list.Filter(c.size);
        std::vector<std::vector<int>> got;
        for (std::int64_t i = 0; i < list.Count(); ++i)
            got.push_back(Codes(*list.At(i)));
        EXPECT_EQ(got, c.after) << "size " << c.size;
        list.Clear();
        EXPECT_EQ(list.Count(), 0);
    }
}

} // namespace

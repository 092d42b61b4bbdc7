#pragma once
// CStack: the take-back record of a game, a ring of the last ten flips and
// moves. Also read by the computer's repetition rule. Slots never written
// hold isMove = 2, so no real action ever equals them.

#include "rules/types.h"

#include <cstdint>

struct StackEntry {
    std::uint8_t piece = 0;
    std::uint8_t captured = 0;
    std::uint8_t fromCol = 0;
    std::uint8_t fromRow = 0;
    std::uint8_t toCol = 0;
    std::uint8_t toRow = 0;
    std::int32_t isMove = 2;   // 1 move, 0 flip, 2 never written
    std::int32_t side = 0;
    bool operator==(const StackEntry&) const = default;
};

class CStack {
public:
    static constexpr int Capacity = 10;

    CStack() = default;
    virtual ~CStack() = default;

    // A flip sets only the square, isMove and side; the other fields keep
    // what the slot held.
    void PushFlip(SquareWord square, int side)
    {
        StackEntry& e = m_entries[m_next];
        e.fromCol = static_cast<std::uint8_t>(SquareCol(square));
        e.fromRow = static_cast<std::uint8_t>(SquareRow(square));
        e.isMove = 0;
        e.side = side;
        Advance();
    }
    void PushMove(SquareWord from, SquareWord to, std::uint8_t piece, std::uint8_t captured, int side)
    {
        StackEntry& e = m_entries[m_next];
        e.piece = piece;
        e.captured = captured;
        e.fromCol = static_cast<std::uint8_t>(SquareCol(from));
        e.fromRow = static_cast<std::uint8_t>(SquareRow(from));
        e.toCol = static_cast<std::uint8_t>(SquareCol(to));
        e.toRow = static_cast<std::uint8_t>(SquareRow(to));
        e.isMove = 1;
        e.side = side;
        Advance();
    }
    // The caller checks Count() first.
    StackEntry Pop()
    {
        --m_count;
        m_next = (m_next + 9) % Capacity;
        return m_entries[m_next];
    }
    int Count() const { return m_count; }
    // The slot written last (the caller checks Count() first).
    const StackEntry& Last() const { return m_entries[(m_next + Capacity - 1) % Capacity]; }
    void Clear()
    {
        m_count = 0;
        m_next = 0;
    }
    // The two most recent entries equal the fifth and sixth most recent.
    bool IsRepetition() const
    {
        return m_entries[(m_next + 9) % Capacity] == m_entries[(m_next + 5) % Capacity]
            && m_entries[(m_next + 8) % Capacity] == m_entries[(m_next + 4) % Capacity];
    }
    // 0 when the fourth most recent entry is exactly this action, else 1.
    int DiffersFromFourthLast(SquareWord from, SquareWord to, int isMove) const
    {
        const StackEntry& e = m_entries[(m_next + 6) % Capacity];
        const bool same = e.fromCol == SquareCol(from) && e.fromRow == SquareRow(from)
            && e.toCol == SquareCol(to) && e.toRow == SquareRow(to) && e.isMove == isMove;
        return same ? 0 : 1;
    }

    StackEntry m_entries[Capacity];
    std::int32_t m_count = 0;
    std::int32_t m_next = 0;

private:
    void Advance()
    {
        m_next = (m_next + 1) % Capacity;
        if (m_count < Capacity)
            ++m_count;
    }
};

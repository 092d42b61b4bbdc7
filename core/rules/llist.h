#pragma once
// CLList: a fixed list of at most 50 piece codes. The game keeps four of
// them (face-down and face-up pieces of each side) and the chariot trap
// builds one per combination, with the square of each element.
// Invariant: the elements are m_pieces[0..m_last]; -1 means empty.

#include <cstdint>

class CLList {
public:
    static constexpr int Capacity = 50;

    CLList() = default;
    virtual ~CLList() = default;

    void Append(std::uint8_t code)
    {
        if (m_last < Capacity - 1)
            m_pieces[++m_last] = code;
    }
    void Clear() { m_last = -1; }
    // Index of the first element equal to code, or 255.
    std::uint8_t Find(std::uint8_t code) const
    {
        for (int i = 0; i <= m_last; ++i)
            if (m_pieces[i] == code)
                return static_cast<std::uint8_t>(i);
        return 255;
    }
    // The first equal element goes; the last element takes its place.
    void Remove(std::uint8_t code)
    {
        const std::uint8_t i = Find(code);
        if (i != 255)
            m_pieces[i] = m_pieces[m_last--];
    }
    bool IsEmpty() const { return m_last == -1; }
    int Count() const { return m_last + 1; }
    // Copies the codes only; m_squares stay as they were in other.
    void CopyTo(CLList& other) const
    {
        for (int i = 0; i <= m_last; ++i)
            other.m_pieces[i] = m_pieces[i];
        other.m_last = m_last;
    }
    int CountOf(std::uint8_t code) const
    {
        int n = 0;
        for (int i = 0; i <= m_last; ++i)
            n += m_pieces[i] == code;
        return n;
    }

    std::uint8_t m_squares[Capacity][2] = {};   // (col, row), chariot trap only
    std::uint8_t m_pieces[Capacity] = {};
    std::int32_t m_last = -1;
};

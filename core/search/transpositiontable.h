#pragma once
// CTranspositionTable: search results remembered by position. It owns the
// random hash keys (a 32-bit slot key and a 64-bit check key per piece code
// and square, read from or written to the key file), the keys of the
// engine's current search board, and one table of 2^20 entries per side to
// move. Key code of a square: its piece, or 15 when face down whatever lies
// under it; empty squares add nothing. An entry no store has written never
// satisfies a probe (its depth is -1 and its kind is not a bound kind).

#include "rules/types.h"

#include <cstdint>
#include <string>

struct TableEntry {
    std::uint64_t check;   // 64-bit key of the stored position
    std::int32_t kind;     // Exact, LowerBound, UpperBound, or EmptyKind
    std::int16_t depth;    // remaining depth of the search behind value
    std::int16_t value;    // from the side to move's point of view
};
static_assert(sizeof(TableEntry) == 16);

class CTranspositionTable {
public:
    enum EntryKind : std::int32_t { Exact = 0, LowerBound = 1, UpperBound = 2, EmptyKind = -1 };
    static constexpr int TableBits = 20;
    static constexpr std::uint32_t TableSize = 1u << TableBits;
    static constexpr std::uint32_t SlotMask = TableSize - 1;
    static constexpr int Miss = 66666;
    static constexpr int KeyCodes = 16;
    static constexpr int FaceDownCode = 15;
    static constexpr int KeyRecords = 512;
    static constexpr int RecordChars = 60;

    CTranspositionTable();
    virtual ~CTranspositionTable();
    CTranspositionTable(const CTranspositionTable&) = delete;
    CTranspositionTable& operator=(const CTranspositionTable&) = delete;

    // The key file every table reads, "randkeys.txt" in the current
    // directory unless set otherwise (tests use their own).
    static void SetKeyFilePath(const std::string& path);
    static const std::string& KeyFilePath();

    // Reads the keys from the key file; a missing, short or malformed file
    // gets fresh keys, written back when the file can be written.
    void InitKeys();
    void ComputeBoardKey(const Board& board);
    // Before the move is made on board.
    void KeyMakeMove(const MoveRecord& move, const Board& board)
    {
        const int mover = board[move.fromRow][move.fromCol].piece;
        const int target = board[move.toRow][move.toCol].piece;
        Toggle(mover, move.fromRow, move.fromCol);
        if (target != 0)
            Toggle(target, move.toRow, move.toCol);
        Toggle(mover, move.toRow, move.toCol);
    }
    // After the child search, before the move is unmade on board.
    void KeyUnmakeMove(const MoveRecord& move, PieceCode captured, const Board& board)
    {
        const int mover = board[move.toRow][move.toCol].piece;
        Toggle(mover, move.fromRow, move.fromCol);
        Toggle(mover, move.toRow, move.toCol);
        if (captured != 0)
            Toggle(captured, move.toRow, move.toCol);
    }
    // A stored value usable in the window at this depth, or Miss.
    int Probe(int alpha, int beta, int depth, Side sideToMove) const
    {
        const TableEntry& e = m_tables[sideToMove][m_key32 & SlotMask];
        if (e.depth < depth || e.check != m_key64)
            return Miss;
        switch (e.kind) {
        case Exact:
            return e.value;
        case LowerBound:
            return e.value >= beta ? e.value : Miss;
        case UpperBound:
            return e.value <= alpha ? e.value : Miss;
        default:
            return Miss;
        }
    }
    void Store(EntryKind kind, int value, int depth, Side sideToMove)
    {
        TableEntry& e = m_tables[sideToMove][m_key32 & SlotMask];
        e.check = m_key64;
        e.kind = kind;
        e.depth = static_cast<std::int16_t>(depth);
        e.value = static_cast<std::int16_t>(value);
    }

    std::uint32_t m_keys32[KeyCodes][10][9] = {};
    std::uint64_t m_keys64[KeyCodes][10][9] = {};
    TableEntry* m_tables[2] = {nullptr, nullptr};
    std::uint32_t m_key32 = 0;
    std::uint64_t m_key64 = 0;

private:
    void Toggle(int code, int row, int col)
    {
        m_key32 ^= m_keys32[code][row][col];
        m_key64 ^= m_keys64[code][row][col];
    }
    bool ReadKeyFile();
    void GenerateKeys();
    void WriteKeyFile() const;
    static std::uint32_t RandomKey32();
    static std::uint64_t RandomKey64();
};

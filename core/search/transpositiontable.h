#pragma once
// CTranspositionTable: search results remembered by position. It owns the
// random hash keys (a 32-bit slot key and a 64-bit check key per piece code
// and square, read from or written to the key file), the keys of the
// engine's current search board, and one table of 2^20 entries per side to
// move. Key code of a square: its piece, or 15 when face down whatever lies
// under it; empty squares add nothing. An entry no store has written never
// satisfies a probe. Both tables live in one anonymous mapping, offered to
// the kernel for huge pages: the probes jump all over it, and with small
// pages nearly every probe also misses the address cache.

#include "rules/position.h"
#include "rules/types.h"

#include <cstddef>
#include <cstdint>
#include <string>

// One remembered result, packed: twelve bytes, so 5.3 entries share a cache
// line where the old 16-byte record fitted 4. All-zero is an entry no store
// has written (its kind is EmptyKind, which no probe accepts), so the
// tables start as untouched zero pages.
struct __attribute__((packed)) TableEntry {
    std::uint64_t check;      // 64-bit key of the stored position
    std::int16_t value;       // from the side to move's point of view
    std::uint8_t depthPlus1;  // remaining depth of the search behind value, plus one; 0 never written
    std::uint8_t kind;        // an EntryKind; EmptyKind (0) never written
};
static_assert(sizeof(TableEntry) == 12);

// Starts loading a cache line. GCC's dead-code pass removes
// __builtin_prefetch from a loop that does nothing else, so on x86 the
// instruction is written out.
inline void PrefetchLine(const void* p)
{
#if defined(__x86_64__) || defined(__i386__)
    asm volatile("prefetcht0 %0" : : "m"(*static_cast<const char*>(p)));
#else
    __builtin_prefetch(p);
#endif
}

class CTranspositionTable {
public:
    // EmptyKind is zero: the kind of an entry no store has written.
    enum EntryKind : std::uint8_t { EmptyKind = 0, Exact = 1, LowerBound = 2, UpperBound = 3 };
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
    // A move made on a position with the keys following it (the node
    // started loading its children's entries in PrefetchChildren).
    PieceCode MakeKeyedMove(CPosition& pos, const MoveRecord& m)
    {
        KeyMakeMove(m, pos.GetBoard());
        return pos.MakeMove(m.fromCol, m.fromRow, m.toCol, m.toRow);
    }
    void UnmakeKeyedMove(CPosition& pos, const MoveRecord& m, PieceCode captured)
    {
        KeyUnmakeMove(m, captured, pos.GetBoard());
        pos.UnmakeMove(m.fromCol, m.fromRow, m.toCol, m.toRow, captured);
    }
    // A stored value usable in the window at this depth, or Miss.
    int Probe(int alpha, int beta, int depth, Side sideToMove) const
    {
        const TableEntry& e = m_tables[sideToMove][m_key32 & SlotMask];
        if (e.depthPlus1 < depth + 1 || e.check != m_key64)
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
        e.depthPlus1 = static_cast<std::uint8_t>(depth + 1);
        e.value = static_cast<std::int16_t>(value);
    }
    // Starts loading the entries of all the children of the position at
    // once (the flip's child keeps the key): their probes then wait for
    // memory together rather than one after another, which pays most where
    // the children are leaves.
    void PrefetchChildren(const Board& board, const MoveRecord* moves, int n, Side childSide) const
    {
        const TableEntry* table = m_tables[childSide];
        for (int i = 0; i < n; ++i) {
            const MoveRecord& m = moves[i];
            std::uint32_t key = m_key32;
            if (m.piece != FlipMark) {
                const int mover = board[m.fromRow][m.fromCol].piece;
                const int target = board[m.toRow][m.toCol].piece;
                key ^= m_keys32[mover][m.fromRow][m.fromCol] ^ m_keys32[mover][m.toRow][m.toCol];
                if (target != 0)
                    key ^= m_keys32[target][m.toRow][m.toCol];
            }
            // An entry may straddle two lines (12 bytes do not divide 64).
            const TableEntry* e = &table[key & SlotMask];
            PrefetchLine(e);
            PrefetchLine(reinterpret_cast<const char*>(e + 1) - 1);
        }
    }

    std::uint32_t m_keys32[KeyCodes][10][9] = {};
    std::uint64_t m_keys64[KeyCodes][10][9] = {};
    TableEntry* m_tables[2] = {nullptr, nullptr};
    void* m_mapping = nullptr;
    std::size_t m_mappingSize = 0;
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

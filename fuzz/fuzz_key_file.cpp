// The transposition table's key file: whatever the file holds, reading it
// gives a full set of keys and never crashes. A file that is refused is
// replaced by a complete one, so the next engine reads back the very same
// keys; a file that is accepted also reads back the same keys.

#include "fuzzsupport.h"

#include "search/transpositiontable.h"

#include <cstring>
#include <string>

namespace {

using Keys32 = std::uint32_t[CTranspositionTable::KeyCodes][10][9];
using Keys64 = std::uint64_t[CTranspositionTable::KeyCodes][10][9];

// One table for the whole run: building one allocates 32 MiB.
CTranspositionTable& Table()
{
    static CTranspositionTable* table = [] {
        CTranspositionTable::SetKeyFilePath((fuzzkit::ScratchDir() / "randkeys.txt").string());
        return new CTranspositionTable;
    }();
    return *table;
}

bool SameUsedKeys(const Keys32& a32, const Keys64& a64, const CTranspositionTable& t)
{
    for (int code = 0; code < CTranspositionTable::KeyCodes; ++code)
        for (int row = 0; row < BoardRows; ++row)
            for (int col = 0; col < BoardCols; ++col)
                if (a32[code][row][col] != t.m_keys32[code][row][col] || a64[code][row][col] != t.m_keys64[code][row][col])
                    return false;
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    CTranspositionTable& t = Table();
    const std::string path = CTranspositionTable::KeyFilePath();
    fuzzkit::WriteFile(path, data, size);

    t.InitKeys();
    const std::string after = fuzzkit::ReadFile(path);
    const bool kept = after.size() == size && std::memcmp(after.data(), data, size) == 0;
    if (!kept)
        FUZZ_CHECK(after.size() == CTranspositionTable::KeyRecords * CTranspositionTable::RecordChars);

    static Keys32 keys32;
    static Keys64 keys64;
    std::memcpy(keys32, t.m_keys32, sizeof keys32);
    std::memcpy(keys64, t.m_keys64, sizeof keys64);
    t.InitKeys();
    FUZZ_CHECK(SameUsedKeys(keys32, keys64, t));
    FUZZ_CHECK(fuzzkit::ReadFile(path) == after);
    return 0;
}

/*
 * Sets up what the header's inline probe and store code works on: the random keys, the memory for
 * both tables and the starting key of a board. Construction reads the key file, or draws new keys
 * and writes them out, and then maps the tables. ComputeBoardKey then builds both running keys
 * from nothing, and the header's make and unmake calls keep them current by XOR. It has to run
 * again whenever the keys are replaced, because InitKeys touches neither the running keys nor the
 * stored entries.
 */
#include "search/transpositiontable.h"

#include <cctype>
#include <cerrno>
#include <cinttypes>
#include <filesystem>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <new>
#include <vector>

#include <sys/mman.h>

namespace {

std::string& KeyPath()
{
    static std::string path = "randkeys.txt";
    return path;
}

// One decimal number after optional blanks: optional sign, at least one
// digit, ending at a blank or the end of the text, within [lo, hi].
bool ParseNumber(const char*& p, const char* end, long long lo, long long hi, long long& out)
{
    // p moves forward even when the number is refused, so a caller has to give up on the text
    // after a false.
    while (p < end && std::isspace(static_cast<unsigned char>(*p)))
        ++p;
    const char* start = p;
    if (p < end && (*p == '+' || *p == '-'))
        ++p;
    const char* digits = p;
    while (p < end && std::isdigit(static_cast<unsigned char>(*p)))
        ++p;
    if (p == digits)
        return false;
    if (p < end && !std::isspace(static_cast<unsigned char>(*p)))
        return false;
    // strtoll needs a terminating zero, which the caller's buffer does not have, hence the copy.
    const std::string text(start, p);
    errno = 0;
    char* stop = nullptr;
    const long long v = std::strtoll(text.c_str(), &stop, 10);
    // An overflowing number comes back clamped to the limit of long long, which would pass the
    // 64-bit range test; only errno tells it apart.
    if (errno == ERANGE || v < lo || v > hi)
        return false;
    out = v;
    return true;
}

}  // namespace

void CTranspositionTable::SetKeyFilePath(const std::string& path)
{
    KeyPath() = path;
}

const std::string& CTranspositionTable::KeyFilePath()
{
    return KeyPath();
}

namespace {

constexpr std::size_t HugePage = std::size_t{2} << 20;

} // namespace

CTranspositionTable::CTranspositionTable()
{
    InitKeys();
    // Zero pages are empty tables; one huge-page-aligned region for both.
    const std::size_t tableBytes = sizeof(TableEntry) * TableSize;
    // Each table takes 12 * 2^20 bytes, 12 MiB, so the mapping is 26 MiB. The spare 2 MiB leave
    // room to round the start up.
    m_mappingSize = 2 * tableBytes + HugePage;
    m_mapping = mmap(nullptr, m_mappingSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (m_mapping == MAP_FAILED)
        throw std::bad_alloc();
    // Rounds up to a 2 MiB boundary: a mapping at 0x201000 gives base 0x400000. A table is exactly
    // six huge pages long, so the second one is aligned too.
    const auto base = (reinterpret_cast<std::uintptr_t>(m_mapping) + HugePage - 1) & ~(HugePage - 1);
#ifdef MADV_HUGEPAGE
    // Only advice: the result is ignored, and the tables work the same on ordinary pages.
    madvise(reinterpret_cast<void*>(base), 2 * tableBytes, MADV_HUGEPAGE);
#endif
    m_tables[0] = reinterpret_cast<TableEntry*>(base);
    m_tables[1] = reinterpret_cast<TableEntry*>(base + tableBytes);
}

CTranspositionTable::~CTranspositionTable()
{
    // Takes the address mmap returned, not the rounded one in m_tables[0].
    munmap(m_mapping, m_mappingSize);
}

void CTranspositionTable::InitKeys()
{
    if (ReadKeyFile())
        return;
    GenerateKeys();
    WriteKeyFile();
}

bool CTranspositionTable::ReadKeyFile()
{
    // Only a regular file: opening a FIFO there would wait for a writer.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(KeyPath(), ec))
        return false;
    std::FILE* f = std::fopen(KeyPath().c_str(), "rb");
    if (!f)
        return false;
    std::vector<char> text;
    char chunk[4096];
    std::size_t got;
    // A sound file is 30720 characters; far larger is not a key file.
    while ((got = std::fread(chunk, 1, sizeof chunk, f)) > 0 && text.size() < 1u << 20)
        text.insert(text.end(), chunk, chunk + got);
    std::fclose(f);

    // Read into locals first, so a file refused halfway leaves the current keys unchanged.
    std::uint32_t keys32[KeyCodes][4][8];
    std::uint64_t keys64[KeyCodes][4][8];
    const char* p = text.data();
    const char* end = p + text.size();
    for (int code = 0; code < KeyCodes; ++code)
        for (int row = 0; row < 4; ++row)
            for (int col = 0; col < 8; ++col) {
                long long k32 = 0;
                long long k64 = 0;
                if (!ParseNumber(p, end, INT32_MIN, INT32_MAX, k32) ||
                    !ParseNumber(p, end, INT64_MIN, INT64_MAX, k64))
                    return false;
                // The file holds signed numbers; the cast restores the bits, so -1 becomes
                // 0xFFFFFFFF.
                keys32[code][row][col] = static_cast<std::uint32_t>(k32);
                keys64[code][row][col] = static_cast<std::uint64_t>(k64);
            }
    while (p < end && std::isspace(static_cast<unsigned char>(*p)))
        ++p;
    if (p != end)
        return false;   // trailing matter: not one of our files

    for (int code = 0; code < KeyCodes; ++code)
        for (int row = 0; row < 4; ++row)
            for (int col = 0; col < 8; ++col) {
                m_keys32[code][row][col] = keys32[code][row][col];
                m_keys64[code][row][col] = keys64[code][row][col];
            }
    return true;
}

void CTranspositionTable::GenerateKeys()
{
    // Reseeds the process-wide rand sequence, from a clock that counts whole seconds.
    std::srand(static_cast<unsigned>(std::time(nullptr)));
    for (int code = 0; code < KeyCodes; ++code)
        for (int row = 0; row < 4; ++row)
            for (int col = 0; col < 8; ++col) {
                m_keys32[code][row][col] = RandomKey32();
                m_keys64[code][row][col] = RandomKey64();
            }
}

void CTranspositionTable::WriteKeyFile() const
{
    // Where the file cannot be written the keys live in memory only; what
    // stands there and is not a file is left alone.
    std::error_code ec;
    if (std::filesystem::exists(KeyPath(), ec) && !std::filesystem::is_regular_file(KeyPath(), ec))
        return;
    std::FILE* f = std::fopen(KeyPath().c_str(), "wb");
    if (!f)
        return;
    // Same nesting order as ReadKeyFile. A record is 20 + 40 characters, and 512 of them make
    // 30720. The longest values take 11 and 20 characters, so padding always leaves a blank
    // between numbers.
    for (int code = 0; code < KeyCodes; ++code)
        for (int row = 0; row < 4; ++row)
            for (int col = 0; col < 8; ++col)
                std::fprintf(f, "%-20d%-40" PRId64, static_cast<std::int32_t>(m_keys32[code][row][col]),
                             static_cast<std::int64_t>(m_keys64[code][row][col]));
    std::fclose(f);
}

namespace {

// The keys are built from 15-bit draws; the C library here gives 31 bits.
std::uint32_t Draw15()
{
    return static_cast<std::uint32_t>(std::rand()) & 0x7FFFu;
}

}  // namespace

std::uint32_t CTranspositionTable::RandomKey32()
{
    // Successive draws, left to right.
    const std::uint32_t r1 = Draw15();
    const std::uint32_t r2 = Draw15();
    const std::uint32_t r3 = Draw15();
    // 15 + 15 bits leave room for two more, so only the low two bits of r3 survive the shift.
    return r1 ^ (r2 << 15) ^ (r3 << 30);
}

std::uint64_t CTranspositionTable::RandomKey64()
{
    const std::uint64_t r1 = Draw15();
    const std::uint64_t r2 = Draw15();
    const std::uint64_t r3 = Draw15();
    const std::uint64_t r4 = Draw15();
    const std::uint64_t r5 = Draw15();
    // Four draws fill 60 bits and r5 gives its low four. The draws are held in 64 bits because the
    // shifts go past 32.
    return r1 ^ (r2 << 15) ^ (r3 << 30) ^ (r4 << 45) ^ (r5 << 60);
}

void CTranspositionTable::ComputeBoardKey(const Board& board)
{
    m_key32 = 0;
    m_key64 = 0;
    for (int row = 0; row < BoardRows; ++row)
        for (int col = 0; col < BoardCols; ++col) {
            const BoardCell& cell = board[row][col];
            const int code = cell.cover == FaceDown ? FaceDownCode : cell.piece;
            // Code 0 has random keys as well, so empty squares must be skipped here just as
            // KeyMakeMove skips an empty target; otherwise the two would disagree.
            if (code != 0)
                Toggle(code, row, col);
        }
}

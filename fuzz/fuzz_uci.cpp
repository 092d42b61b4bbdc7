// The engine protocol's reader: any input, line by line, is answered without
// a crash; every accepted position writes back as it was read, every answer
// line is one the protocol knows and printable, every move given parses,
// every go gets exactly one bestmove, and quit and the end of the input end
// the server. A line starting with byte 0x01 is not sent but waits, by its
// next byte: until the search begun has reached its engine, or 0-5 ms, so
// that stop, quit and the rest meet the worker at every stage. Searches are
// kept tiny so that the reader, not the engines, gets the time.

#include "fuzzsupport.h"

#include "protocol/uciserver.h"
#include "records/outsidetext.h"
#include "records/publicposition.h"
#include "search/transpositiontable.h"

#include <chrono>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace {

bool Known(const std::string& line)
{
    for (const char* start : {"id ", "option name ", "uciok", "readyok", "info ", "bestmove "})
        if (line.rfind(start, 0) == 0)
            return true;
    return false;
}

// A position the reader accepts reads the same from its own writing.
void CheckPosition(std::string_view line)
{
    const std::vector<std::string_view> words = ProtocolWords(line);
    if (words.empty() || words[0] != "position")
        return;
    ProtocolPosition p;
    std::string error;
    if (!ParsePositionCommand(RuleSet::Duvora, {words.begin() + 1, words.end()}, p, error)) {
        FUZZ_CHECK(!error.empty());
        return;
    }
    const std::string again = PositionCommand(p);
    const std::vector<std::string_view> againWords = ProtocolWords(again);
    ProtocolPosition q;
    FUZZ_CHECK(ParsePositionCommand(RuleSet::Duvora, {againWords.begin() + 1, againWords.end()}, q, error));
    FUZZ_CHECK(q.start == p.start && q.current == p.current && q.moves == p.moves);
    const Board placed = PlacePool(p.current);
    int hidden = 0, pooled = 0;
    for (int r = 0; r < BoardRows; ++r)
        for (int c = 0; c < BoardCols; ++c)
            if (placed[r][c].cover == FaceDown) {
                ++hidden;
                FUZZ_CHECK(placed[r][c].piece >= 1 && placed[r][c].piece <= 14);
            }
    for (int code = 1; code <= 14; ++code)
        pooled += p.current.pool[code];
    FUZZ_CHECK(hidden == pooled);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool keys = [] {
        CTranspositionTable::SetKeyFilePath((fuzzkit::ScratchDir() / "randkeys.txt").string());
        return true;
    }();
    (void)keys;
    std::mutex mutex;
    std::vector<std::string> out;
    const auto bestmoves = [&] {
        std::lock_guard lock(mutex);
        int n = 0;
        for (const std::string& line : out)
            n += line.rfind("bestmove ", 0) == 0;
        return n;
    };
    int gos = 0;
    {
        UciServerLimits limits;
        limits.maxBaseDepth = 1;
        limits.maxMoveTimeMs = 10;
        limits.maxNodes = 100;
        CUciServer server([&](const std::string& line) {
            std::lock_guard lock(mutex);
            out.push_back(line);
        }, limits);
        // The plainest engine unless the input asks for another: no tables to make.
        server.Handle("setoption name Level value 0");
        server.Handle("setoption name Engine value alphabeta");
        const std::string_view text(reinterpret_cast<const char*>(data), size);
        std::size_t start = 0;
        bool quit = false;
        while (!quit && start <= text.size()) {
            std::size_t end = text.find('\n', start);
            if (end == std::string_view::npos)
                end = text.size();
            const std::string_view line = text.substr(start, end - start);
            start = end + 1;
            if (!line.empty() && line[0] == '\x01') {
                const int wait = line.size() > 1 ? static_cast<unsigned char>(line[1]) % 7 : 0;
                if (wait == 6)
                    server.WaitForSearchStart();
                else
                    std::this_thread::sleep_for(std::chrono::milliseconds(wait));
                continue;
            }
            CheckPosition(line);
            const std::vector<std::string_view> words = ProtocolWords(line);
            quit = !words.empty() && words[0] == "quit";
            gos += !words.empty() && words[0] == "go";
            FUZZ_CHECK(server.Handle(line) == !quit);
        }
        // quit has stopped and joined the search; at the end of the input
        // the program finishes the server.
        if (!quit)
            server.Finish();
        FUZZ_CHECK(bestmoves() == gos);
    }
    FUZZ_CHECK(bestmoves() == gos);
    for (const std::string& line : out) {
        FUZZ_CHECK(Known(line));
        FUZZ_CHECK(PrintableText(line) == line);
        if (line.rfind("bestmove ", 0) == 0 && line != "bestmove (none)")
            FUZZ_CHECK(ParseProtocolAction(std::string_view(line).substr(9)).has_value());
    }
    return 0;
}

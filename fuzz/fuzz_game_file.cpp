// Reading game files: any text is either refused with a line number inside
// the text and a reason, or read as a game that writes back to a text that
// reads as the same game, and whose replay from the deal gives piece lists
// that match the board and a ring of at most ten actions.

#include "fuzzsupport.h"

#include "records/gamefile.h"
#include "records/replay.h"
#include "rules/position.h"

#include <algorithm>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    GameFile file;
    int line = 0;
    std::string error;
    if (!ParseGameFile(text, file, line, error)) {
        const long lines = std::count(text.begin(), text.end(), '\n') + 1;
        FUZZ_CHECK(line >= 1 && line <= lines + 1);
        FUZZ_CHECK(!error.empty());
        return 0;
    }
    const std::string written = FormatGameFile(file.settings, file.log);
    GameFile again;
    FUZZ_CHECK(ParseGameFile(written, again, line, error));
    FUZZ_CHECK(again.log.Entries() == file.log.Entries());
    FUZZ_CHECK(again.log.Deal().board == file.log.Deal().board);
    FUZZ_CHECK(again.log.Deal().rules == file.log.Deal().rules);
    FUZZ_CHECK(FormatGameFile(again.settings, again.log) == written);

    Board board{};
    CPosition position;
    CDrawWatch watch;
    ReplayLog(file.log, file.log.Entries().size(), board, position, watch, file.settings.drawRules);
    FUZZ_CHECK(fuzzkit::ListsMatchBoard(board, position));
    FUZZ_CHECK(position.m_stack.Count() <= CStack::Capacity);
    return 0;
}

// The whole conversation of the controller with its window, pinned: a seeded
// game against the real default engine with every view call in order, through
// a demo, take-backs, a side swap, a save, a load and the settings. The calls
// are compared with tests/data/transcript_game.txt; any change of text, sound,
// order or random draw shows up as the first differing line.
// DUVORA_UPDATE_TRANSCRIPT=1 writes the file instead (only for a change that
// means to alter what the player sees). The session: transcriptsession.cpp.

#include "game/transcriptsession.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

TEST(Transcript, EveryViewCallOfASeededSessionStaysTheSame)
{
    const std::vector<std::string> calls = PlayScriptedSession();
    const fs::path golden = fs::path(DUVORA_TEST_DATA_DIR) / "transcript_game.txt";
    if (std::getenv("DUVORA_UPDATE_TRANSCRIPT")) {
        std::ofstream out(golden, std::ios::binary);
        for (const std::string& line : calls)
            out << line << '\n';
        GTEST_SKIP() << "wrote " << golden;
    }
    const std::vector<std::string> expected = Lines(ReadFile(golden));
    ASSERT_FALSE(expected.empty()) << "missing " << golden;
    const std::size_t n = std::min(calls.size(), expected.size());
    for (std::size_t i = 0; i < n; ++i)
        ASSERT_EQ(calls[i], expected[i]) << "first difference at line " << i + 1;
    EXPECT_EQ(calls.size(), expected.size());
}

} // namespace

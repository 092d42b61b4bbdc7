// The seeded session of the transcript tests (transcript_test.cpp, and the
// English twin among the window tests): a game against the real default
// engine with every view call in order, through a demo, take-backs, a side
// swap, a save, a load and the settings.

#include "game/transcriptsession.h"

#include "animation.h"

#include "game/gamecontroller.h"
#include "game/headlessview.h"
#include "search/searchfixture.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The view call of the player's win, in the language of the game.
std::string WinMessage() { return "message " + gametext::Tr(gametext::HumanWins) + " |  | 0"; }

class TranscriptGame {
public:
    TranscriptGame()
        : m_rng(20261215)
        , m_steps(7)
    {
        m_game.SetRandomSource([this] { return static_cast<int>(m_rng() & 0x7FFFFFFF); }, [] {});
        // Every reading of the clock moves it on by 37 ms, so the times in the
        // statistics line are fixed.
        m_game.SetTickClock([this] { return m_now += 37; });
        m_game.SetSynchronousTurns(true);
        // The pinned session is the game without a thinking-time limit.
        m_game.SetTimeLimit(0);
        m_game.SetStartDir("/duvora");
    }

    void Log(const std::string& line) { m_view.m_calls.push_back("# " + line); }

    // Lets the flying piece land (there is no window to fly it) and the
    // fireworks run out, as the window would.
    void Settle()
    {
        if (m_game.InFlight())
            m_game.OnMoveLanded();
        while (m_checkedCalls < m_view.m_calls.size()) {
            if (m_view.m_calls[m_checkedCalls++] == WinMessage())
                m_celebrating = true;
        }
        if (!m_celebrating)
            return;
        FireworksFrame frame;
        CFireworks fireworks;
        fireworks.Start();
        int frames = 0;
        const auto launch = [this] { return m_game.OnFireworksBurst(); };
        const auto draw = [this] { return m_game.FireworksDraw(); };
        while (fireworks.NextFrame(frame, launch, draw)) {
            ++frames;
            int sum = 0;
            for (int i = 0; i < frame.count; ++i)
                sum += frame.sparks[static_cast<std::size_t>(i)].x * 3 + frame.sparks[static_cast<std::size_t>(i)].y
                    + frame.sparks[static_cast<std::size_t>(i)].colour;
            m_view.m_calls.push_back("# frame " + std::to_string(frame.count) + " " + std::to_string(sum));
        }
        Log("fireworks over after " + std::to_string(frames) + " frames");
        m_celebrating = false;
        m_checkedCalls = m_view.m_calls.size();
    }

    // One pointer action: the pointer goes to a square and clicks there. A
    // lifted piece is dropped where the pointer went; otherwise the click
    // flips or lifts. The squares wander one step at a time, now and then
    // jumping, so that lifts, legal drops and refused drops all come up; now
    // and then the right button puts a lifted piece back.
    void PointerStep()
    {
        if (m_steps() % 6 == 0) {
            Log("cancel lift");
            m_game.OnCancelLift();
        }
        const int r = static_cast<int>(m_steps() % 10);
        if (r < 3) {
            m_square = static_cast<int>(m_steps() % 32);
        } else {
            static constexpr int dc[4] = {1, -1, 0, 0};
            static constexpr int dr[4] = {0, 0, 1, -1};
            const int k = r % 4;
            m_square = ((m_square / 8 + dr[k] + 4) % 4) * 8 + (m_square % 8 + dc[k] + 8) % 8;
        }
        Log("pointer " + std::to_string(m_square % 8) + "," + std::to_string(m_square / 8));
        m_game.OnBoardClick(SquarePos{m_square % 8, m_square / 8});
        Settle();
    }

    void Pointer(int steps)
    {
        for (int i = 0; i < steps; ++i)
            PointerStep();
    }

    CHeadlessView m_view;
    CGameController m_game{m_view};
    std::mt19937 m_rng;
    std::mt19937 m_steps;
    std::uint32_t m_now = 5000;
    int m_square = 0;
    bool m_celebrating = false;
    std::size_t m_checkedCalls = 0;
};

} // namespace

std::string ReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

std::vector<std::string> PlayScriptedSession()
{
    const fs::path dir = fs::temp_directory_path() / ("duvora_transcript_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    searchtest::UseFixedKeys(20261215);

    TranscriptGame t;
    t.Log("start");
    t.m_game.Initialise();
    t.Log("easy");
    t.m_game.OnEasy();
    t.Log("replay");
    t.m_game.OnReplay();
    t.Pointer(60);

    t.Log("take back");
    t.m_game.OnTakeBack();
    t.m_game.OnTakeBack();
    t.Pointer(10);

    t.Log("swap");
    t.m_game.OnSwapSides();
    t.Settle();
    t.Pointer(10);

    t.Log("save");
    const fs::path record = dir / "game.cm";
    t.m_view.m_saveChoices.push_back(record);
    t.m_game.OnSaveRecord();
    for (const std::string& line : Lines(ReadFile(record)))
        t.Log("record " + line);
    t.Pointer(20);

    t.Log("load");
    t.m_view.m_openChoices.push_back(record);
    t.m_view.m_answers.push_back(true);
    t.m_game.OnLoadRecord();
    t.Pointer(20);

    // The demo over a few games, 400 turns at most; a decided game
    // stops the demo, so it is started again.
    t.Log("demo");
    t.m_game.OnDemo();
    const std::string demoOver = "demo-button " + gametext::Tr(gametext::DemoStart);
    int games = 0;
    for (int i = 0; i < 400 && games < 4; ++i) {
        const std::size_t before = t.m_view.m_calls.size();
        t.m_now += 2000;
        t.m_game.OnTick();
        t.Settle();
        for (std::size_t k = before; k < t.m_view.m_calls.size(); ++k) {
            if (t.m_view.m_calls[k] == demoOver) {
                ++games;
                t.Log("demo again");
                t.m_game.OnDemo();
                break;
            }
        }
    }
    t.m_game.OnDemo();
    t.Pointer(10);

    t.Log("settings: history engine, depth 4");
    t.m_view.m_settingsScript = [](GameSettingsValues& values) {
        values.m_engineIndex = 3;
        values.m_searchDepth = 4;
    };
    t.m_game.OnSettings();
    t.Log("replay");
    t.m_game.OnReplay();
    t.Pointer(80);

    t.Log("medium, debug position");
    t.m_game.OnMedium();
    t.m_game.OnDebugSwitch();
    t.Pointer(40);
    t.m_game.Shutdown();

    fs::remove_all(dir);
    fs::remove(searchtest::FixedKeyPath());
    return t.m_view.m_calls;
}

std::string TranscriptDifference(const std::vector<std::string>& calls, const fs::path& golden)
{
    if (std::getenv("DUVORA_UPDATE_TRANSCRIPT")) {
        std::ofstream out(golden, std::ios::binary);
        for (const std::string& line : calls)
            out << line << '\n';
        return {};
    }
    const std::vector<std::string> expected = Lines(ReadFile(golden));
    if (expected.empty())
        return "missing " + golden.string();
    const std::size_t n = std::min(calls.size(), expected.size());
    for (std::size_t i = 0; i < n; ++i)
        if (calls[i] != expected[i])
            return "first difference at line " + std::to_string(i + 1) + ":\n  got:      " + calls[i]
                + "\n  expected: " + expected[i];
    if (calls.size() != expected.size())
        return std::to_string(calls.size()) + " calls, " + std::to_string(expected.size()) + " expected";
    return {};
}

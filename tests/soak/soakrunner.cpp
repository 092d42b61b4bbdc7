#include "soakrunner.h"

#include "animation.h"
#include "rules/movegenerator.h"
#include "search/enginefactory.h"
#include "search/transpositiontable.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <sstream>

namespace {

constexpr int EngineCount = 7;
constexpr int MinimaxIndex = 0;

// The table engines' keys, drawn from the seed, so that a run repeats
// exactly wherever it runs (a missing key file would get keys from the clock).
void WriteSeededKeyFile(const std::string& path, std::uint32_t seed)
{
    std::mt19937_64 draw(seed);
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return;
    for (int i = 0; i < CTranspositionTable::KeyRecords; ++i)
        std::fprintf(f, "%-20d%-40" PRId64, static_cast<std::int32_t>(draw() >> 32), static_cast<std::int64_t>(draw()));
    std::fclose(f);
}

} // namespace

CSoakRunner::CSoakRunner(std::uint32_t seed, int maxPlies)
    : m_seed(seed), m_maxPlies(maxPlies), m_random(seed)
{
    const std::string keyFile = "soak-randkeys-" + std::to_string(seed) + ".txt";
    WriteSeededKeyFile(keyFile, seed);
    CTranspositionTable::SetKeyFilePath(keyFile);
    m_game = std::make_unique<CGameController>(m_view);
    m_totals.winsByEngine.assign(EngineCount, 0);
    m_totals.gamesByEngine.assign(EngineCount, 0);
    m_game->SetRandomSource([this] { return static_cast<int>(m_random() & 0x7FFFFFFF); }, [] {});
    std::uint32_t now = 1000;
    m_game->SetTickClock([now]() mutable { return now += 100; });
    // This clock runs by the reading, so a thinking-time limit would cut
    // turns at random; a run repeats only without one.
    m_game->SetTimeLimit(0);
    // Each new game makes a throw-away engine; a cheap one, since the
    // players' engines are swapped in before every turn.
    m_game->SetEngineFactory([](int) { return CreateEngineByIndex(1); });
    // The schedule's games end by their pieces or the ply cap, as they always have.
    m_game->SetDrawRules(DrawRules{0, false});
    m_game->Initialise();
}

CSoakRunner::~CSoakRunner()
{
    m_game->Shutdown();
}

SoakGame CSoakRunner::Scheduled(int index)
{
    static_assert(EngineCount == 7);
    // Levels by the game's place in a block of ten: seven easy, two medium,
    // one hard. Ply caps fall with the level, since the depth rule adds four
    // plies in the sparse end games, where most of the time goes.
    static constexpr int LevelInBlock[10] = {0, 0, 0, 0, 0, 0, 0, 1, 1, 2};
    static constexpr int PlyCap[3] = {300, 100, 60};
    constexpr int MinimaxPlyCap = 120;

    SoakGame g;
    const int black = index % EngineCount;
    // Over 49 games every white engine meets every black one, itself included.
    const int white = (black + index / EngineCount) % EngineCount;
    const int level = LevelInBlock[index % 10];
    g.players[Black] = SoakPlayer{black, black == MinimaxIndex ? 0 : level};
    g.players[White] = SoakPlayer{white, white == MinimaxIndex ? 0 : level};
    g.maxPlies = PlyCap[level];
    if (black == MinimaxIndex || white == MinimaxIndex)
        g.maxPlies = std::min(g.maxPlies, MinimaxPlyCap);
    return g;
}

// Puts the side's engine into the controller at the side's level, with the
// depth rule applied for that level.
void CSoakRunner::PrepareSide(Side side, const SoakPlayer& player)
{
    if (m_engineInside != side) {
        if (!m_parked[side])
            m_parked[side] = MakeSeedThinker(
                CreateEngineByName(EngineNames()[static_cast<std::size_t>(player.engine)]), ThinkerSetup{});
        std::unique_ptr<CThinker> out = m_game->ExchangeThinker(std::move(m_parked[side]));
        if (m_engineInside >= 0)
            m_parked[m_engineInside] = std::move(out);
        m_engineInside = side;
    }
    if (player.level == 0)
        m_game->OnEasy();
    else if (player.level == 1)
        m_game->OnMedium();
    else
        m_game->OnHard();
    // The buttons' level applies from the next action; the turn comes now.
    m_game->SetLevel(m_game->State().difficulty, m_game->State().baseDepth);
}

bool CSoakRunner::CheckPosition(int index, int ply, std::string_view after)
{
    const CGameController& g = *m_game;
    std::ostringstream why;
    int down[15] = {};
    int up[15] = {};
    for (int r = 0; r < BoardRows; ++r)
        for (int c = 0; c < BoardCols; ++c) {
            const BoardCell& cell = g.State().board[r][c];
            if (cell.piece > 14 || cell.cover < FaceUp || cell.cover > FaceDown)
                why << "square (" << r << "," << c << ") holds code " << int(cell.piece) << " cover " << cell.cover
                    << "; ";
            else if (cell.piece != 0 && cell.cover == FaceDown)
                down[cell.piece]++;
            else if (cell.piece != 0)
                up[cell.piece]++;
            else if (cell.cover == FaceDown)
                why << "empty square (" << r << "," << c << ") is face down; ";
        }
    if (g.InFlight()) {
        const PieceCode flying = g.MoveInFlight()->piece;
        if (flying < 1 || flying > 14)
            why << "flying code " << int(flying) << "; ";
        else
            up[flying]++;
    }
    const CLList* lists[2][2] = {{&g.PieceList(Black, true), &g.PieceList(Black, false)},
                                 {&g.PieceList(White, true), &g.PieceList(White, false)}};
    int listed[2][2] = {};
    for (int code = 1; code <= 14; ++code) {
        const int side = code <= 7 ? 0 : 1;
        const auto c = static_cast<std::uint8_t>(code);
        if (lists[side][0]->CountOf(c) != down[code] || lists[side][1]->CountOf(c) != up[code])
            why << "code " << code << ": lists hold " << lists[side][0]->CountOf(c) << " down "
                << lists[side][1]->CountOf(c) << " up, board " << down[code] << " down " << up[code] << " up; ";
        listed[side][0] += down[code];
        listed[side][1] += up[code];
    }
    for (int side = 0; side < 2; ++side)
        for (int k = 0; k < 2; ++k)
            if (lists[side][k]->Count() != listed[side][k])
                why << "a list holds codes of the other side or out of range; ";
    const CStack& ring = g.TakeBackRing();
    if (ring.Count() < 0 || ring.Count() > CStack::Capacity || ring.m_next < 0 || ring.m_next >= CStack::Capacity)
        why << "take-back ring count " << ring.Count() << " next " << ring.m_next << "; ";

    const std::string problems = why.str();
    if (problems.empty())
        return true;
    std::ostringstream out;
    out << "game " << index << " (seed " << m_seed << "), ply " << ply << ", after " << after << ": " << problems;
    m_failure = out.str();
    return false;
}

bool CSoakRunner::PlayGame(int index)
{
    const SoakGame plan = Scheduled(index);
    CGameController& g = *m_game;

    // Each game has its own random stream, so any one can be replayed alone.
    m_random.seed(m_seed + static_cast<std::uint32_t>(index) * 7919u);
    m_view.m_textLog.clear();
    m_view.m_sounds.clear();
    m_view.m_messages.clear();
    m_parked[0].reset();
    m_parked[1].reset();
    m_engineInside = -1;
    g.SetMode(HumanVsComputer);
    g.OnReplay();
    if (!CheckPosition(index, 0, "the deal"))
        return false;

    const int decidedBefore = g.State().gamesDecided;
    const int maxPlies = m_maxPlies > 0 ? m_maxPlies : plan.maxPlies;
    int ply = 0;
    for (; ply < maxPlies && g.State().gamesDecided == decidedBefore; ++ply) {
        const Side mover = g.SideToMove();
        PrepareSide(mover, plan.players[mover]);
        // The computer takes over the side to move, as a demo step does.
        g.OnSwapSides();
        if (!g.State().computerThinking) {
            m_failure = "game " + std::to_string(index) + ", ply " + std::to_string(ply) + ": the turn did not start";
            return false;
        }
        g.WaitForWorkerForTest();
        m_view.RunPending();
        ++m_totals.actions;
        if (!CheckPosition(index, ply, "the search"))
            return false;
        // The flight and the fireworks as the window steps them.
        CFlight flight;
        if (g.InFlight())
            flight.Start(*g.MoveInFlight());
        for (int step = 0; step < 200 && g.InFlight(); ++step) {
            if (flight.StepOrLand()) {
                flight.Land();
                if (!g.OnMoveLanded())
                    break;
            }
            if (!CheckPosition(index, ply, "a flight step"))
                return false;
        }
        if (g.InFlight()) {
            m_failure = "game " + std::to_string(index) + ", ply " + std::to_string(ply) + ": the piece never landed";
            return false;
        }
        FireworksFrame frame;
        CFireworks fireworks;
        fireworks.Start();
        for (int step = 0; step < 10000 && g.State().celebrating; ++step)
            fireworks.NextFrame(frame, [&g] { return g.OnFireworksBurst(); }, [&g] { return g.FireworksDraw(); });
        if (!CheckPosition(index, ply, g.State().gamesDecided != decidedBefore ? "the end of the game" : "the turn"))
            return false;
        if (g.State().gamesDecided == decidedBefore && (g.State().computerThinking || !g.State().humanToMove)) {
            m_failure = "game " + std::to_string(index) + ", ply " + std::to_string(ply) +
                ": the turn did not come back";
            return false;
        }
    }

    ++m_totals.games;
    std::ostringstream line;
    const auto names = EngineNames();
    line << "game " << index << ": black " << names[static_cast<std::size_t>(plan.players[Black].engine)] << "/"
         << plan.players[Black].level << ", white " << names[static_cast<std::size_t>(plan.players[White].engine)]
         << "/" << plan.players[White].level << ": ";
    for (Side s : {Black, White})
        m_totals.gamesByEngine[static_cast<std::size_t>(plan.players[s].engine)]++;
    if (g.State().gamesDecided != decidedBefore) {
        const Side winner = g.State().lastWinner;
        m_totals.wins[winner]++;
        m_totals.winsByEngine[static_cast<std::size_t>(plan.players[winner].engine)]++;
        m_totals.winsByLevel[plan.players[winner].level]++;
        line << (winner == Black ? "black" : "white") << " wins in " << ply << " plies";
    } else {
        m_totals.unfinished++;
        line << "unfinished after " << ply << " plies";
    }
    m_lastLine = line.str();
    return true;
}

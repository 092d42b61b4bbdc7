// The protocol loop of our engines.
#include "protocol/uciserver.h"

#include "records/outsidetext.h"

#include "search/chancesearch.h"
#include "search/enginefactory.h"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace {

bool SameWord(std::string_view a, std::string_view b)
{
    // The sizes are compared first because std::equal reads as many characters of b as a has.
    return a.size() == b.size()
        && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               // The casts matter: std::tolower is undefined for a negative char, which bytes
               // above 127 can be.
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

template <typename Number>
bool ReadNumber(std::string_view text, Number& value, Number low, Number high)
{
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The number must fill the whole text: for "12x" the conversion stops at the x, end is short
    // of the text's end, and the result is false.
    return ec == std::errc{} && end == text.data() + text.size() && value >= low && value <= high;
}

// Joins the words in [from, to) with single spaces; a range past the last word is cut short.
std::string Joined(const std::vector<std::string_view>& words, std::size_t from, std::size_t to)
{
    std::string text;
    for (std::size_t i = from; i < to && i < words.size(); ++i)
        text += (text.empty() ? "" : " ") + std::string(words[i]);
    return text;
}

constexpr int DefaultMoveTimeMs = 1000;

// The length of the well-formed UTF-8 sequence at text[i] (its code point in
// cp), 0 when there is none.
}  // namespace

CUciServer::CUciServer(std::function<void(const std::string&)> write, UciServerLimits limits)
    : m_write(std::move(write))
    , m_limits(limits)
{
}

// Destroying a joinable std::thread would terminate the program, and the worker uses this object's
// members.
CUciServer::~CUciServer() { Finish(); }

void CUciServer::Write(const std::string& line)
{
    // The worker and the feeding thread both write, and the lock keeps their lines whole. The
    // worker calls this while holding m_mutex, so nothing may take m_mutex while holding
    // m_writeMutex.
    std::lock_guard lock(m_writeMutex);
    m_write(line);
}

void CUciServer::Error(const std::string& what)
{
    Write("info string error: " + PrintableText(what));
}

// More than a query: on false the worker has been joined, and the caller may replace the thinker
// or start a new search. A position command after "go movetime 500" thus waits for that search's
// bestmove.
bool CUciServer::Searching()
{
    {
        // A search with a limit of its own, or one told to stop, is waited
        // for; only an infinite one not stopped is still running after this.
        std::lock_guard lock(m_mutex);
        if (m_searching && m_infinite && !m_stopRequested)
            return true;
    }
    // Joined outside the lock, because the worker needs m_mutex to finish.
    if (m_worker.joinable())
        m_worker.join();
    return false;
}

void CUciServer::StopSearch()
{
    // Only the feeding thread stops and starts searches, so a stop here is
    // always for the search running now, begun or not.
    std::lock_guard lock(m_mutex);
    // With no search running there may be no thinker to stop either.
    if (!m_searching)
        return;
    m_stopRequested = true;
    m_thinker->Stop();
    m_changed.notify_all();
}

void CUciServer::Finish()
{
    StopSearch();
    if (m_worker.joinable())
        m_worker.join();
}

// A search with its own limit is left to reach its answer; an infinite one would wait for a stop
// for good, so it gets one here.
void CUciServer::Drain()
{
    bool infinite;
    {
        std::lock_guard lock(m_mutex);
        infinite = m_searching && m_infinite;
    }
    if (infinite)
        Finish();
    else if (m_worker.joinable())
        m_worker.join();
}

void CUciServer::WaitForSearchStart()
{
    std::unique_lock lock(m_mutex);
    // The first condition keeps a caller from waiting when no search was started or it is already
    // over.
    m_changed.wait(lock, [this] { return !m_searching || m_started; });
}

ThinkerSetup CUciServer::Setup() const
{
    ThinkerSetup setup;
    setup.rules = m_rules;
    setup.level = m_level;
    setup.hashMiB = m_hashMiB;
    setup.drawPlies = m_drawPlies;
    setup.repetition = m_repetition;
    // The tuning values stay in m_chanceSettings while another engine is chosen, and apply again
    // once chance is back.
    if (m_engine == "chance")
        setup.settings = m_chanceSettings;
    return setup;
}

// False only for quit. Unknown commands are passed over without an answer. Searches run on the
// worker, so stop and isready can be handled while one is under way.
bool CUciServer::Handle(std::string_view line)
{
    const std::vector<std::string_view> words = ProtocolWords(line);
    if (words.empty())
        return true;
    const std::string_view command = words[0];
    if (command == "uci") {
        Write("id name Duvora");
        Write("id author the Duvora developers");
        Write("option name Rules type combo default duvora var duvora var tcga");
        std::string engines = "option name Engine type combo default chance";
        for (const std::string_view name : AllEngineNames())
            engines += " var " + std::string(name);
        Write(engines);
        Write("option name Level type spin default 2 min 0 max 2");
        Write("option name DrawPlies type spin default 60 min 0 max 10000");
        Write("option name Repetition type combo default on var on var off");
        Write("option name Hash type spin default 64 min 1 max 1024");
        Write("uciok");
    } else if (command == "isready") {
        // The engine and its table are made here, not at the next go, so
        // that the first search keeps its time.
        if (!m_thinker)
            MakeEngine();
        // Sent even when the engine could not be made; the error line then comes first. During a
        // search m_thinker is already set, so it is not replaced under the worker.
        Write("readyok");
    } else if (command == "ucinewgame") {
        if (Searching()) {
            Error("ucinewgame during an infinite search");
            return true;
        }
        Finish();
        if (m_thinker)
            m_thinker->NewGame(0);
        m_position.reset();
    } else if (command == "position") {
        if (Searching()) {
            Error("position during an infinite search");
            return true;
        }
        ProtocolPosition position;
        std::string error;
        // Dropped before parsing, so after a bad position command the next go answers "bestmove
        // (none)" and does not search the previous position.
        m_position.reset();
        if (ParsePositionCommand(m_rules, {words.begin() + 1, words.end()}, position, error))
            m_position = std::move(position);
        else
            Error(error);
    } else if (command == "go") {
        Go(words);
    } else if (command == "stop") {
        StopSearch();
    } else if (command == "setoption") {
        SetOption(words);
    } else if (command == "quit") {
        Finish();
        return false;
    }
    return true;
}

void CUciServer::SetOption(const std::vector<std::string_view>& words)
{
    if (Searching()) {
        Error("setoption during an infinite search");
        return;
    }
    // setoption name <N> value <V>
    std::size_t valueAt = 2;
    // A name may have several words and runs up to the first "value". In "setoption name Hash
    // value 64" valueAt is 3, the name is word 2 and the value starts at word 4.
    while (valueAt < words.size() && words[valueAt] != "value")
        ++valueAt;
    // The last test catches both a missing "value" and one with nothing after it.
    if (words.size() < 3 || words[1] != "name" || valueAt + 1 >= words.size()) {
        Error("setoption must be 'setoption name <name> value <value>'");
        return;
    }
    const std::string name = Joined(words, 2, valueAt);
    const std::string value = Joined(words, valueAt + 1, words.size());
    const auto bad = [&] { Error("bad value '" + value + "' for option " + name); };
    if (SameWord(name, "Rules")) {
        const std::optional<RuleSet> rules = ParseRuleSet(value);
        if (!rules)
            return bad();
        m_rules = *rules;
    } else if (SameWord(name, "Engine")) {
        if (!IsThinkerName(value))
            return bad();
        m_engine = value;
    } else if (SameWord(name, "Level")) {
        if (!ReadNumber(value, m_level, 0, 2))
            return bad();
    } else if (SameWord(name, "DrawPlies")) {
        if (!ReadNumber(value, m_drawPlies, 0, 10000))
            return bad();
    } else if (SameWord(name, "Repetition")) {
        // Compared exactly, unlike the option names: "On" is refused.
        if (value != "on" && value != "off")
            return bad();
        m_repetition = value == "on";
    } else if (SameWord(name, "Hash")) {
        if (!ReadNumber(value, m_hashMiB, 1, 1024))
            return bad();
    } else if (chance::CChanceSearch::IsParameter(name)) {
        // Unlisted, for tuners: the chance engine's evaluation and search.
        int number = 0;
        constexpr int limit = chance::CChanceSearch::ParamLimit;
        if (!ReadNumber(value, number, -limit, limit))
            return bad();
        // A name set again replaces its earlier value, so the list holds it once. The number above
        // serves the range check; the text itself is stored.
        const auto it = std::find_if(m_chanceSettings.begin(), m_chanceSettings.end(),
                                     [&name](const auto& s) { return s.first == name; });
        if (it != m_chanceSettings.end())
            it->second = value;
        else
            m_chanceSettings.emplace_back(name, value);
    } else {
        Error("unknown option " + name);
        return;
    }
    // The engine is made again with the new settings at isready or the next
    // search.
    m_thinker.reset();
    // For Hash the engine is made at once, so the notice follows the option directly. MakeEngine
    // comes first in the test, as m_thinker is null when it fails.
    if (SameWord(name, "Hash") && MakeEngine() && !m_thinker->Ignored().empty())
        Write("info string engine " + m_engine + " has no sized table; Hash is ignored");
}

// Replaces m_thinker, so no worker may be running. On failure it reports the error and leaves
// m_thinker null.
bool CUciServer::MakeEngine()
{
    std::string error;
    m_thinker = MakeThinker(m_engine, Setup(), error);
    if (!m_thinker)
        Error(error);
    return m_thinker != nullptr;
}

// A refused go still writes "bestmove (none)", so the other side is not left waiting for an
// answer.
void CUciServer::Go(const std::vector<std::string_view>& words)
{
    if (Searching()) {
        Error("go during an infinite search");
        Write("bestmove (none)");
        return;
    }
    // Zero in a limit means not given, which is why the numbers read below start at 1.
    ThinkLimits limits;
    // Unknown words are skipped one at a time, so "wtime 1000" passes over both the key and its
    // number.
    for (std::size_t i = 1; i < words.size(); ++i) {
        const std::string_view key = words[i];
        const bool hasValue = i + 1 < words.size();
        bool ok = true;
        if (key == "infinite") {
            limits.infinite = true;
        } else if (key == "movetime") {
            ok = hasValue && ReadNumber(words[++i], limits.moveTimeMs, 1, 1 << 30);
        } else if (key == "nodes") {
            ok = hasValue && ReadNumber(words[++i], limits.nodes, 1LL, 1LL << 50);
        } else if (key == "depth") {
            ok = hasValue && ReadNumber(words[++i], limits.baseDepth, 1, 10);
        }
        if (!ok) {
            Error("bad go: " + Joined(words, 0, words.size()));
            Write("bestmove (none)");
            return;
        }
    }
    if (!m_position) {
        Write("bestmove (none)");
        return;
    }
    // The default is set before the caps, so a lower maxMoveTimeMs holds for a bare go too.
    if (limits.moveTimeMs == 0 && limits.nodes == 0 && limits.baseDepth == 0 && !limits.infinite)
        limits.moveTimeMs = DefaultMoveTimeMs;
    limits.moveTimeMs = std::min(limits.moveTimeMs, m_limits.maxMoveTimeMs);
    limits.nodes = std::min(limits.nodes, m_limits.maxNodes);
    limits.baseDepth = std::min(limits.baseDepth, m_limits.maxBaseDepth);
    // The cap above leaves an ungiven depth at 0. With maxBaseDepth 6, "go infinite" has min(0, 6)
    // = 0 there and gets 6 here.
    if ((limits.infinite || limits.nodes > 0) && limits.baseDepth == 0 && m_limits.maxBaseDepth < 10)
        limits.baseDepth = m_limits.maxBaseDepth;

    if (!m_thinker && !MakeEngine()) {
        Write("bestmove (none)");
        return;
    }
    {
        std::lock_guard lock(m_mutex);
        // Set before the thread exists, so a stop or WaitForSearchStart right after go already
        // sees this search.
        m_searching = true;
        m_started = false;
        m_stopRequested = false;
        m_infinite = limits.infinite;
        // Cleared here and not in the worker, where it could wipe out a stop that came before the
        // search began.
        m_thinker->ClearStop();
    }
    // Assigning to a joinable std::thread would terminate; Searching() has joined the last one.
    // The worker gets its own copy of the position, so m_position may change later.
    m_worker = std::thread([this, limits, position = *m_position] {
        if (m_startHook)
            m_startHook();
        {
            std::lock_guard lock(m_mutex);
            m_started = true;
            m_changed.notify_all();
        }
        const ThinkResult result = m_thinker->Think(position, limits, [this](const ThinkInfo& info) {
            std::string line = "info depth " + std::to_string(info.depth) + " score cp " + std::to_string(info.score)
                + " nodes " + std::to_string(info.nodes) + " time " + std::to_string(info.ms);
            if (!info.pv.empty())
                line += " pv " + info.pv;
            Write(line);
        });
        // Held to the end, so m_searching is cleared and bestmove written in one step as
        // StopSearch sees it. A stop that came during Think is kept in m_stopRequested, and the
        // wait below then returns at once.
        std::unique_lock lock(m_mutex);
        // An infinite search answers only when told to stop.
        if (limits.infinite)
            m_changed.wait(lock, [this] { return m_stopRequested; });
        m_searching = false;
        Write(result.none ? "bestmove (none)" : "bestmove " + ProtocolActionText(result.action));
    });
}

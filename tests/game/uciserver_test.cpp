// The engine protocol server: its handshake and options, bad input answered
// with one error line while it keeps serving, and the search commands, also
// as a program gets them: at once, with stop, quit or the end of the input
// coming before or during a search.

#include "protocol/uciserver.h"
#include "records/publicposition.h"
#include "search/chanceeval.h"

#include <algorithm>
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

// Collects whatever the server prints. The callback locks because an answer can arrive from a
// running search while the test thread reads. The server is declared last so that it is destroyed
// first, while the mutex and the lines its callback uses still exist.
class UciServer : public ::testing::Test {
protected:
    std::vector<std::string> Take()
    {
        // Drain comes before the lock: the callback needs the same mutex, so holding it while
        // waiting for output would block the two against each other.
        m_server.Drain();
        std::lock_guard lock(m_mutex);
        // Leaves the buffer empty, so every call returns just the lines printed since the one
        // before.
        return std::exchange(m_lines, {});
    }
    // The replies to all the given commands come back as one list, so a test that must tell them
    // apart sends them one at a time.
    std::vector<std::string> Send(std::initializer_list<const char*> lines)
    {
        for (const char* line : lines)
            m_server.Handle(line);
        return Take();
    }
    static int CountStarting(const std::vector<std::string>& lines, const std::string& start)
    {
        int n = 0;
        // Searching backwards from position 0 can match only at the very start, which makes this a
        // prefix test; the comparison adds 1 or 0.
        for (const std::string& l : lines)
            n += l.rfind(start, 0) == 0;
        return n;
    }

    std::mutex m_mutex;
    std::vector<std::string> m_lines;
    CUciServer m_server{[this](const std::string& line) {
        std::lock_guard lock(m_mutex);
        m_lines.push_back(line);
    }};
};

TEST_F(UciServer, HandshakeNamesItselfAndItsOptions)
{
    const auto lines = Send({"uci"});
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines.front(), "id name Duvora");
    EXPECT_EQ(lines.back(), "uciok");
    for (const char* option : {"Rules", "Engine", "Level", "DrawPlies", "Repetition", "Hash"})
        EXPECT_EQ(CountStarting(lines, std::string("option name ") + option + " type "), 1) << option;
    // The chance engine by default, its table 64 MiB.
    EXPECT_EQ(CountStarting(lines, "option name Engine type combo default chance var minimax "), 1);
    EXPECT_EQ(CountStarting(lines, "option name Hash type spin default 64 min 1 max 1024"), 1);
    EXPECT_EQ(Send({"isready"}), std::vector<std::string>{"readyok"});
    // Unknown words and an empty line are passed over in silence, unlike the malformed known
    // commands of the next test.
    EXPECT_TRUE(Send({"ucinewgame", "frobnicate now", "", "debug on"}).empty());
}

TEST_F(UciServer, BadInputGivesOneErrorLineAndNoMoveUntilAGoodPosition)
{
    const char* bad[] = {
        "position fen 8/8/8 r - 0 1",                                       // malformed FEN
        "position fen X7/8/8/4g3 r - 0 1",                                  // pool against X count
        "position fen X7/2R5/8/4g3 r s1 0 1 moves c2d1",                   // illegal move
        "position fen X7/2R5/8/4g3 r s1 0 1 moves c2",                     // malformed move
        "position fen X7/2R5/8/4g3 r s1 0 1 moves a3a3",                   // a flip among the moves
        "position startpos",
        "setoption name Level value 3",
        "setoption name Engine value deep",
        "setoption name Rules value chess",
        "setoption name Repetition value maybe",
        "setoption name Hash value 0",
        "setoption name Hash value 2048",
        "setoption name Colour value red",
        "setoption Level 1",
        "setoption name contempt value high",   // a chance parameter takes a whole number
        "setoption name value.Q value 100",     // no such parameter
        "setoption name contempt value 2001",   // out of the parameters' range
        "go movetime soon",
    };
    // A good position is set before each bad line. The (none) answer after a bad position command
    // therefore shows that the command dropped the earlier position and did not leave it in force.
    for (const char* line : bad) {
        Send({"position fen X7/2R5/8/4g3 r s1 0 1"});
        const auto lines = Send({line});
        // A bad go still owes its caller a bestmove, so it gives two lines, the error first; the
        // other commands give the error alone.
        ASSERT_EQ(lines.size(), std::string(line).rfind("go", 0) == 0 ? 2u : 1u) << line;
        EXPECT_EQ(lines[0].rfind("info string error: ", 0), 0u) << line << " -> " << lines[0];
        if (std::string(line).rfind("position", 0) == 0) {
            EXPECT_EQ(Send({"go depth 1"}), std::vector<std::string>{"bestmove (none)"}) << line;
        }
    }
    // Still serving: a good position gets a legal answer.
    Send({"setoption name Level value 0"});
    // Squares are a column letter and a rank counted from 3 in the first FEN row down to 0 in the
    // last. In X7/2R5/8/4g3 the R thus stands on c2 and the g on e0, which makes c2c1 and e0f0
    // single steps.
    const auto lines = Send({"position fen X7/2R5/8/4g3 r s1 0 1 moves c2c1 e0f0", "go depth 1"});
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(CountStarting(lines, "info depth "), 1);
    ASSERT_EQ(lines.back().rfind("bestmove ", 0), 0u);
    ProtocolPosition p;
    std::string error;
    std::vector<std::string_view> words = {"fen", "X7/2R5/8/4g3", "r", "s1", "0", "1", "moves", "c2c1", "e0f0"};
    // The same position is parsed again outside the server, moves included, so that the legality
    // of the answer is judged on the board after e0f0. The word list starts at "fen", without the
    // command itself.
    ASSERT_TRUE(ParsePositionCommand(RuleSet::Duvora, words, p, error)) << error;
    // The text "bestmove " is nine characters long, so the rest is the action.
    const auto move = ParseProtocolAction(lines.back().substr(9));
    ASSERT_TRUE(move) << lines.back();
    EXPECT_TRUE(IsLegalAction(RuleSet::Duvora, p.current, *move)) << lines.back();
}

// The chance engine's parameters are options too, unlisted, for tuners:
// one changes the value the search reports; other engines ignore them.
TEST_F(UciServer, ChanceParametersAreOptions)
{
    // Runs a depth 1 search on a fixed position and reads the number after the 22 characters of
    // the prefix; stoi stops at the first character that is not part of it. A missing line is
    // recorded as a failure, and the 0 only satisfies the return type.
    const auto score = [this] {
        const auto lines = Send({"position fen X7/2R5/8/4g3 r s1 0 1", "go depth 1"});
        for (const std::string& l : lines)
            if (l.rfind("info depth 1 score cp ", 0) == 0)
                return std::stoi(l.substr(22));
        ADD_FAILURE() << "no score";
        return 0;
    };
    const int before = score();
    EXPECT_TRUE(Send({"setoption name tempo value 500"}).empty());
    EXPECT_LT(score(), before - 300);
    // The default is read from the engine's own parameters, so retuning tempo does not break the
    // check that restoring it restores the score.
    const std::string tempo = std::to_string(chance::EvalParams::For(RuleSet::Duvora).tempo);
    EXPECT_TRUE(Send({("setoption name tempo value " + tempo).c_str()}).empty());
    EXPECT_EQ(score(), before);
    // Tempo is still set when the engine changes; the other engine must neither complain nor fail
    // to answer.
    EXPECT_TRUE(Send({"setoption name tempo value 500", "setoption name Engine value combined"}).empty());
    const auto lines = Send({"position fen 8/8/2R5/5g2 b - 0 1", "go depth 1"});
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back().rfind("bestmove ", 0), 0u) << lines.back();
}

TEST_F(UciServer, AnswersNoneWithoutAPositionOrALegalAction)
{
    // Each test gets a new fixture and so a new server, which has been given no position yet.
    EXPECT_EQ(Send({"go depth 1"}), std::vector<std::string>{"bestmove (none)"});
    // Black's King boxed in by Pawns it may not take, nothing face down.
    const auto lines = Send({"position fen gS6/SS6/8/8 b - 0 1", "go depth 1"});
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "bestmove (none)");
}

TEST_F(UciServer, FirstTurnFlipsAndSearchesHonourTheirLimits)
{
    Send({"setoption name Level value 0"});
    // The side is "-" because no colour is assigned before the first flip. The pool holds
    // 1+2+2+2+2+2+5 = 16 pieces for each side, matching the 32 covered squares, and a flip is the
    // only legal action.
    auto lines = Send({"position fen XXXXXXXX/XXXXXXXX/XXXXXXXX/XXXXXXXX - G1A2E2R2H2C2S5g1a2e2r2h2c2s5 0 1",
        "go nodes 100"});
    ASSERT_FALSE(lines.empty());
    const auto flip = ParseProtocolAction(lines.back().substr(9));
    ASSERT_TRUE(flip) << lines.back();
    EXPECT_TRUE(flip->flip);

    lines = Send({"position fen 8/8/2R5/5g2 b - 0 1", "go movetime 50"});
    ASSERT_FALSE(lines.empty());
    // The g on f0 is Black's only piece, so any legal answer starts there.
    EXPECT_EQ(lines.back().rfind("bestmove f0", 0), 0u) << lines.back();

    // An infinite search answers only after stop; isready is answered meanwhile.
    m_server.Handle("position fen 8/8/2R5/5g2 b - 0 1");
    // Handle is called directly from here on, because Send would drain the server before stop has
    // been given.
    m_server.Handle("go infinite");
    m_server.Handle("isready");
    m_server.Handle("position fen 8/8/8/8 r - 0 1");
    {
        // The lines are counted under the lock and left in place, so the count after stop covers
        // the whole exchange and proves that there was exactly one bestmove.
        std::lock_guard lock(m_mutex);
        EXPECT_EQ(CountStarting(m_lines, "bestmove"), 0);
        EXPECT_EQ(CountStarting(m_lines, "readyok"), 1);
        EXPECT_EQ(CountStarting(m_lines, "info string error: position during an infinite search"), 1);
    }
    m_server.Handle("stop");
    lines = Take();
    // The refused position had an empty board; an answer from f0 shows that the search kept its
    // own.
    EXPECT_EQ(lines.back().rfind("bestmove f0", 0), 0u) << lines.back();
    EXPECT_EQ(CountStarting(lines, "bestmove"), 1);
}

TEST_F(UciServer, TaiwanRulesGovernTheMovesItReadsAndPlays)
{
    // A Horse's straight step is Taiwan's; the lone Horse has nothing else to do.
    const char* position = "position fen 8/2H5/8/7g r - 0 1 moves c2c3";
    auto lines = Send({position});
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].rfind("info string error: illegal move c2c3", 0), 0u) << lines[0];
    // The rules must be switched before the position is sent again, since its moves are checked as
    // it is read. After c2c3 Black is to move, and the piece in the corner h0 has only g0 and h1
    // beside it.
    lines = Send({"setoption name Rules value tcga", "setoption name Level value 0", position, "go depth 1"});
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(CountStarting(lines, "info string error"), 0);
    const std::string move = lines.back().substr(9);
    EXPECT_TRUE(move == "h0g0" || move == "h0h1") << lines.back();
}

TEST_F(UciServer, HashSizesTheDefaultChanceEngineAndIsIgnoredByTheSevenWithANote)
{
    EXPECT_TRUE(Send({"setoption name Hash value 16"}).empty());
    const auto lines = Send({"setoption name Engine value combined", "setoption name Hash value 64"});
    // One line for two commands: the change of engine is silent and the Hash setting gets a note
    // that is not an error.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].rfind("info string ", 0), 0u);
    EXPECT_EQ(lines[0].find("error"), std::string::npos);
}

// The server fed on a thread of its own, as the program reads its input. A
// test waits at most 5 s for what it expects, so that a hang fails it; the
// thread then keeps what it shares alive and is left behind.
class CFedServer {
public:
    // A line the feeder does not send: it waits until the search has begun.
    static constexpr const char* WaitStart = "\x01wait";

    // hold: the worker of each search waits until Release.
    explicit CFedServer(bool hold = false)
    {
        std::thread([pipe = m_pipe, hold] {
            CUciServer server([pipe](const std::string& line) {
                std::lock_guard lock(pipe->mutex);
                pipe->output.push_back(line);
                pipe->changed.notify_all();
            });
            if (hold)
                server.SetStartHookForTest([pipe] {
                    std::unique_lock lock(pipe->mutex);
                    pipe->changed.wait(lock, [&] { return pipe->released; });
                });
            for (;;) {
                std::string line;
                {
                    std::unique_lock lock(pipe->mutex);
                    pipe->changed.wait(lock, [&] { return !pipe->input.empty() || pipe->eof; });
                    if (pipe->input.empty())
                        break;
                    line = std::move(pipe->input.front());
                    pipe->input.pop_front();
                }
                bool more = true;
                if (line == WaitStart)
                    server.WaitForSearchStart();
                else
                    more = server.Handle(line);
                std::lock_guard lock(pipe->mutex);
                ++pipe->handled;
                pipe->changed.notify_all();
                if (!more)
                    break;
            }
            server.Finish();   // what the program does at the end of its input
            std::lock_guard lock(pipe->mutex);
            pipe->ended = true;
            pipe->changed.notify_all();
        }).detach();
    }
    ~CFedServer()
    {
        Close();
        Release();
        WaitUntil([](const Pipe& p) { return p.ended; });
    }
    CFedServer(const CFedServer&) = delete;
    CFedServer& operator=(const CFedServer&) = delete;

    void Send(const std::vector<std::string>& lines)
    {
        std::lock_guard lock(m_pipe->mutex);
        m_pipe->input.insert(m_pipe->input.end(), lines.begin(), lines.end());
        m_pipe->changed.notify_all();
    }
    // The end of the input.
    void Close() { Set(&Pipe::eof); }
    void Release() { Set(&Pipe::released); }

    bool Ended() { return WaitUntil([](const Pipe& p) { return p.ended; }); }
    // Waits until n lines were handled, or n lines starting with start were
    // written.
    bool Handled(int n) { return WaitUntil([n](const Pipe& p) { return p.handled >= n; }); }
    bool Written(const std::string& start, int n = 1)
    {
        return WaitUntil([&](const Pipe& p) { return Count(p.output, start) >= n; });
    }
    std::vector<std::string> Output()
    {
        std::lock_guard lock(m_pipe->mutex);
        return m_pipe->output;
    }
    static int Count(const std::vector<std::string>& lines, const std::string& start)
    {
        int n = 0;
        for (const std::string& l : lines)
            n += l.rfind(start, 0) == 0;
        return n;
    }

private:
    struct Pipe {
        std::mutex mutex;
        std::condition_variable changed;
        std::deque<std::string> input;
        std::vector<std::string> output;
        int handled = 0;
        bool eof = false;
        bool released = false;
        bool ended = false;
    };

    template <typename Done>
    bool WaitUntil(Done done)
    {
        std::unique_lock lock(m_pipe->mutex);
        return m_pipe->changed.wait_for(lock, std::chrono::seconds(5), [&] { return done(*m_pipe); });
    }
    void Set(bool Pipe::*flag)
    {
        std::lock_guard lock(m_pipe->mutex);
        (*m_pipe).*flag = true;
        m_pipe->changed.notify_all();
    }

    std::shared_ptr<Pipe> m_pipe = std::make_shared<Pipe>();
};

// The last bestmove is a legal answer to the position command. (A search
// that ends by itself may answer before a readyok that was asked for during
// it, so it need not be the last line.)
void ExpectLegalAnswer(const std::vector<std::string>& lines, const std::string& positionCommand)
{
    const auto found = std::find_if(lines.rbegin(), lines.rend(), [](const std::string& l) {
        return l.rfind("bestmove ", 0) == 0;
    });
    ASSERT_NE(found, lines.rend()) << "no bestmove";
    const std::string& last = *found;
    const std::vector<std::string_view> words = ProtocolWords(positionCommand);
    ProtocolPosition p;
    std::string error;
    ASSERT_TRUE(ParsePositionCommand(RuleSet::Duvora, {words.begin() + 1, words.end()}, p, error)) << error;
    const auto action = ParseProtocolAction(std::string_view(last).substr(9));
    ASSERT_TRUE(action) << last;
    EXPECT_TRUE(IsLegalAction(RuleSet::Duvora, p.current, *action)) << last << " after " << positionCommand;
}

// The chance engine, and one of the seven at its deepest level.
struct EngineCase {
    const char* name;
    std::vector<std::string> options;
};
const EngineCase Engines[] = {
    {"chance", {}},
    {"minimax", {"setoption name Engine value minimax", "setoption name Level value 2"}},
};
const std::string Opening = "position fen 1XXXXXXX/XXXXXXXX/XXXXXXXX/XXXXXXXR b G1A2E2R1H2C2S5g1a2e2r2h2c2s4 0 1";
const std::string Ending = "position fen G1r3X1/8/2Xc4/s6S b A1h1 12 40";

// A stop read before the search begins still ends it with a legal answer,
// and quit then ends the server: sent at once, and with the worker held
// until the stop has been read.
TEST(UciServerRaces, AStopBeforeTheSearchBeginsEndsIt)
{
    for (const EngineCase& engine : Engines)
        for (const std::string& position : {Opening, Ending})
            for (const char* go : {"go infinite", "go movetime 10", "go movetime 8000"})
                for (const bool hold : {false, true}) {
                    SCOPED_TRACE(std::string(engine.name) + ", " + position + ", " + go + (hold ? ", held" : ""));
                    CFedServer fed(hold);
                    fed.Send(engine.options);
                    fed.Send({position, go, "stop"});
                    if (hold) {
                        ASSERT_TRUE(fed.Handled(static_cast<int>(engine.options.size()) + 3));
                        fed.Release();
                    }
                    fed.Send({"quit"});
                    ASSERT_TRUE(fed.Ended()) << "no end after quit";
                    const auto lines = fed.Output();
                    EXPECT_EQ(CFedServer::Count(lines, "bestmove"), 1);
                    ExpectLegalAnswer(lines, position);
                }
}

// A search with a thinking time answers by itself; quit, the end of the input
// and stop end a running search, and isready is answered meanwhile.
TEST(UciServerRaces, QuitEndOfInputAndIsreadyDuringASearch)
{
    enum class Then { Quit, EndOfInput, IsreadyThenStop, Nothing };
    for (const EngineCase& engine : Engines)
        for (const char* go : {"go infinite", "go movetime 8000", "go movetime 10"})
            for (const Then then : {Then::Quit, Then::EndOfInput, Then::IsreadyThenStop, Then::Nothing}) {
                const bool timed = std::string(go) == "go movetime 10";
                if ((then == Then::Nothing) != timed)
                    continue;
                SCOPED_TRACE(std::string(engine.name) + ", " + go + ", case " + std::to_string(static_cast<int>(then)));
                CFedServer fed;
                fed.Send(engine.options);
                fed.Send({Opening, go, CFedServer::WaitStart});
                switch (then) {
                case Then::Quit:
                    fed.Send({"quit"});
                    EXPECT_TRUE(fed.Ended()) << "no end after quit";
                    break;
                case Then::EndOfInput:
                    fed.Close();
                    EXPECT_TRUE(fed.Ended()) << "no end at the end of the input";
                    break;
                case Then::IsreadyThenStop:
                    fed.Send({"isready"});
                    ASSERT_TRUE(fed.Written("readyok")) << "isready unanswered";
                    fed.Send({"stop"});
                    break;
                case Then::Nothing:
                    break;
                }
                ASSERT_TRUE(fed.Written("bestmove")) << "no bestmove";
                const auto lines = fed.Output();
                EXPECT_EQ(CFedServer::Count(lines, "bestmove"), 1);
                ExpectLegalAnswer(lines, Opening);
            }
}

// After a stop the next commands wait for that search's answer and are
// obeyed in order; only while an infinite search has not been stopped are
// they refused, and a refused go still answers.
TEST(UciServerRaces, CommandsAfterAStopAreObeyedInOrder)
{
    const std::string lone = "position fen G7/8/8/7g r - 0 1";
    const std::vector<std::string> following[] = {
        {lone, "go depth 1"},
        {"setoption name Level value 0", lone, "go depth 1"},
        {"ucinewgame", lone, "go depth 1"},
    };
    for (const EngineCase& engine : Engines)
        for (const auto& next : following)
            for (const bool begun : {false, true}) {
                SCOPED_TRACE(std::string(engine.name) + ", " + *next.begin() + (begun ? ", after it began" : ""));
                CFedServer fed;
                fed.Send(engine.options);
                fed.Send({Opening, "go infinite"});
                if (begun)
                    fed.Send({CFedServer::WaitStart});
                fed.Send({"stop"});
                fed.Send(next);
                ASSERT_TRUE(fed.Written("bestmove", 2)) << "no second bestmove";
                const auto lines = fed.Output();
                EXPECT_EQ(CFedServer::Count(lines, "info string error"), 0);
                const std::string move = lines.back().substr(9);
                EXPECT_TRUE(move == "a3a2" || move == "a3b3") << lines.back();
            }

    for (const EngineCase& engine : Engines) {
        SCOPED_TRACE(engine.name);
        CFedServer fed;
        fed.Send(engine.options);
        fed.Send({Opening, "go infinite", lone, "go depth 1", "setoption name Level value 0", "ucinewgame"});
        ASSERT_TRUE(fed.Written("bestmove")) << "the refused go did not answer";
        ASSERT_TRUE(fed.Written("info string error: ucinewgame during an infinite search"));
        auto lines = fed.Output();
        for (const char* command : {"position", "go", "setoption", "ucinewgame"})
            EXPECT_EQ(CFedServer::Count(lines, std::string("info string error: ") + command + " during an infinite search"), 1)
                << command;
        // Its info lines may come at any time; its bestmove only after stop.
        EXPECT_EQ(CFedServer::Count(lines, "bestmove"), 1) << "the search answered before stop";
        EXPECT_EQ(CFedServer::Count(lines, "bestmove (none)"), 1);
        // The search still runs on the first position.
        fed.Send({"stop"});
        ASSERT_TRUE(fed.Written("bestmove", 2));
        lines = fed.Output();
        ExpectLegalAnswer(lines, Opening);
    }
}

// Error lines give the input back with what is not printable escaped.
TEST_F(UciServer, ErrorLinesEscapeWhatIsNotPrintable)
{
    const struct {
        std::string value;
        std::string shown;
    } cases[] = {
        {"\x1b[2J\x1b]0;title\x07", "\\x1b[2J\\x1b]0;title\\x07"},   // terminal escapes
        {"\xff\xfe\xc3", "\\xff\\xfe\\xc3"},                            // invalid UTF-8
        {"\xc0\xaf\xed\xa0\x80", "\\xc0\\xaf\\xed\\xa0\\x80"},           // overlong, a surrogate
        {"\xc2\x9b" "31m\x7f", "\\xc2\\x9b31m\\x7f"},                   // C1 introducer, DEL
        {"caf\xc3\xa9 \xe8\xbb\x8a \xf0\x9f\x98\x80", "caf\xc3\xa9 \xe8\xbb\x8a \xf0\x9f\x98\x80"},   // stays
    };
    for (const auto& c : cases) {
        const auto lines = Send({("setoption name Engine value " + c.value).c_str()});
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0], "info string error: bad value '" + c.shown + "' for option Engine");
    }
    // A NUL, which a C string cannot carry.
    m_server.Handle(std::string("setoption name Engine value a\0b", 31));
    const auto lines = Take();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "info string error: bad value 'a\\x00b' for option Engine");
    const auto position = Send({"position fen \x1b[31mX7/8/8 r - 0 1"});
    ASSERT_EQ(position.size(), 1u);
    EXPECT_EQ(position[0].find('\x1b'), std::string::npos) << position[0];
}

}  // namespace

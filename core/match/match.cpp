// Paired games between two players who see only the public position.
#include "match/match.h"

#include "game/deal.h"
#include "match/matchstats.h"
#include "records/gamefile.h"
#include "rules/actions.h"

#include <atomic>
#include <chrono>
#include <exception>
#include <charconv>
#include <cstdio>
#include <mutex>
#include <random>
#include <thread>

namespace {

// Milliseconds with their fraction, from the steady clock, so a change of the system time cannot
// distort a player's times.
double Since(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

// Reads either uci:COMMAND or ENGINE/LEVEL:NAME=VALUE:..., where the level and the settings may be
// absent. For example NAME/1:A=2:B=x=y gives engine NAME, level 1 and the settings A = 2 and B =
// x=y. Failure returns nullopt with error filled.
std::optional<PlayerSpec> ParsePlayerSpec(const std::string& text, std::string& error)
{
    PlayerSpec player;
    // Tested before any splitting, so colons, slashes and equals signs inside the command reach it
    // untouched.
    if (text.rfind("uci:", 0) == 0) {
        player.uci = true;
        player.command = text.substr(4);
        if (player.command.find_first_not_of(" \t") == std::string::npos) {
            error = "'uci:' needs the command that starts the engine";
            return std::nullopt;
        }
        return player;
    }
    std::string head = text;
    // The settings are cut off before the slash is looked for, so a value may contain a slash; it
    // cannot contain a colon.
    std::size_t colon = text.find(':');
    if (colon != std::string::npos) {
        head = text.substr(0, colon);
        std::string rest = text.substr(colon + 1);
        while (true) {
            const std::size_t next = rest.find(':');
            const std::string item = rest.substr(0, next);
            const std::size_t eq = item.find('=');
            // An empty name is refused, an empty value is not: A= passes, while a trailing colon
            // leaves an empty item and fails.
            if (eq == std::string::npos || eq == 0) {
                error = "a setting must be NAME=VALUE, got '" + item + "' in '" + text + "'";
                return std::nullopt;
            }
            player.settings.emplace_back(item.substr(0, eq), item.substr(eq + 1));
            if (next == std::string::npos)
                break;
            rest = rest.substr(next + 1);
        }
    }
    const std::size_t slash = head.find('/');
    player.engine = head.substr(0, slash);
    if (slash != std::string::npos) {
        const std::string level = head.substr(slash + 1);
        // Comparing whole strings refuses an empty level and ones such as 01, and leaves a single
        // digit for the subtraction below.
        if (level != "0" && level != "1" && level != "2") {
            error = "level must be 0, 1 or 2, got '" + level + "' in '" + text + "'";
            return std::nullopt;
        }
        player.level = level[0] - '0';
    }
    if (!IsThinkerName(player.engine)) {
        error = "unknown engine '" + player.engine + "' in '" + text + "'";
        return std::nullopt;
    }
    return player;
}

// The rules go unused here because a thinker is given its rule set in its ThinkerSetup, when it is
// made.
bool CThinkerPlayer::NewGame(RuleSet /*rules*/, std::uint32_t seed, std::string& /*error*/)
{
    m_thinker->NewGame(seed);
    return true;
}

// Always counts as answered. A thinker without an action says (none), which PlayMatchGame treats
// as a loss, since it asks only when an action is legal.
PlayerAnswer CThinkerPlayer::Play(const ProtocolPosition& position)
{
    ThinkLimits limits;
    limits.moveTimeMs = m_budget.moveTimeMs;
    limits.nodes = m_budget.nodes;
    limits.baseDepth = m_budget.depth;
    const ThinkResult result = m_thinker->Think(position, limits, {});
    PlayerAnswer answer;
    answer.answered = true;
    answer.text = result.none ? "(none)" : ProtocolActionText(result.action);
    return answer;
}

// The same seed and pair give the same deal and first square, which is how both games of a pair
// start alike. The caller fills in the rules, seeds and ply cap.
MatchGameSetup MatchDeal(std::uint32_t seed, int pair)
{
    MatchGameSetup setup;
    std::mt19937 random(seed);
    // Each pair starts 64 outputs after the one before, pair 3 after 192, so a deal can be made
    // without making the earlier ones and in any order.
    random.discard(static_cast<unsigned long long>(pair) * 64);
    // Dropping the top bit keeps the int from being negative, and with it the remainder that picks
    // the square.
    const auto draw = [&random] { return static_cast<int>(random() & 0x7FFFFFFF); };
    DealRandomBoard(setup.deal, false, draw);
    const int square = draw() % (BoardRows * BoardCols);
    setup.firstCol = square % BoardCols;
    setup.firstRow = square / BoardCols;
    return setup;
}

// players[0] is the first mover, and firstScore is its score: 1, 0.5 or 0. The full board stays
// here; players are handed only the ProtocolPosition built from it. Every way out of the loop sets
// both score and reason.
MatchGameResult PlayMatchGame(const MatchGameSetup& setup, CMatchPlayer* players[2])
{
    MatchGameResult result;
    Board board = setup.deal;
    result.log.Reset(GameDeal{board, Black, true, setup.rules});
    for (int i = 0; i < 2; ++i) {
        std::string error;
        if (!players[i]->NewGame(setup.rules, setup.seeds[i], error)) {
            // The player that fails to start loses: 0 for the first mover if it is that one,
            // otherwise 1. The log then holds the deal alone.
            result.firstScore = i == 0 ? 0.0 : 1.0;
            result.reason = "player could not start a game: " + error;
            return result;
        }
    }

    // The first flip, made for the first mover, gives it the flipped colour.
    BoardCell& first = board[setup.firstRow][setup.firstCol];
    first.cover = FaceUp;
    const Side firstColour = IsWhitePiece(first.piece) ? White : Black;
    result.firstColour = firstColour;
    LoggedAction flip0{LoggedAction::Flip, setup.firstCol, setup.firstRow, setup.firstCol, setup.firstRow, first.piece};
    flip0.ringSide = firstColour;
    result.log.Add(flip0);
    // The forced flip counts as a ply, so a cap of 100 leaves at most 99 answers to ask for.
    result.plies = 1;
    Side toMove = 1 - firstColour;
    // Sides are colours, players are seats; the flipped colour links them. If White was flipped,
    // White is player 0 and Black player 1.
    const auto playerOf = [&](Side side) { return side == firstColour ? 0 : 1; };

    CDrawWatch draws;
    draws.Reset(setup.deal, firstColour);
    draws.Record(board, toMove, true, setup.drawRules);
    ProtocolPosition position;
    // start is the position after the last flip or capture, moves the quiet moves since, and
    // current the two combined. All three must advance together, as answers are checked against
    // current.
    position.start = PublicOf(board, false, toMove, 0, 1);
    position.current = position.start;

    const auto decide = [&](Side winner, std::string reason) {
        result.firstScore = playerOf(winner) == 0 ? 1.0 : 0.0;
        result.reason = std::move(reason);
    };
    while (true) {
        // The cap is tested before the lack of an action, so a game that reaches both at once is a
        // draw.
        if (result.plies >= setup.maxPlies) {
            result.firstScore = 0.5;
            result.reason = "ply cap";
            return result;
        }
        if (JudgeGameOver(board, toMove, setup.rules, true).cause == GameOverCause::NoAction) {
            decide(1 - toMove, "no legal action");
            return result;
        }
        CMatchPlayer& player = *players[playerOf(toMove)];
        const auto start = std::chrono::steady_clock::now();
        const PlayerAnswer answer = player.Play(position);
        const double ms = Since(start);
        SideTimes& times = result.times[playerOf(toMove)];
        ++times.moves;
        times.totalMs += ms;
        times.longestMs = std::max(times.longestMs, ms);

        // The text is parsed only if there was an answer. The order of the tests below matters
        // too: IsLegalAction dereferences the action, so a failed parse must be caught before it.
        const std::optional<ProtocolAction> action = answer.answered ? ParseProtocolAction(answer.text) : std::nullopt;
        std::string fault;
        if (!answer.answered)
            fault = "no answer (" + answer.error + ")";
        else if (answer.notText)
            fault = "answer not UTF-8";
        else if (answer.text == "(none)")
            fault = "no action claimed where one is legal";
        else if (!action)
            fault = "malformed answer";
        else if (!IsLegalAction(setup.rules, position.current, *action))
            fault = "illegal answer";
        if (!fault.empty()) {
            // Taken before anything is played, so this is exactly the position the faulty player
            // was asked about.
            result.badPosition = PositionCommand(position);
            result.badAnswer = answer.answered ? answer.text : "";
            decide(1 - toMove, fault);
            return result;
        }

        // The squares come from the player's text and index the board directly, so this must stay
        // behind the fault check.
        BoardCell& from = board[action->fromRow][action->fromCol];
        LoggedAction logged;
        logged.fromCol = action->fromCol;
        logged.fromRow = action->fromRow;
        logged.toCol = action->toCol;
        logged.toRow = action->toRow;
        logged.ringSide = toMove;
        bool progress = true;
        if (action->flip) {
            from.cover = FaceUp;
            logged.kind = LoggedAction::Flip;
            logged.piece = from.piece;
        } else {
            BoardCell& to = board[action->toRow][action->toCol];
            logged.kind = LoggedAction::Move;
            logged.piece = from.piece;
            // The captured piece has to be read before the mover overwrites the square. An empty
            // target holds 0, which makes this a quiet move.
            logged.captured = to.piece;
            progress = to.piece != 0;
            to.piece = from.piece;
            to.cover = FaceUp;
            from.piece = 0;
        }
        result.log.Add(logged);
        ++result.plies;
        const Side mover = toMove;
        toMove = 1 - toMove;

        // A flip or capture starts the public position afresh from the real board, the only source
        // for a newly flipped piece, and empties the move list. The move number rises after
        // Black's action: 4 becomes 5 after Black's capture and stays 4 after White's.
        if (progress) {
            const int moveNumber = position.current.moveNumber + (mover == Black ? 1 : 0);
            position.start = PublicOf(board, false, toMove, 0, moveNumber);
            position.moves.clear();
            position.current = position.start;
        } else {
            std::string error;
            // The action passed IsLegalAction on this same position, so the error text is not
            // looked at.
            PlayPublicMove(setup.rules, position.current, *action, error);
            position.moves.push_back(*action);
        }

        // A side with nothing left, face up or face down, has lost; one that
        // cannot act loses on its turn, after the draw rules had their say.
        if (JudgeGameOver(board, toMove, setup.rules, true).cause == GameOverCause::NothingLeft) {
            decide(mover, "all pieces taken");
            return result;
        }
        const DrawVerdict verdict = draws.Record(board, toMove, progress, setup.drawRules);
        if (verdict != DrawVerdict::None) {
            result.firstScore = 0.5;
            result.reason = verdict == DrawVerdict::NoProgress ? "no progress" : "repetition";
            return result;
        }
    }
}

// Plays the games on several threads and returns the finished ones in game order. onGame runs on
// whichever thread finished the game, under the mutex: calls never overlap, but they come in order
// of finishing, and a slow one holds up the other jobs.
std::vector<MatchGameRecord> RunMatch(const MatchOptions& options,
    const std::function<std::unique_ptr<CMatchPlayer>(int which)>& makePlayer,
    const std::function<void(const MatchGameRecord&)>& onGame)
{
    std::vector<MatchGameRecord> records(static_cast<std::size_t>(options.games));
    std::vector<bool> done(records.size(), false);
    std::atomic<int> next{0};
    std::atomic<bool> decided{false};
    std::mutex mutex;

    // Every job's players are made here, one after the other, before any
    // game starts (engines may write a shared key file when they are made).
    const int jobs = std::max(1, std::min(options.jobs, options.games));
    std::vector<std::unique_ptr<CMatchPlayer>> made;
    // Even places hold player A and odd ones B: job 2 owns places 4 and 5. No player is shared
    // between threads.
    for (int j = 0; j < 2 * jobs; ++j)
        made.push_back(makePlayer(j % 2));

    std::exception_ptr failure;
    const auto play = [&](int job) {
        CMatchPlayer* a = made[static_cast<std::size_t>(2 * job)].get();
        CMatchPlayer* b = made[static_cast<std::size_t>(2 * job + 1)].get();
        while (!decided.load()) {
            // The atomic counter hands each game number to one job only.
            const int g = next.fetch_add(1);
            if (g >= options.games)
                break;
            // Games 6 and 7 both get pair 3: the same deal and first square, with A moving first
            // in game 6 and B in game 7.
            MatchGameSetup setup = MatchDeal(options.seed, g / 2);
            setup.rules = options.rules;
            setup.drawRules = options.drawRules;
            setup.maxPlies = options.maxPlies;
            MatchGameRecord record;
            record.index = g;
            record.aFirst = g % 2 == 0;
            // Each player's random choices in game g, whichever job plays it.
            const std::uint32_t seedA = options.seed * 2654435761u + static_cast<std::uint32_t>(g) * 2 + 1;
            setup.seeds[0] = record.aFirst ? seedA : seedA + 1;
            setup.seeds[1] = record.aFirst ? seedA + 1 : seedA;
            CMatchPlayer* players[2] = {record.aFirst ? a : b, record.aFirst ? b : a};
            record.result = PlayMatchGame(setup, players);
            // Scores are turned to A's view: if B moved first and scored 0, A gets 1.
            record.aScore = record.aFirst ? record.result.firstScore : 1.0 - record.result.firstScore;
            record.aColour = record.aFirst ? record.result.firstColour : 1 - record.result.firstColour;

            // The lock covers done as well, since a vector of bool packs its flags and writes to
            // neighbouring games would collide.
            std::lock_guard lock(mutex);
            records[static_cast<std::size_t>(g)] = record;
            done[static_cast<std::size_t>(g)] = true;
            if (onGame)
                onGame(records[static_cast<std::size_t>(g)]);
            if (options.sprt) {
                // The test reads the unbroken run of finished games from the first.
                std::vector<double> scores;
                // With games 0, 1 and 3 finished, only 0 and 1 are read; game 3 waits for game 2.
                // Otherwise games that end quickly would weigh on the test first.
                for (std::size_t i = 0; i < done.size() && done[i]; ++i)
                    scores.push_back(records[i].aScore);
                if (SprtOfPairs(scores, options.sprt->first, options.sprt->second).decision != "continue")
                    decided.store(true);
            }
        }
    };

    // An exception leaving a thread's function would end the program, so the first is kept and the
    // other jobs are told to stop. The lock held in play is released by unwinding before this
    // handler takes it.
    const auto work = [&](int job) {
        try {
            play(job);
        } catch (...) {
            std::lock_guard lock(mutex);
            if (!failure)
                failure = std::current_exception();
            decided.store(true);
        }
    };

    std::vector<std::thread> threads;
    for (int j = 1; j < jobs; ++j)
        threads.emplace_back(work, j);
    // The calling thread does job 0 itself, so one job starts no thread.
    work(0);
    for (std::thread& t : threads)
        t.join();
    // Rethrown only after every thread is joined, as they use this function's locals.
    if (failure)
        std::rethrow_exception(failure);

    std::vector<MatchGameRecord> finished;
    // An early stop can leave gaps, so a game is known by its index, not by its place in this
    // list.
    for (std::size_t i = 0; i < records.size(); ++i)
        if (done[i])
            finished.push_back(std::move(records[i]));
    return finished;
}

bool SaveMatchGame(const std::filesystem::path& folder, const MatchGameRecord& record, const DrawRules& drawRules,
                   std::string& error)
{
    GameFileSettings settings;
    settings.mode = HumanVsHuman;
    settings.drawRules = drawRules;
    char name[32];
    // The number counts from 1 and is padded to four digits: index 0 becomes game-0001.dvg.
    std::snprintf(name, sizeof name, "game-%04d.dvg", record.index + 1);
    return WriteGameFile(folder / name, settings, record.result.log, error);
}

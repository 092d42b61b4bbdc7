// Writing and reading game files.
#include "records/gamefile.h"

#include "records/gamerecord.h"
#include "records/gamesettings.h"
#include "records/gametexts.h"
#include "records/movenotation.h"
#include "records/replay.h"
#include "records/safefile.h"

#include "rules/actions.h"
#include "rules/position.h"
#include "rules/ruletables.h"
#include "search/enginefactory.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <optional>
#include <sstream>
#include <vector>

namespace {

// A name's position is the number the settings store: FormatGameFile indexes the table and IndexOf
// turns the name back. Reordering entries would change the meaning of files already written.
constexpr std::array<const char*, 3> ModeNames = {"human-computer", "two-players", "melee"};
constexpr std::array<const char*, 3> DifficultyNames = {"easy", "medium", "hard"};
constexpr std::array<const char*, 2> SideNames = {"black", "white"};
constexpr std::array<const char*, 2> YesNo = {"no", "yes"};
constexpr std::array<const char*, 2> OffOn = {"off", "on"};

// Exact, case-sensitive match. The -1 for an unknown name is what ParseHeaderValue takes as a
// refusal.
template <std::size_t N>
int IndexOf(const std::array<const char*, N>& names, std::string_view value)
{
    for (std::size_t i = 0; i < N; ++i)
        if (value == names[i])
            return static_cast<int>(i);
    return -1;
}

std::string_view Trim(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    // A trailing '\r' goes too, so text with CRLF line ends parses the same.
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

// The words are views into the caller's text, which must outlive them. A blank string gives an
// empty vector.
std::vector<std::string_view> Words(std::string_view s)
{
    std::vector<std::string_view> words;
    while (true) {
        s = Trim(s);
        if (s.empty())
            return words;
        std::size_t end = 0;
        // After the trim and the empty test s starts with a non-blank, so end is at least 1 and
        // each round shortens s.
        while (end < s.size() && s[end] != ' ' && s[end] != '\t')
            ++end;
        words.push_back(s.substr(0, end));
        s.remove_prefix(end);
    }
}

// The whole of s as a number within low..high.
bool ParseInt(std::string_view s, int low, int high, int& value)
{
    int v = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    // from_chars stops at the first character that does not fit, so "5x" fails on the end test,
    // and "+5" or an empty string on ec. value is written only on success.
    if (ec != std::errc{} || end != s.data() + s.size() || v < low || v > high)
        return false;
    value = v;
    return true;
}

// The header's keys in order; each must come once.
enum HeaderKey {
    // KeyNames follows this order, and seen in ParseGameFile is indexed by it. A new key goes
    // before KeyCount, with its name at the same position.
    Version, Mode, Human, ColourChosen, Engine, Depth, Difficulty, DrawPlies, Repetition, Rules, Hash, KeyCount
};
constexpr std::array<const char*, KeyCount> KeyNames = {"Duvora-Game", "Mode", "Human", "Colour-Chosen", "Engine",
    "Depth", "Difficulty", "Draw-Plies", "Repetition", "Rules", "Hash"};
// Files written before the rule sets have no Rules key; only the chance
// engine's games carry a table size.
constexpr bool KeyOptional(int key) { return key == Rules || key == Hash; }

// Each case but Version leaves its verdict in n, and the shared test after the switch refuses
// anything negative. A field may already hold the bad value by then, which is why the settings are
// of no use after a failure.
bool ParseHeaderValue(int key, std::string_view value, GameFileSettings& s, GameDeal& deal, std::string& error)
{
    int n = -1;
    switch (key) {
    case Version:
        // Low and high are the same number, so just this one version passes.
        if (!ParseInt(value, GameFileVersion, GameFileVersion, n)) {
            error = gametext::TrFormat(QT_TRANSLATE_NOOP("Game", "不认识的格式版本 %s"), std::string(value).c_str());
            return false;
        }
        return true;
    case Mode: n = IndexOf(ModeNames, value); s.mode = n; break;
    // An unknown side sets Black for the moment, but n is -1 and the line is refused below.
    case Human: n = IndexOf(SideNames, value); deal.humanSide = n == 1 ? White : Black; break;
    // The sense is turned round: "yes" is index 1 and means the side is no longer undecided.
    case ColourChosen: n = IndexOf(YesNo, value); deal.sideUndecided = n == 0; break;
    case Engine: n = EngineIndexOfName(value); s.engineIndex = n; break;
    case Hash:
        // ParseInt stores the size itself; n only carries success or failure here, as it does for
        // Depth and Draw-Plies.
        n = ParseInt(value, GameSettingsValues::MinHashMiB, GameSettingsValues::MaxHashMiB, s.hashMiB) ? 0 : -1;
        break;
    case Depth: n = ParseInt(value, 1, 10, s.baseDepth) ? 0 : -1; break;
    case Difficulty: n = IndexOf(DifficultyNames, value); s.difficulty = n; break;
    case DrawPlies:
        // Being within 0..180 is not enough: the number must also be one of DrawPlyChoices. The
        // search runs only after a successful parse, so it looks at the number just read.
        n = ParseInt(value, 0, 180, s.drawRules.noProgressPlies)
                && std::ranges::find(DrawPlyChoices, s.drawRules.noProgressPlies) != std::end(DrawPlyChoices)
            ? 0
            : -1;
        break;
    case Repetition: n = IndexOf(OffOn, value); s.drawRules.repetition = n == 1; break;
    case Rules:
        // For an unknown rule set n keeps its initial -1.
        if (const std::optional<RuleSet> rules = ParseRuleSet(value)) {
            s.rules = *rules;
            n = 0;
        }
        break;
    default: break;
    }
    if (n < 0) {
        error = gametext::TrFormat(QT_TRANSLATE_NOOP("Game", "%s 的值无效：%s"), KeyNames[key], std::string(value).c_str());
        return false;
    }
    return true;
}

// One board line: eight "code cover" pairs; counts of each piece so far.
bool ParseBoardLine(std::string_view text, int row, Board& board, int (&seen)[15], std::string& error)
{
    const std::vector<std::string_view> words = Words(text);
    // Eight columns of two words make 16. Column 3, for example, takes its code from word 6 and
    // its cover from word 7.
    if (words.size() != 2 * BoardCols) {
        error = gametext::TrFormat(QT_TRANSLATE_NOOP("Game", "棋盘行应有16个数，这里有%d个"), static_cast<int>(words.size()));
        return false;
    }
    for (int col = 0; col < BoardCols; ++col) {
        int code = 0, cover = 0;
        if (!ParseInt(words[2 * col], 0, 14, code)) {
            error = gametext::TrFormat(QT_TRANSLATE_NOOP("Game", "未知的棋子代码 %s"), std::string(words[2 * col]).c_str());
            return false;
        }
        if (!ParseInt(words[2 * col + 1], 0, 1, cover)) {
            error = gametext::TrFormat(QT_TRANSLATE_NOOP("Game", "无效的翻面值 %s"), std::string(words[2 * col + 1]).c_str());
            return false;
        }
        if (code == 0 && cover == FaceDown) {
            error = gametext::Tr(QT_TRANSLATE_NOOP("Game", "空格不能扣着"));
            return false;
        }
        // seen is shared by all the rows, so the limit holds for the whole board. It counts by
        // piece code, and the piece that goes one over the set is the one refused.
        if (code != 0 && ++seen[code] > PiecesInOneSet[PieceKind(code)]) {
            error = gametext::Tr(QT_TRANSLATE_NOOP("Game", "同一种棋子多于一副棋的数目"));
            return false;
        }
        board[row][col] = BoardCell{static_cast<PieceCode>(code), cover};
    }
    return true;
}

// One entry line, checked against and played on the board.
bool ParseEntryLine(std::string_view text, Board& board, CPosition& position, ReplayTurn& turn, CGameLog& log,
    std::string& error)
{
    // text must hold at least one word, because words[0] is read below without a test;
    // ParseGameFile skips empty lines before it calls this.
    const std::vector<std::string_view> words = Words(text);
    LoggedAction entry;
    bool capture = false;
    // A swap is the bare word alone. Its entry keeps the default piece, side and computer fields.
    if (words.size() == 1 && words[0] == "swap") {
        entry.kind = LoggedAction::Swap;
    } else {
        if (!ParseActionNotation(words[0], entry, capture, error))
            return false;
        // The long form is, for example, an action followed by "computer 35 1200": value 35, 1200
        // milliseconds. The value may be negative, the time may not.
        if (words.size() == 4 && words[1] == "computer") {
            entry.byComputer = true;
            if (!ParseInt(words[2], -100000, 100000, entry.value) || !ParseInt(words[3], 0, 100000000, entry.millis)) {
                error = gametext::Tr(QT_TRANSLATE_NOOP("Game", "电脑着法的分值或用时无效"));
                return false;
            }
        } else if (words.size() != 1) {
            error = gametext::Tr(QT_TRANSLATE_NOOP("Game", "着法后有多余的内容"));
            return false;
        }
        if (entry.kind == LoggedAction::Move) {
            // The pieces are read from the board as it stands before the move, so this has to come
            // before ApplyEntry.
            entry.piece = board[entry.fromRow][entry.fromCol].piece;
            entry.captured = board[entry.toRow][entry.toCol].piece;
        }
        // The side is taken from the turn before this entry is applied. 1 - humanSide gives the
        // other side as long as the two sides are 0 and 1.
        entry.ringSide = entry.byComputer ? 1 - turn.humanSide : turn.humanSide;
    }
    // An empty text means the entry is allowed here. The check needs the board and turn from
    // before the entry.
    error = FaultOfEntry(entry, board, turn);
    if (!error.empty())
        return false;
    // The capture mark in the notation must agree with the board both ways: a capture onto an
    // empty square and a plain move onto a piece are both refused.
    if (entry.kind == LoggedAction::Move && capture != (entry.captured != 0)) {
        error = gametext::Tr(capture ? QT_TRANSLATE_NOOP("Game", "目标格没有可吃的棋子") : QT_TRANSLATE_NOOP("Game", "目标格有棋子，应记作吃子"));
        return false;
    }
    // Board, position and turn change only once every check has passed, and the log gets the same
    // entry, so the four stay in step.
    ApplyEntry(entry, board, position, turn);
    log.Add(entry);
    return true;
}

// Why the game is over after the entries so far, as the game would have
// ended it (the side to move is next); empty while it goes on.
std::string GameOverReason(const Board& board, const ReplayTurn& turn, int mode)
{
    // A computer that can neither move nor flip has lost under any rules.
    const bool computerToMove = mode == HumanVsComputer && !turn.humanToMove;
    // The turn has already passed on, so the side judged is the one that would act next. Only the
    // two causes below give a text; with any other result the replay goes on.
    const GameOver over = JudgeGameOver(board, turn.SideToMove(), turn.rules, computerToMove);
    if (over.cause == GameOverCause::NothingLeft)
        return gametext::Tr(over.loser == Black ? QT_TRANSLATE_NOOP("Game", "对局已结束：黑方已没有棋子")
                                                : QT_TRANSLATE_NOOP("Game", "对局已结束：白方已没有棋子"));
    if (over.cause == GameOverCause::NoAction)
        return gametext::Tr(over.loser == Black ? QT_TRANSLATE_NOOP("Game", "对局已结束：黑方无棋可走")
                                                : QT_TRANSLATE_NOOP("Game", "对局已结束：白方无棋可走"));
    return {};
}

} // namespace

// Writes what ParseGameFile reads back. mode and difficulty index their name tables unchecked, so
// they must be in range. The board written is the one dealt, not the current one.
std::string FormatGameFile(const GameFileSettings& settings, const CGameLog& log)
{
    const GameDeal& deal = log.Deal();
    std::ostringstream out;
    // The version has to come first, since ParseGameFile insists on it in the first line; the
    // other keys may stand in any order.
    out << KeyNames[Version] << ": " << GameFileVersion << '\n'
        << KeyNames[Mode] << ": " << ModeNames[static_cast<std::size_t>(settings.mode)] << '\n'
        << KeyNames[Human] << ": " << SideNames[deal.humanSide == White ? 1 : 0] << '\n'
        << KeyNames[ColourChosen] << ": " << YesNo[deal.sideUndecided ? 0 : 1] << '\n'
        << KeyNames[Engine] << ": " << EngineNameOfIndex(settings.engineIndex) << '\n';
    // A size of 0 means none was given, so the default of a fresh GameSettingsValues is written in
    // its place.
    if (settings.engineIndex == EngineIndexOfName("chance"))
        out << KeyNames[Hash] << ": " << (settings.hashMiB > 0 ? settings.hashMiB : GameSettingsValues().m_hashMiB) << '\n';
    // The rules come from the deal, not from settings.rules. The double line end after them makes
    // the blank line that closes the header.
    out << KeyNames[Depth] << ": " << settings.baseDepth << '\n'
        << KeyNames[Difficulty] << ": " << DifficultyNames[static_cast<std::size_t>(settings.difficulty)] << '\n'
        << KeyNames[DrawPlies] << ": " << settings.drawRules.noProgressPlies << '\n'
        << KeyNames[Repetition] << ": " << OffOn[settings.drawRules.repetition ? 1 : 0] << '\n'
        << KeyNames[Rules] << ": " << RuleSetName(deal.rules) << "\n\n";
    for (int row = 0; row < BoardRows; ++row)
        out << FormatRecordRow(deal.board, row);
    out << '\n';
    // Entries holds the steps after the one shown as well, so saving while stepping through a game
    // still writes all of it.
    for (const LoggedAction& entry : log.Entries()) {
        if (entry.kind == LoggedAction::Swap)
            out << "swap";
        else
            out << ActionNotation(entry);
        if (entry.byComputer)
            out << " computer " << entry.value << ' ' << entry.millis;
        out << '\n';
    }
    return out.str();
}

bool ParseGameFile(std::string_view text, GameFile& file, int& line, std::string& error)
{
    file = GameFile{};
    std::vector<std::string_view> lines;
    // Without a further '\n' the rest of the text is the last line. A final '\n' adds no empty
    // line after it: "a\n" gives one line.
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        lines.push_back(Trim(text.substr(0, end)));
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    }
    std::size_t i = 0;
    const auto fail = [&](std::size_t at, std::string what) {
        // Indexes count from 0, reported lines from 1.
        line = static_cast<int>(at) + 1;
        error = std::move(what);
        return false;
    };

    // The header: every key once, in any order, up to a blank line.
    GameDeal deal;
    bool seen[KeyCount] = {};
    for (; i < lines.size() && !lines[i].empty(); ++i) {
        const std::size_t colon = lines[i].find(':');
        const std::string_view key = Trim(lines[i].substr(0, colon));
        // A line without a colon is refused as an unknown key, so the substr(colon + 1) below runs
        // only with a real position.
        const int k = colon == std::string_view::npos ? -1 : IndexOf(KeyNames, key);
        if (k < 0)
            return fail(i, gametext::TrFormat(QT_TRANSLATE_NOOP("Game", "不认识的文件头 %s"), std::string(lines[i]).c_str()));
        if (seen[k])
            return fail(i, gametext::TrFormat(QT_TRANSLATE_NOOP("Game", "文件头重复 %s"), std::string(key).c_str()));
        if (i == 0 && k != Version)
            return fail(i, gametext::Tr(QT_TRANSLATE_NOOP("Game", "第一行应为 Duvora-Game")));
        seen[k] = true;
        if (!ParseHeaderValue(k, Trim(lines[i].substr(colon + 1)), file.settings, deal, error))
            return fail(i, error);
    }
    // i now stands at the blank line or just past the text, so a missing key is reported there.
    for (int k = 0; k < KeyCount; ++k)
        if (!seen[k] && !KeyOptional(k))
            return fail(i, gametext::TrFormat(QT_TRANSLATE_NOOP("Game", "文件头缺少 %s"), KeyNames[k]));

    // The dealt board.
    ++i;
    int pieces[15] = {};
    for (int row = 0; row < BoardRows; ++row, ++i) {
        if (i >= lines.size())   // named at the first line past the text
            return fail(lines.size(), gametext::Tr(QT_TRANSLATE_NOOP("Game", "文件不完整：缺少棋盘")));
        if (!ParseBoardLine(lines[i], row, deal.board, pieces, error))
            return fail(i, error);
    }
    // Without a Rules key this is the default of GameFileSettings. It must be set before Reset,
    // which copies the deal into the log.
    deal.rules = file.settings.rules;
    file.log.Reset(deal);

    // The entries, played as they come.
    Board board = deal.board;
    CPosition position;
    // The piece lists start from the dealt board, before the first entry changes it.
    position.RebuildPieceLists(board);
    ReplayTurn turn{deal.humanSide, deal.sideUndecided, true, deal.rules};
    std::string over;
    for (; i < lines.size(); ++i) {
        // Blank lines are skipped anywhere among the entries, including the one FormatGameFile
        // writes after the board.
        if (lines[i].empty())
            continue;
        // The verdict is tested when another entry turns up, not when it is reached. A game whose
        // last entry ends it is therefore accepted, and one entry more is refused at its own line.
        if (!over.empty())
            return fail(i, over);
        if (!ParseEntryLine(lines[i], board, position, turn, file.log, error))
            return fail(i, error);
        over = GameOverReason(board, turn, file.settings.mode);
    }
    return true;
}

bool ReadGameFile(const std::filesystem::path& path, GameFile& file, int& line, std::string& error)
{
    std::string text;
    // line stays 0 when the file cannot be read at all, which tells that apart from a bad line,
    // numbered from 1.
    line = 0;
    if (!ReadSmallTextFile(path, MaxGameFileSize, text, error))
        return false;
    return ParseGameFile(text, file, line, error);
}

bool WriteGameFile(const std::filesystem::path& path, const GameFileSettings& settings, const CGameLog& log,
                   std::string& error)
{
    return WriteGameFileText(path, FormatGameFile(settings, log), error);
}

bool WriteGameFileText(const std::filesystem::path& path, const std::string& text, std::string& error)
{
    // A text of exactly MaxGameFileSize bytes is still written; the reader too refuses only what
    // is larger.
    if (text.size() > MaxGameFileSize) {
        error = "cannot write " + path.string() + ": the game is longer than a game file may be";
        return false;
    }
    return WriteFileSafely(path, text, error);
}

// Formatting of the panel, status and analysis texts.
#include "gametexts.h"

#include <cstdarg>
#include <cstdio>

namespace gametext {

// Builds the texts the game shows from the values passed in, keeping no state between calls. Texts
// with numbers go through Format, a printf-style helper whose arguments must match the format's
// types, since varargs do not convert them to fit; a std::string therefore goes in as c_str(). A
// result longer than 511 bytes is cut, and the limit counts bytes, of which a Chinese character in
// UTF-8 usually takes three.
std::string Format(const char* format, ...)
{
    char buffer[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    return buffer;
}

const char* TurnText(Side side) { return side == Black ? "  轮到黑方下" : "  轮到白方下"; }

std::string StatusText(bool colourKnown, bool againstComputer, Side humanSide, Side toMove)
{
    if (!colourKnown)
        return WelcomeText;
    // The player's colour is named only against the computer; otherwise the turn text stands
    // alone.
    std::string text = againstComputer ? (humanSide == Black ? "你执黑，" : "你执白，") : "";
    return text + TurnText(toMove);
}

const char* TitleOfMode(int mode)
{
    // A mode other than 2 and 0 gets the title for two humans.
    if (mode == 2)
        return "Duvora:混战";
    if (mode == 0)
        return "Duvora:人机大战";
    return "Duvora:人人大战";
}

std::string TitleOfGame(int mode, RuleSet rules)
{
    std::string title = TitleOfMode(mode);
    if (rules == RuleSet::Tcga)
        title += TaiwanTitleSuffix;
    return title;
}

// firstCode is the first of seven consecutive piece codes in the order of items: 8 makes the line
// count the codes 8 to 14.
std::string CountLine(const char* prefix, const CLList& list, int firstCode)
{
    static const char* const items[7] = {
        "将：%d;", "士：%d;", "象：%d;", "马：%d;", "车：%d;", "炮：%d;", "兵：%d;",
    };
    std::string line = prefix;
    for (int k = 0; k < 7; ++k)
        line += Format(items[k], list.CountOf(static_cast<std::uint8_t>(firstCode + k)));
    return line;
}

std::string StatsText(int evals, unsigned milliseconds)
{
    return Format("共访问%d个结点,花费%.3f秒", evals, static_cast<double>(milliseconds) / 1000.0);
}

std::string ThinkingTimeText(int seconds, int limitSeconds)
{
    if (limitSeconds <= 0)
        return Format("已思考%d秒", seconds);
    return Format("已思考%d秒，限时%d秒", seconds, limitSeconds);
}

std::string CutText(int baseDepth) { return Format("思考超时，采用第%d层搜索的结果", baseDepth); }

// A negative from marks a flip, where only to is shown. Square 13 reads （1,5）, as 13 / 8 = 1 and
// 13 % 8 = 5. A cutBaseDepth of 0 leaves out the note on the time limit.
std::string HintText(int from, int to, int value, int cutBaseDepth)
{
    // Squares are numbered row * 8 + col.
    std::string text = from < 0 ? Format("提示：翻（%d,%d），估值%d", to / 8, to % 8, value)
                                : Format("提示：（%d,%d）到（%d,%d），估值%d", from / 8, from % 8, to / 8, to % 8, value);
    if (cutBaseDepth > 0)
        text += "，" + CutText(cutBaseDepth);
    return text;
}

std::string AnalysisText(const MoveRecord& best, const MoveRecord& second, int d, bool secondChosen)
{
    std::string text;
    // A flip is named without its square, so the two flip branches print only the coordinates of
    // the other move.
    if (second.piece == FlipMark) {
        text = Format("两种最佳走法差为%d,最好走法为（%d,%d）到（%d,%d），次好走法为翻棋", d, best.fromRow, best.fromCol,
            best.toRow, best.toCol);
    } else if (best.piece == FlipMark) {
        text = Format("两种最佳走法差为%d,，最好走法为翻棋，次好走法为（%d,%d）到（%d,%d）", d, second.fromRow,
            second.fromCol, second.toRow, second.toCol);
    } else {
        text = Format("两种最佳走法差为%d,最好走法为（%d,%d）到（%d,%d），次好走法为（%d,%d）到（%d,%d）", d, best.fromRow,
            best.fromCol, best.toRow, best.toCol, second.fromRow, second.fromCol, second.toRow, second.toCol);
    }
    text += secondChosen ? ",电脑选用次好走法" : ",电脑选用最好走法";
    return text;
}

namespace {

// "翻（%d,%d）" or "（%d,%d）到（%d,%d）".
std::string ActionText(const MoveRecord& m)
{
    if (m.piece == FlipMark)
        return Format("翻（%d,%d）", m.fromRow, m.fromCol);
    return Format("（%d,%d）到（%d,%d）", m.fromRow, m.fromCol, m.toRow, m.toCol);
}

}  // namespace

// A second whose value is NoMoveValue is left out. A negative safePercent drops the part on the
// flipped piece, while 0 is a real chance and is shown.
std::string ChanceAnalysisText(int depth, int value, long long nodes, const MoveRecord& best,
                               const MoveRecord& second, int safePercent)
{
    std::string text = Format("机会搜索到第%d层,估值%d,共%lld个结点,最好走法为", depth, value, nodes) + ActionText(best);
    if (second.value != NoMoveValue)
        text += "，次好走法为" + ActionText(second);
    if (safePercent >= 0)
        text += Format("，翻出的棋子有%d%%的机会不会被吃", safePercent);
    return text;
}

std::string TrapText(const std::uint8_t (&t)[4][2])
{
    // The second number of each pair is printed first: the pair {3, 1} reads （1,3）.
    return Format("围车组合包括（%d,%d），（%d,%d），（%d,%d），（%d,%d）", t[0][1], t[0][0], t[1][1], t[1][0], t[2][1],
        t[2][0], t[3][1], t[3][0]);
}

std::string MoveListLine(int ply, Side side, const std::string& action, bool byComputer, int value, int millis)
{
    std::string line = Format("%3d  %s  %s", ply, side == White ? "白" : "黑", action.c_str());
    // value and millis are used only for the computer's actions; 1500 milliseconds read 1.5.
    if (byComputer)
        line += Format("  电脑 %d分 %.1f秒", value, millis / 1000.0);
    return line;
}

} // namespace gametext

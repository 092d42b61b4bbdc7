// Formatting of the panel, status and analysis texts.
#include "records/gametexts.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>

namespace gametext {

namespace {

// Read by the worker threads too (their texts are formatted as they finish).
std::atomic<Translator> g_translator{nullptr};

// The common end of Format and TrFormat. vsnprintf writes at most 511 bytes and a terminator, so a
// longer result is cut rather than overrunning the buffer; the limit counts bytes, and a Chinese
// character takes three in UTF-8. The call uses up args, so the callers start and end the list
// themselves and must not read it again afterwards.
std::string FormatList(const char* format, va_list args)
{
    char buffer[512];
    std::vsnprintf(buffer, sizeof buffer, format, args);
    return buffer;
}

} // namespace

void SetTranslator(Translator translator) { g_translator.store(translator); }

std::string Tr(const char* text)
{
    // Loaded once into a local, so the null test and the call see the same pointer even if
    // SetTranslator runs on another thread in between.
    const Translator translator = g_translator.load();
    return translator ? translator("Game", text) : std::string(text);
}

std::string Format(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    std::string text = FormatList(format, args);
    va_end(args);
    return text;
}

std::string TrFormat(const char* format, ...)
{
    // Kept in a named string because FormatList reads it through c_str(). The arguments are passed
    // on unchecked, so a translation whose conversions differ in type or order would make
    // vsnprintf read them wrongly.
    const std::string translated = Tr(format);
    va_list args;
    // va_start must name the last declared parameter, which is the untranslated format, although
    // the translated text drives the conversions.
    va_start(args, format);
    std::string text = FormatList(translated.c_str(), args);
    va_end(args);
    return text;
}

std::string DrawCountdownText(int pliesLeft)
{
    // One ply has a text and translation key of its own without a %d, so it goes through Tr; other
    // counts, 0 included, fill the number into DrawCountdown.
    return pliesLeft == 1 ? Tr(QT_TRANSLATE_NOOP("Game", "，距和棋还有1步")) : TrFormat(DrawCountdown, pliesLeft);
}

std::string DrawByPliesText(int plies)
{
    return plies == 1 ? Tr(QT_TRANSLATE_NOOP("Game", "和棋：连续1步未翻子、未吃子")) : TrFormat(DrawByPlies, plies);
}

std::string TurnText(Side side)
{
    return Tr(side == Black ? QT_TRANSLATE_NOOP("Game", "  轮到黑方下") : QT_TRANSLATE_NOOP("Game", "  轮到白方下"));
}

std::string StatusText(bool colourKnown, bool againstComputer, Side humanSide, Side toMove)
{
    if (!colourKnown)
        return Tr(WelcomeText);
    std::string text = againstComputer ? Tr(humanSide == Black ? QT_TRANSLATE_NOOP("Game", "你执黑，")
                                                               : QT_TRANSLATE_NOOP("Game", "你执白，"))
                                       : "";
    // No separator is added here: TurnText begins with two spaces, which also lead the line when
    // no colour is put in front.
    return text + TurnText(toMove);
}

std::string TitleOfMode(int mode)
{
    if (mode == 2)
        return Tr(QT_TRANSLATE_NOOP("Game", "Duvora:混战"));
    if (mode == 0)
        return Tr(QT_TRANSLATE_NOOP("Game", "Duvora:人机大战"));
    return Tr(QT_TRANSLATE_NOOP("Game", "Duvora:人人大战"));
}

std::string TitleOfGame(int mode, RuleSet rules)
{
    std::string title = TitleOfMode(mode);
    if (rules == RuleSet::Tcga)
        title += Tr(TaiwanTitleSuffix);
    return title;
}

std::string CountLine(const char* prefix, const CLList& list, int firstCode)
{
    // The order must follow the piece codes, because items[k] is paired with firstCode + k: a
    // firstCode of 1 counts codes 1 to 7 (Black), 8 counts 8 to 14 (White).
    static const char* const items[7] = {
        QT_TRANSLATE_NOOP("Game", "将：%d;"), QT_TRANSLATE_NOOP("Game", "士：%d;"), QT_TRANSLATE_NOOP("Game", "象：%d;"),
        QT_TRANSLATE_NOOP("Game", "马：%d;"), QT_TRANSLATE_NOOP("Game", "车：%d;"), QT_TRANSLATE_NOOP("Game", "炮：%d;"),
        QT_TRANSLATE_NOOP("Game", "兵：%d;"),
    };
    std::string line = Tr(prefix);
    for (int k = 0; k < 7; ++k)
        line += TrFormat(items[k], list.CountOf(static_cast<std::uint8_t>(firstCode + k)));
    return line;
}

std::string StatsText(int evals, unsigned milliseconds)
{
    // Dividing by a double keeps the fraction: 1234 ms is shown as 1.234.
    return TrFormat(QT_TRANSLATE_NOOP("Game", "共访问%d个结点,花费%.3f秒"), evals, static_cast<double>(milliseconds) / 1000.0);
}

std::string ThinkingTimeText(int seconds, int limitSeconds)
{
    if (limitSeconds <= 0)
        return TrFormat(QT_TRANSLATE_NOOP("Game", "已思考%d秒"), seconds);
    return TrFormat(QT_TRANSLATE_NOOP("Game", "已思考%d秒，限时%d秒"), seconds, limitSeconds);
}

std::string CutText(int baseDepth)
{
    return TrFormat(QT_TRANSLATE_NOOP("Game", "思考超时，采用第%d层搜索的结果"), baseDepth);
}

// A negative from marks a flip, and then to is the square to turn over. Square 19 is printed as
// (2,3), since 19 / 8 is 2 and 19 % 8 is 3.
std::string HintText(int from, int to, int value, int cutBaseDepth)
{
    // Squares are numbered row * 8 + col.
    std::string text = from < 0 ? TrFormat(QT_TRANSLATE_NOOP("Game", "提示：翻（%d,%d），估值%d"), to / 8, to % 8, value)
                                : TrFormat(QT_TRANSLATE_NOOP("Game", "提示：（%d,%d）到（%d,%d），估值%d"), from / 8,
                                      from % 8, to / 8, to % 8, value);
    if (cutBaseDepth > 0)
        text += Tr(Comma) + CutText(cutBaseDepth);
    return text;
}

std::string AnalysisText(const MoveRecord& best, const MoveRecord& second, int d, bool secondChosen)
{
    std::string text;
    // A flip is named without its square, so this case and the next pass five numbers, the
    // difference and the other action's squares; two moves need nine. The arguments of a case must
    // change together with its format.
    if (second.piece == FlipMark) {
        text = TrFormat(QT_TRANSLATE_NOOP("Game", "两种最佳走法差为%d,最好走法为（%d,%d）到（%d,%d），次好走法为翻棋"), d, best.fromRow, best.fromCol,
            best.toRow, best.toCol);
    } else if (best.piece == FlipMark) {
        text = TrFormat(QT_TRANSLATE_NOOP("Game", "两种最佳走法差为%d,，最好走法为翻棋，次好走法为（%d,%d）到（%d,%d）"), d, second.fromRow,
            second.fromCol, second.toRow, second.toCol);
    } else {
        text = TrFormat(
            QT_TRANSLATE_NOOP("Game", "两种最佳走法差为%d,最好走法为（%d,%d）到（%d,%d），次好走法为（%d,%d）到（%d,%d）"), d, best.fromRow,
            best.fromCol, best.toRow, best.toCol, second.fromRow, second.fromCol, second.toRow, second.toCol);
    }
    text += Tr(secondChosen ? QT_TRANSLATE_NOOP("Game", ",电脑选用次好走法") : QT_TRANSLATE_NOOP("Game", ",电脑选用最好走法"));
    return text;
}

namespace {

// "翻（%d,%d）" or "（%d,%d）到（%d,%d）".
std::string ActionText(const MoveRecord& m)
{
    if (m.piece == FlipMark)
        return TrFormat(QT_TRANSLATE_NOOP("Game", "翻（%d,%d）"), m.fromRow, m.fromCol);
    return TrFormat(QT_TRANSLATE_NOOP("Game", "（%d,%d）到（%d,%d）"), m.fromRow, m.fromCol, m.toRow, m.toCol);
}

}  // namespace

std::string ChanceAnalysisText(int depth, int value, long long nodes, const MoveRecord& best,
                               const MoveRecord& second, int safePercent)
{
    std::string text = TrFormat(QT_TRANSLATE_NOOP("Game", "机会搜索到第%d层,估值%d,共%lld个结点,最好走法为"), depth, value, nodes)
                       + ActionText(best);
    // NoMoveValue in second means there was no second action, and its squares must not be printed.
    if (second.value != NoMoveValue)
        text += Tr(QT_TRANSLATE_NOOP("Game", "，次好走法为")) + ActionText(second);
    if (safePercent >= 0)
        text += TrFormat(QT_TRANSLATE_NOOP("Game", "，翻出的棋子有%d%%的机会不会被吃"), safePercent);
    return text;
}

std::string TrapText(const std::uint8_t (&t)[4][2])
{
    // Index 1 of a pair is printed before index 0, so {3, 1} reads （1,3）.
    return TrFormat(QT_TRANSLATE_NOOP("Game", "围车组合包括（%d,%d），（%d,%d），（%d,%d），（%d,%d）"), t[0][1], t[0][0], t[1][1], t[1][0], t[2][1],
        t[2][0], t[3][1], t[3][0]);
}

std::string MoveListLine(int ply, Side side, const std::string& action, bool byComputer, int value, int millis)
{
    const std::string mover = Tr(side == White ? QT_TRANSLATE_NOOP("Game", "白") : QT_TRANSLATE_NOOP("Game", "黑"));
    // Format, not TrFormat: this layout holds no words, and mover has already been translated. %3d
    // pads the ply so that the lines stay aligned up to 999.
    std::string line = Format("%3d  %s  %s", ply, mover.c_str(), action.c_str());
    // value and millis are ignored for a human's action; for the computer, 2340 ms is shown as
    // 2.3.
    if (byComputer)
        line += TrFormat(QT_TRANSLATE_NOOP("Game", "  电脑 %d分 %.1f秒"), value, millis / 1000.0);
    return line;
}

} // namespace gametext

#pragma once
// The texts of the game's panels, messages and status line: constants and
// the functions that format them (UTF-8). The constants are the Chinese
// source texts; what the player reads is their translation (Tr), which the
// functions below apply themselves.

#include "rules/llist.h"
#include "rules/ruleset.h"
#include "rules/types.h"

#include <string>

// Marks a text for the translation tools (lupdate); the text itself stays
// as written. The same definition as Qt's, so either may come first.
#ifndef QT_TRANSLATE_NOOP
#define QT_TRANSLATE_NOOP(scope, x) x
#endif

namespace gametext {

// The texts are written in Chinese and are the keys of their translations.
// The window hands the game its translator (CGameController::SetTranslator);
// without one, and in the command line, every text stays Chinese. context is
// the group of the text in the translation files, "Game" for the core's own.
using Translator = std::string (*)(const char* context, const char* text);
void SetTranslator(Translator translator);
// The text in the language of the game.
std::string Tr(const char* text);
// Format() of the translated format: the translation keeps the printf
// conversions of the text, in their order.
std::string TrFormat(const char* format, ...);

inline constexpr const char* ThinkingNotice = QT_TRANSLATE_NOOP("Game", " 电脑正在思考，请勿打扰");
inline constexpr const char* IllegalMove = QT_TRANSLATE_NOOP("Game", "这一步不合规则");
inline constexpr const char* OpenFileError = QT_TRANSLATE_NOOP("Game", "打开文件出错");
inline constexpr const char* OpenFileErrorBecause = QT_TRANSLATE_NOOP("Game", "打开文件出错：%s");
inline constexpr const char* RecordFileError = QT_TRANSLATE_NOOP("Game", "棋谱有误：%s");
inline constexpr const char* ErrorCaption = QT_TRANSLATE_NOOP("Game", "错误提示");
inline constexpr const char* OverwriteQuestion = QT_TRANSLATE_NOOP("Game", "是否覆盖当前棋局?");
inline constexpr const char* FriendlyCaption = QT_TRANSLATE_NOOP("Game", "友情提醒");
inline constexpr const char* HumanWins = QT_TRANSLATE_NOOP("Game", "恭禧你，再接再励吧！");
inline constexpr const char* HumanLoses = QT_TRANSLATE_NOOP("Game", "很可惜，你输了，可是不要灰心，失败是成功之母，下回可要加油噢！");
inline constexpr const char* BlackLost = QT_TRANSLATE_NOOP("Game", "黑方已输，恭禧白方");
inline constexpr const char* WhiteLost = QT_TRANSLATE_NOOP("Game", "白方已输，恭禧黑方");
inline constexpr const char* SafeFlip = QT_TRANSLATE_NOOP("Game", "安全翻棋");
inline constexpr const char* DangerousFlip = QT_TRANSLATE_NOOP("Game", "危险翻棋");
inline constexpr const char* DemoStart = QT_TRANSLATE_NOOP("Game", "演示");
inline constexpr const char* DemoStop = QT_TRANSLATE_NOOP("Game", "停演");
inline constexpr const char* DebugOn = QT_TRANSLATE_NOOP("Game", "调试");
inline constexpr const char* DebugOff = QT_TRANSLATE_NOOP("Game", "正式");
// Between the parts of an analysis or hint line.
inline constexpr const char* Comma = QT_TRANSLATE_NOOP("Game", "，");
// The prefixes of the count panels' lines.
inline constexpr const char* BlackCountPrefix = QT_TRANSLATE_NOOP("Game", "黑方：");
inline constexpr const char* WhiteCountPrefix = QT_TRANSLATE_NOOP("Game", "白方: ");

// printf-style formatting into a std::string (texts stay under 512 bytes).
std::string Format(const char* format, ...);

inline constexpr const char* DrawByPlies = QT_TRANSLATE_NOOP("Game", "和棋：连续%d步未翻子、未吃子");
inline constexpr const char* DrawByRepetition = QT_TRANSLATE_NOOP("Game", "和棋：同一局面出现三次");
inline constexpr const char* DrawCountdown = QT_TRANSLATE_NOOP("Game", "，距和棋还有%d步");
// The countdown and the draw for a count of plies: "1 ply", not "1 plies".
std::string DrawCountdownText(int pliesLeft);
std::string DrawByPliesText(int plies);
inline constexpr const char* WelcomeText = QT_TRANSLATE_NOOP("Game", "欢迎使用本系统，祝您旗开得胜！");
inline constexpr const char* GameFileError = QT_TRANSLATE_NOOP("Game", "棋谱文件第%d行有误：%s");
inline constexpr const char* GameFileApplied = QT_TRANSLATE_NOOP("Game", "已按棋谱设置参数");
inline constexpr const char* TaiwanTitleSuffix = QT_TRANSLATE_NOOP("Game", "（台湾规则）");
// The status line while a step of the game decided last is shown.
inline constexpr const char* FinishedGameText = QT_TRANSLATE_NOOP("Game", "这是已结束的一局，点击棋盘回到新的一局");
// The move list's legend.
inline constexpr const char* MoveListLegend =
    QT_TRANSLATE_NOOP("Game", "列 a–h 自左向右，行 1–4 自下而上；黑、白是走这一步的一方（不是翻出的棋子的颜色）；K 帅将 B 仕士 E 相象 H 马 R 车 C 炮 P 兵卒，"
    "大写白方、小写黑方；c3=R 翻开，c3-c4 走子，c3xc4 吃子");

// "  轮到黑方下" or "  轮到白方下".
std::string TurnText(Side side);
// The status line between actions: the start text until a colour is known;
// then the side to move, after the player's colour ("你执黑，") in a game
// against the computer.
std::string StatusText(bool colourKnown, bool againstComputer, Side humanSide, Side toMove);
// The window title of a game mode.
std::string TitleOfMode(int mode);
// The window title of a game of this mode under these rules.
std::string TitleOfGame(int mode, RuleSet rules);
// One count panel line: the prefix (a text to translate), then each kind's
// count in the list.
std::string CountLine(const char* prefix, const CLList& list, int firstCode);
// "共访问%d个结点,花费%.3f秒" of a turn that took milliseconds.
std::string StatsText(int evals, unsigned milliseconds);
// "已思考%d秒，限时%d秒" while the computer thinks; without a limit
// (limitSeconds 0) "已思考%d秒".
std::string ThinkingTimeText(int seconds, int limitSeconds);
// "思考超时，采用第%d层搜索的结果": the limit cut the search and the turn
// played the pass of this base depth.
std::string CutText(int baseDepth);
// One line of the move list: ply, side, action, and for the computer's
// actions its value and time ("" for a swap of sides).
std::string MoveListLine(int ply, Side side, const std::string& action, bool byComputer, int value, int millis);
inline constexpr const char* HintRefused = QT_TRANSLATE_NOOP("Game", "只有人机对弈中轮到你走时才能提示");
inline constexpr const char* HintNoAction = QT_TRANSLATE_NOOP("Game", "提示：无棋可走");
inline constexpr const char* HintTimedOut = QT_TRANSLATE_NOOP("Game", "提示：思考超时，没有结果");
// A hint's suggestion, squares row first: "提示：（%d,%d）到（%d,%d），估值%d"
// for a move, "提示：翻（%d,%d），估值%d" for a flip; with cutBaseDepth > 0
// followed by "，思考超时，采用第%d层搜索的结果".
std::string HintText(int fromSquare, int toSquare, int value, int cutBaseDepth);
// The comparison of the two best moves, with the choice made.
std::string AnalysisText(const MoveRecord& best, const MoveRecord& second, int difference, bool secondChosen);
// The chance engine's turn, squares row first: the depth it reached, its
// value and nodes, its best and (when it had one) second action, and for a
// flip (safePercent 0..100, else -1) the chance the piece shown is safe.
std::string ChanceAnalysisText(int depth, int value, long long nodes, const MoveRecord& best,
                               const MoveRecord& second, int safePercent);
// The four squares of the chariot plan, (row, col) each.
std::string TrapText(const std::uint8_t (&squares)[4][2]);

} // namespace gametext

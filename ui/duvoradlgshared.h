#pragma once
// What the parts of the main window share: its name, its translation context
// and its controls for the game's texts.

#include "game/gameview.h"
#include "uitext.h"

#include <QString>

#include <string>

namespace duvoradlg {

inline const QString AppName = QStringLiteral("Duvora");
inline constexpr const char* Context = "CDuvoraDlg";
// The status line when the unfinished game cannot be kept against a crash.
inline constexpr const char* AutosaveFailedText = QT_TRANSLATE_NOOP("CDuvoraDlg", "对局无法自动保存");

inline QString FromUtf8(const std::string& text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

// The controls that show the game's texts.
inline int ControlOf(ViewText where)
{
    switch (where) {
    case ViewText::Status: return 1002;
    case ViewText::Stats: return 1005;
    case ViewText::Analysis: return 1013;
    case ViewText::DownBlack: return 1003;
    case ViewText::DownWhite: return 1004;
    case ViewText::UpBlack: return 1007;
    case ViewText::UpWhite: return 1008;
    case ViewText::DebugButton: return 1014;
    case ViewText::DemoButton: return 1017;
    }
    return 0;
}

}  // namespace duvoradlg

// The main window's language.
#include "duvoradlg.h"
#include "duvoradlgshared.h"

#include "helpdlg.h"
#include "language.h"
#include "movelistwindow.h"
#include "setdialog.h"
#include "uitext.h"

#include <QAction>
#include <QMenuBar>

using namespace duvoradlg;

// Switches the window's texts in one pass: SetLanguage applies the choice and hands over to
// Retranslate, which renews the window, its dialogs, the game's translator, the panel's sizes and
// the move list, then asks for a new frame. What gets shown follows CLanguage::Current(), not the
// code requested.
gametext::Translator CDuvoraDlg::GameTranslator()
{
    return CLanguage::Current() == CLanguage::English ? &CLanguage::TranslateForGame : nullptr;
}

void CDuvoraDlg::SetLanguage(CLanguage::Code language)
{
    // A failed Apply is reported but does not end the switch: the menu mark and the texts follow
    // whichever language is then current.
    if (!CLanguage::Apply(language)) {
        ShowMessage(WindowText(QT_TRANSLATE_NOOP("CDuvoraDlg", "找不到英文翻译文件 duvora_en.qm")).toStdString(), "",
                    MessageIcon::Warning);
    }
    if (auto* action = m_menuBar->findChild<QAction*>(QStringLiteral("language_") + CLanguage::Name(CLanguage::Current())))
        action->setChecked(true);
    Retranslate();
}

void CDuvoraDlg::Retranslate()
{
    uitext::Retranslate(this);
    if (m_setDialog)
        m_setDialog->Retranslate();
    if (m_help)
        m_help->ShowLanguage(CLanguage::Current() == CLanguage::English ? CHelpDlg::English : CHelpDlg::Chinese);
    if (m_controller)
        m_controller->SetTranslator(GameTranslator());
    // Comes after the new language is in force, because the widths are measured from translated
    // captions.
    FitPanel();
    // The move list's lines are written in the language of their making.
    if (m_moveList)
        m_moveList->Refresh(m_controller->GameLog(), m_controller->ShowsFinishedGame(), true);
    Repaint();
}

QString CDuvoraDlg::WindowText(const char* source) { return uitext::Tr(Context, source); }

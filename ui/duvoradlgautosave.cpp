// The main window keeps the unfinished game against a crash.
#include "duvoradlg.h"
#include "duvoradlgshared.h"

#include "autosave.h"

#include <QMessageBox>

using namespace duvoradlg;

void CDuvoraDlg::OfferUnfinishedGame(const std::filesystem::path& file)
{
    if (file.empty() || !m_controller)
        return;
    // Not kept before the answer: the fresh deal under the question must not
    // replace the file while it is asked about.
    auto autosave = std::make_unique<CAutosave>(file);
    if (std::optional<GameFile> game = autosave->Read()) {
        // Yes is the default: a stray Return keeps the game.
        QMessageBox box(QMessageBox::Question, WindowText(QT_TRANSLATE_NOOP("CDuvoraDlg", "友情提醒")),
                        WindowText(QT_TRANSLATE_NOOP("CDuvoraDlg", "是否继续上次未完成的棋局？")),
                        QMessageBox::Yes | QMessageBox::No, this);
        box.setObjectName(QStringLiteral("unfinishedGame"));
        box.setDefaultButton(QMessageBox::Yes);
        box.setEscapeButton(QMessageBox::No);
        if (box.exec() == QMessageBox::Yes)
            Command([this, &game] { m_controller->OpenGameFile(std::move(*game), true); });
        else
            autosave->Discard();
        SyncDifficulty();
    } else if (!autosave->KeptAside().empty() || autosave->Failing()) {
        // Never dropped unasked: the player may want it, or a later version can read it.
        const std::filesystem::path& kept = autosave->KeptAside().empty() ? file : autosave->KeptAside();
        QMessageBox box(QMessageBox::Warning, WindowText(QT_TRANSLATE_NOOP("CDuvoraDlg", "友情提醒")),
                        WindowText(QT_TRANSLATE_NOOP("CDuvoraDlg", "上次未完成的棋局无法读取，文件保留在：\n%1"))
                            .arg(QString::fromStdString(kept.string())),
                        QMessageBox::Ok, this);
        box.setObjectName(QStringLiteral("unreadableGame"));
        box.exec();
    }
    m_autosave = std::move(autosave);
    KeepUnfinishedGame();
}

void CDuvoraDlg::KeepGamesIn(const std::filesystem::path& file)
{
    m_autosave = std::make_unique<CAutosave>(file);
    KeepUnfinishedGame();
}

void CDuvoraDlg::KeepUnfinishedGame()
{
    if (!m_autosave || m_closing || !m_controller)
        return;
    const bool wasFailing = m_autosave->Failing();
    m_autosave->Update(*m_controller);
    // Said once when the writes start failing; the next turn's text covers it.
    if (m_autosave->Failing() && !wasFailing)
        ShowText(ViewText::Status, WindowText(AutosaveFailedText).toStdString());
}

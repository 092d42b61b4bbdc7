#pragma once
// CHeadlessView: a window that is not there. It records every request of the
// game controller (texts by name, title, sounds, messages, questions,
// repaints, the moves and fireworks it shows), answers questions and file
// dialogs from scripts, and queues the
// tasks posted to the window thread until RunPending runs them, so that a
// test or the command line plays the part of the event loop.
// Only PostToWindowThread may be called from another thread.

#include "game/gameview.h"
#include "records/gamesettings.h"

#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

class CHeadlessView : public CGameView {
public:
    struct Message {
        std::string text;
        std::string caption;
        MessageIcon icon = MessageIcon::None;
    };
    struct Question {
        std::string text;
        std::string caption;
    };

    void ShowText(ViewText where, const std::string& text) override;
    void SetTitle(const std::string& text) override;
    void PlaySoundFile(const std::filesystem::path& file) override;
    bool IsSoundChecked() const override { return m_soundChecked; }
    void ShowMessage(const std::string& text, const std::string& caption, MessageIcon icon) override;
    bool AskYesNo(const std::string& text, const std::string& caption) override;
    std::optional<std::filesystem::path> ChooseOpenFile() override;
    std::optional<std::filesystem::path> ChooseSaveFile() override;
    void RunSettingsDialog(GameSettingsValues& settings) override;
    void Repaint() override;
    void ShowMove(const ShownMove& move) override;
    void ShowFireworks() override;
    void PostToWindowThread(std::function<void()> task) override;

    // Runs the queued tasks, and those they queue, until none is left;
    // returns how many ran.
    int RunPending();
    int PendingCount() const;
    // The latest text of a place ("" if never set).
    std::string Text(ViewText where) const;
    // The name a recorded line gives a place ("status", "up-white", ...).
    static const char* NameOf(ViewText where);

    // Recorded calls. m_calls holds every call that acts, one line each, in
    // the order made (window-thread calls only: not the posts, nor the
    // sound query).
    std::vector<std::string> m_calls;
    std::map<ViewText, std::string> m_texts;
    std::vector<std::pair<ViewText, std::string>> m_textLog;
    std::string m_title;
    std::vector<std::filesystem::path> m_sounds;
    std::vector<Message> m_messages;
    std::vector<Question> m_questions;
    int m_repaints = 0;
    std::vector<ShownMove> m_shownMoves;
    int m_fireworksShown = 0;
    int m_settingsRuns = 0;

    // Scripts. An empty answer queue answers m_defaultAnswer; an empty file
    // queue cancels the dialog. m_settingsScript edits the values as the
    // user would before OK; when unset the dialog is cancelled.
    bool m_soundChecked = true;
    std::deque<bool> m_answers;
    bool m_defaultAnswer = false;
    std::deque<std::filesystem::path> m_openChoices;
    std::deque<std::filesystem::path> m_saveChoices;
    std::function<void(GameSettingsValues&)> m_settingsScript;
    // What a window would animate, when a test plays its part: nothing
    // moves or lands here unless these do it.
    std::function<void(const ShownMove&)> m_onShowMove;
    std::function<void()> m_onShowFireworks;

private:
    mutable std::mutex m_queueMutex;
    std::deque<std::function<void()>> m_pending;
};

#pragma once
// CGameView: everything the game controller asks of its window, and nothing
// more. The Qt window implements it; CHeadlessView records the calls so that
// whole games run without a window. Calls come from the window thread only:
// the computer's worker thread hands its results over with PostToWindowThread.
// The view speaks of squares; pixels are the window's own.

#include "records/gamestate.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

// The texts of the main window that the game writes.
enum class ViewText {
    Status,        // the status line
    Stats,         // the statistics line of a search
    Analysis,      // the analysis of the computer's last action
    DownBlack,     // the count panels: face down, then face up
    DownWhite,
    UpBlack,
    UpWhite,
    DebugButton,   // the captions of the two switching buttons
    DemoButton,
};

enum class MessageIcon { None, Warning, Question };

// The computer's move as the board shows it: piece leaves from for to.
struct ShownMove {
    PieceCode piece = 0;
    SquarePos from;
    SquarePos to;
    bool operator==(const ShownMove&) const = default;
};

struct GameSettingsValues;   // see gamesettings.h

class CGameView {
public:
    virtual ~CGameView() = default;

    // Texts are UTF-8.
    virtual void ShowText(ViewText where, const std::string& text) = 0;
    virtual void SetTitle(const std::string& text) = 0;
    // A wave file to start asynchronously; a new sound stops the one playing.
    virtual void PlaySoundFile(const std::filesystem::path& file) = 0;
    // The state of the "声音" check box.
    virtual bool IsSoundChecked() const = 0;
    // A modal message box with one OK button. An empty caption means the
    // application's name.
    virtual void ShowMessage(const std::string& text, const std::string& caption, MessageIcon icon) = 0;
    // A modal Yes/No question, No being the default; true for Yes.
    virtual bool AskYesNo(const std::string& text, const std::string& caption) = 0;
    // The file dialogs of the game records; nothing when cancelled.
    virtual std::optional<std::filesystem::path> ChooseOpenFile() = 0;
    virtual std::optional<std::filesystem::path> ChooseSaveFile() = 0;
    // Shows the settings dialog on the given values; they are edited in place
    // on OK and left alone on Cancel.
    virtual void RunSettingsDialog(GameSettingsValues& settings) = 0;
    // The board as it stands.
    virtual void Repaint() = 0;
    // The board as it stands, with the computer's piece on its way from its
    // square (already empty) to its target; once it is there the window
    // calls CGameController::OnMoveLanded. It stands for a repaint.
    virtual void ShowMove(const ShownMove& move) = 0;
    // The human won: the window sets off the fireworks, asking the
    // controller for each burst (OnFireworksBurst, FireworksDraw) until it
    // says they are over.
    virtual void ShowFireworks() = 0;
    // Runs task on the window thread, later; safe to call from any thread.
    virtual void PostToWindowThread(std::function<void()> task) = 0;
};

#pragma once
// CAutosave: the game in progress kept in a game file (".dvg") so that a
// crash or a power cut does not lose it. The window hands it the game after
// every action; it writes the file when the game changed, through a
// temporary file renamed over the old one (never half a file), and removes
// it when nothing is at stake: a new deal, a game's end, an opened file not
// played on. A write that fails is let go without a word: the game goes on
// and the next change tries again.

#include "game/gamefile.h"

#include <filesystem>
#include <optional>
#include <string>

class CGameController;

class CAutosave {
public:
    explicit CAutosave(std::filesystem::path file);
    virtual ~CAutosave() = default;

    // Writes the game when it differs from the file, or removes the file
    // when no game is in progress. False when that failed.
    bool Update(const CGameController& game);
    // Removes the file (the game was given up).
    void Discard();
    // The unfinished game in the file, checked whole; nothing when there is
    // none. A file that cannot be read or holds no action is removed.
    std::optional<GameFile> Read();
    const std::filesystem::path& File() const { return m_file; }

private:
    std::filesystem::path m_file;
    std::string m_written;      // the file's text as last written; empty: no file of ours
    std::string m_failed;       // a text whose write failed, not tried again until the game changes
    bool m_removed = false;     // the file is known to be absent
};

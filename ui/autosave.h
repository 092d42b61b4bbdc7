#pragma once
// CAutosave: the game in progress kept in a game file (".dvg") so that a
// crash or a power cut does not lose it. The window hands it the game after
// every action; it writes the file when the game changed, whole or not at
// all (WriteGameFile), and removes it when nothing is at stake: a new deal,
// a game's end, an opened file not played on. A write that fails leaves the
// old file as it was; the window says so once, and the next change tries
// again.

#include "records/gamefile.h"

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
    // none. A file holding no action is removed. A file that cannot be read
    // (broken, or written by a later version) is renamed aside, never lost:
    // KeptAside() names it; when even that fails the file stays where it is
    // and is not written over.
    std::optional<GameFile> Read();
    const std::filesystem::path& File() const { return m_file; }
    // Where Read put a file it could not read; empty when it did not.
    const std::filesystem::path& KeptAside() const { return m_keptAside; }
    // The last Update failed (and nothing has been written since).
    bool Failing() const { return !m_failed.empty() || m_blocked; }

private:
    std::filesystem::path m_file;
    std::filesystem::path m_keptAside;
    std::string m_written;      // the file's text as last written; empty: no file of ours
    std::string m_failed;       // a text whose write failed, not tried again until the game changes
    bool m_removed = false;     // the file is known to be absent
    bool m_blocked = false;     // an unreadable file that could not be moved aside is in the way
};

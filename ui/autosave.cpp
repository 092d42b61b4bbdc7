/*
 * Keeps one game file in step with the running game by comparing formatted text, not by tracking
 * changes. Update, Discard and Read share a record of what was last written, what last failed, and
 * whether the file is absent or blocked. Once Read sets the block, Update and Discard leave the
 * file alone.
 */
#include "autosave.h"

#include "game/gamecontroller.h"

#include <chrono>
#include <ctime>
#include <system_error>

CAutosave::CAutosave(std::filesystem::path file) : m_file(std::move(file)) {}

bool CAutosave::Update(const CGameController& game)
{
    if (m_blocked)
        return false;
    if (!game.GameLog().HasPlayedActions()) {
        Discard();
        return m_removed;
    }
    std::string text = FormatGameFile(game.FileSettings(), game.GameLog());
    if (text == m_written)
        return true;
    if (text == m_failed)
        return false;
    std::string error;
    if (!WriteGameFileText(m_file, text, error)) {
        m_failed = std::move(text);
        return false;
    }
    m_written = std::move(text);
    m_failed.clear();
    // Lets the next Discard delete the file; with the flag still set it would return early and
    // leave an old game behind.
    m_removed = false;
    return true;
}

void CAutosave::Discard()
{
    if (m_removed || m_blocked)
        return;
    std::error_code ec;
    std::filesystem::remove(m_file, ec);
    // remove reports no error for a file that is already missing, so that case counts as absent
    // too.
    m_removed = !ec;
    // Forgotten so that the same text is written again after a removal, not taken as already on
    // disk.
    m_written.clear();
    m_failed.clear();
}

namespace {

// unfinished.dvg.unreadable-20270105-033000, with -2, -3... when taken.
std::filesystem::path AsideName(const std::filesystem::path& file)
{
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    std::filesystem::path base = file;
    base += std::string(".unreadable-") + stamp;
    std::filesystem::path name = base;
    std::error_code ec;
    // symlink_status does not follow links, so a dangling link also counts as a taken name.
    for (int n = 2; std::filesystem::exists(std::filesystem::symlink_status(name, ec)) && n < 1000; ++n) {
        name = base;
        name += "-" + std::to_string(n);
    }
    return name;
}

}  // namespace

std::optional<GameFile> CAutosave::Read()
{
    m_keptAside.clear();
    std::error_code ec;
    if (!std::filesystem::exists(std::filesystem::symlink_status(m_file, ec)))
        return std::nullopt;
    // An empty file holds nothing to lose.
    if (std::filesystem::is_regular_file(m_file, ec) && std::filesystem::file_size(m_file, ec) == 0 && !ec) {
        Discard();
        return std::nullopt;
    }
    GameFile file;
    int line = 0;
    std::string error;
    if (!ReadGameFile(m_file, file, line, error)) {
        const std::filesystem::path aside = AsideName(m_file);
        std::filesystem::rename(m_file, aside, ec);
        if (ec)
            m_blocked = true;
        else
            m_keptAside = aside;
        return std::nullopt;
    }
    if (file.log.ActionsIn(file.log.Entries().size()) == 0) {
        Discard();
        return std::nullopt;
    }
    return file;
}

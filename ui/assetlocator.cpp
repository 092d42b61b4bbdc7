/*
 * Lists possible data folders in order of preference and picks the first that has a "pic" folder;
 * a failed lookup passes on to the next candidate.
 */
#include "assetlocator.h"

#include <QCoreApplication>

#include <system_error>

std::filesystem::path CAssetLocator::FindDataDir(const std::vector<std::filesystem::path>& candidates)
{
    for (const auto& dir : candidates) {
        std::error_code error;
        if (!dir.empty() && std::filesystem::is_directory(dir / "pic", error))
            return dir;
    }
    return candidates.empty() ? std::filesystem::path() : candidates.front();
}

std::vector<std::filesystem::path> CAssetLocator::Candidates()
{
    std::vector<std::filesystem::path> candidates;
    std::error_code error;
    // On failure this pushes an empty path, which FindDataDir skips but still returns if no
    // candidate fits.
    candidates.push_back(std::filesystem::current_path(error));
    const QString exeDir = QCoreApplication::applicationDirPath();
    if (!exeDir.isEmpty()) {
        // For /opt/bin the normalised second entry is /opt/share/duvora.
        candidates.emplace_back(exeDir.toStdString());
        // An installed tree moved to another prefix (bin/ beside share/).
        candidates.push_back((std::filesystem::path(exeDir.toStdString()) / ".." / "share" / "duvora").lexically_normal());
    }
#ifdef DUVORA_DATA_DIR
    candidates.emplace_back(DUVORA_DATA_DIR);
#endif
    return candidates;
}

#pragma once
// CAssetLocator: finds the folder that holds "pic" and "sound". The current
// directory at start-up wins when it has a "pic" folder; otherwise the
// folder of the executable (the build tree), then share/duvora beside its
// bin/ folder, then the data folder of the configured install prefix. When none has
// one, the current directory is kept, and the painting falls back to drawn
// pictures.

#include <filesystem>
#include <vector>

class CAssetLocator {
public:
    virtual ~CAssetLocator() = default;

    // The first candidate with a "pic" folder, else the first candidate.
    static std::filesystem::path FindDataDir(const std::vector<std::filesystem::path>& candidates);

    // The candidates of this program: current directory, executable's
    // folder, ../share/duvora from there, configured data folder.
    static std::vector<std::filesystem::path> Candidates();
};

#pragma once
// Whole-file writes that never leave half a file: the bytes go to a
// temporary file beside the target, are flushed to the disk and checked, and
// only then renamed over the target. On any failure the target keeps its
// previous bytes and the temporary file is removed.

#include <cerrno>
#include <filesystem>
#include <string>
#include <string_view>

// Writes bytes as the whole of path. A symbolic link is followed; a target
// that exists but is not a regular file (a folder, a FIFO) is refused. On
// failure error names the file and the reason.
bool WriteFileSafely(const std::filesystem::path& path, std::string_view bytes, std::string& error);

// The steps of a write, for CInjectedWriteFault.
enum class WriteStep { Open, Write, Flush, Rename };

// Tests only: while one lives, every WriteFileSafely fails at the given step
// with the given errno, as if the system had refused it there (a write
// fails after half the bytes).
class CInjectedWriteFault {
public:
    explicit CInjectedWriteFault(WriteStep step, int error = ENOSPC);
    ~CInjectedWriteFault();
    CInjectedWriteFault(const CInjectedWriteFault&) = delete;
    CInjectedWriteFault& operator=(const CInjectedWriteFault&) = delete;
};

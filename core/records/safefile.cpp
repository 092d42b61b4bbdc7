// The safe whole-file write: temporary file, fsync, close, rename.
#include "records/safefile.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::atomic<int> g_faultStep{-1};
std::atomic<int> g_faultErrno{0};

// True (with errno set) when a test asked this step to fail.
bool Injected(WriteStep step)
{
    if (g_faultStep.load() != static_cast<int>(step))
        return false;
    errno = g_faultErrno.load();
    return true;
}

std::string Reason(int err) { return std::strerror(err); }

// Writes all of bytes, going on after short writes and signals.
bool WriteAll(int fd, std::string_view bytes)
{
    std::size_t done = 0;
    if (g_faultStep.load() == static_cast<int>(WriteStep::Write)) {
        // The disk fills half way: part of the text reaches the temporary file.
        const std::size_t half = bytes.size() / 2;
        while (done < half) {
            const ssize_t n = ::write(fd, bytes.data() + done, half - done);
            if (n <= 0)
                break;
            done += static_cast<std::size_t>(n);
        }
        return !Injected(WriteStep::Write);
    }
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (n == 0)
                errno = EIO;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// A name beside target that no other writer uses: the process id and a
// counter, tried afresh when it exists.
int OpenTemporary(const std::filesystem::path& target, std::filesystem::path& temp)
{
    static std::atomic<unsigned> counter{0};
    for (int attempt = 0; attempt < 100; ++attempt) {
        temp = target;
        temp += ".tmp" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
        if (Injected(WriteStep::Open))
            return -1;
        const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

}  // namespace

bool WriteFileSafely(const std::filesystem::path& path, std::string_view bytes, std::string& error)
{
    std::filesystem::path target = path;
    std::error_code ec;
    if (std::filesystem::is_symlink(target, ec)) {
        target = std::filesystem::canonical(path, ec);
        if (ec) {
            error = "cannot write " + path.string() + ": " + ec.message();
            return false;
        }
    }
    struct stat old {};
    const bool exists = ::stat(target.c_str(), &old) == 0;
    if (exists && !S_ISREG(old.st_mode)) {
        error = "cannot write " + path.string() + ": not a regular file";
        return false;
    }

    std::filesystem::path temp;
    const int fd = OpenTemporary(target, temp);
    if (fd < 0) {
        error = "cannot create a file beside " + path.string() + ": " + Reason(errno);
        return false;
    }
    const auto fail = [&](const char* what, int err) {
        std::error_code ignored;
        std::filesystem::remove(temp, ignored);
        error = std::string(what) + " " + path.string() + ": " + Reason(err);
        return false;
    };
    // The replacement keeps the permissions the user gave the old file.
    if (exists)
        (void)::fchmod(fd, old.st_mode & 07777);
    if (!WriteAll(fd, bytes)) {
        const int err = errno;
        ::close(fd);
        return fail("cannot write", err);
    }
    // Errors held back by the system (a full disk, a lost network share)
    // show here; the rename must not come before the bytes are safe.
    if (Injected(WriteStep::Flush) || ::fsync(fd) != 0) {
        const int err = errno;
        ::close(fd);
        return fail("cannot write", err);
    }
    if (::close(fd) != 0)
        return fail("cannot write", errno);
    if (Injected(WriteStep::Rename) || ::rename(temp.c_str(), target.c_str()) != 0)
        return fail("cannot replace", errno);
    // The rename itself reaches the disk with its folder; a failure here
    // leaves either the old or the new file, both whole.
    const int dir = ::open(target.parent_path().empty() ? "." : target.parent_path().c_str(),
                           O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        (void)::fsync(dir);
        ::close(dir);
    }
    return true;
}

CInjectedWriteFault::CInjectedWriteFault(WriteStep step, int error)
{
    g_faultErrno = error;
    g_faultStep = static_cast<int>(step);
}

CInjectedWriteFault::~CInjectedWriteFault() { g_faultStep = -1; }

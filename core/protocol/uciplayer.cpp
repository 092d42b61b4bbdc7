// A protocol engine in a child process.
#include "protocol/uciplayer.h"

#include "records/outsidetext.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <poll.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Output kept unread at most: a line this long, or more output than this
// while we write, is not waited for.
constexpr std::size_t MaxBuffered = 1u << 20;

// The process groups of the programs now running, so that a runner ended by
// a signal (Ctrl-C at the terminal, which the programs in their own groups
// never see) ends them too. Lock-free atomics: read in a signal handler.
std::atomic<pid_t> g_groups[256];
static_assert(std::atomic<pid_t>::is_always_lock_free);

void EndGroupsAndRaise(int sig)
{
    for (std::atomic<pid_t>& group : g_groups)
        if (const pid_t g = group.load(); g > 0)
            ::kill(-g, SIGKILL);
    ::signal(sig, SIG_DFL);
    ::raise(sig);
}

void RememberGroup(pid_t group)
{
    static std::once_flag once;
    std::call_once(once, [] {
        // Only where the signal would end the runner as it is: a handler or
        // an ignore set by whoever started it stays.
        for (const int sig : {SIGINT, SIGTERM, SIGHUP}) {
            struct sigaction old {};
            if (::sigaction(sig, nullptr, &old) == 0 && old.sa_handler == SIG_DFL) {
                struct sigaction end {};
                end.sa_handler = EndGroupsAndRaise;
                ::sigemptyset(&end.sa_mask);
                ::sigaction(sig, &end, nullptr);
            }
        }
    });
    for (std::atomic<pid_t>& slot : g_groups) {
        pid_t empty = 0;
        if (slot.compare_exchange_strong(empty, group))
            return;
    }
}

void ForgetGroup(pid_t group)
{
    for (std::atomic<pid_t>& slot : g_groups) {
        pid_t known = group;
        if (slot.compare_exchange_strong(known, 0))
            return;
    }
}

int MsUntil(std::chrono::steady_clock::time_point deadline)
{
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    return left.count() <= 0 ? 0 : static_cast<int>(std::min<long long>(left.count(), 1 << 30));
}

}  // namespace

CUciPlayer::CUciPlayer(std::string command, const TurnBudget& budget, int timeoutMs)
    : m_command(std::move(command))
    , m_budget(budget)
    , m_timeoutMs(timeoutMs)
{
}

CUciPlayer::~CUciPlayer()
{
    if (m_pid > 0) {
        std::string ignored;
        Send("quit", Clock::now() + std::chrono::milliseconds(100), ignored);
        // A moment to leave by itself; End() then clears its group.
        for (int i = 0; i < 20 && !Exited(); ++i)
            ::usleep(10000);
    }
    End();
}

CUciPlayer::Clock::time_point CUciPlayer::Deadline() const
{
    return Clock::now() + std::chrono::milliseconds(m_timeoutMs);
}

bool CUciPlayer::Exited()
{
    // Not reaped: while the leader is a zombie its pid, the group's id, is not reused.
    siginfo_t info{};
    return ::waitid(P_PID, static_cast<id_t>(m_pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == m_pid;
}

void CUciPlayer::End()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    if (m_pid > 0) {
        // The whole group: a child it left behind may hold the socket open.
        ::kill(-m_pid, SIGTERM);
        for (int i = 0; i < 20 && !Exited(); ++i)
            ::usleep(10000);
        ::kill(-m_pid, SIGKILL);
        while (::waitpid(m_pid, nullptr, 0) < 0 && errno == EINTR) {
        }
        ForgetGroup(m_pid);
    }
    m_pid = -1;
    m_buffer.clear();
}

bool CUciPlayer::Start(std::string& error)
{
    int fds[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) != 0) {
        error = std::string("socketpair: ") + std::strerror(errno);
        return false;
    }
    const char* argv[] = {"/bin/sh", "-c", m_command.c_str(), nullptr};
    const pid_t pid = ::fork();
    if (pid < 0) {
        error = std::string("fork: ") + std::strerror(errno);
        ::close(fds[0]);
        ::close(fds[1]);
        return false;
    }
    if (pid == 0) {
        // Only async-signal-safe calls between fork and exec. The program
        // gets the default signals, whatever the runner was started with,
        // so that SIGTERM and a closed socket end it.
        ::setpgid(0, 0);
        ::signal(SIGPIPE, SIG_DFL);
        ::signal(SIGTERM, SIG_DFL);
        sigset_t none;
        ::sigemptyset(&none);
        ::sigprocmask(SIG_SETMASK, &none, nullptr);
        ::dup2(fds[1], STDIN_FILENO);
        ::dup2(fds[1], STDOUT_FILENO);
        ::execv("/bin/sh", const_cast<char* const*>(argv));
        ::_exit(127);
    }
    // Here as well as in the child, so that the group exists before any kill.
    ::setpgid(pid, pid);
    RememberGroup(pid);
    ::close(fds[1]);
    ::fcntl(fds[0], F_SETFL, ::fcntl(fds[0], F_GETFL) | O_NONBLOCK);
    // What it has not read is bounded the same on every system, far above
    // what an engine that reads leaves unread.
    const int unread = 32 * 1024;
    ::setsockopt(fds[0], SOL_SOCKET, SO_SNDBUF, &unread, sizeof unread);
    m_fd = fds[0];
    m_pid = pid;
    m_buffer.clear();
    m_hasRulesOption = false;
    std::string line;
    const Clock::time_point deadline = Deadline();
    if (!Send("uci", deadline, error) || !AwaitLine("uciok", line, deadline, error)) {
        error = "no uciok: " + error;
        End();
        return false;
    }
    return true;
}

bool CUciPlayer::Send(const std::string& line, Clock::time_point deadline, std::string& error)
{
    if (m_fd < 0) {
        error = "not running";
        return false;
    }
    const std::string text = line + '\n';
    std::size_t sent = 0;
    while (sent < text.size()) {
        const ssize_t n = ::send(m_fd, text.data() + sent, text.size() - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n > 0) {
            sent += static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK)) {
            error = "the program ended";
            return false;
        }
        const int left = MsUntil(deadline);
        if (left == 0) {
            error = "took no input for " + std::to_string(m_timeoutMs) + " ms";
            return false;
        }
        // Its output is read meanwhile: a program may be waiting for us to read.
        pollfd p{m_fd, static_cast<short>(POLLOUT | (m_buffer.size() < MaxBuffered ? POLLIN : 0)), 0};
        if (::poll(&p, 1, left) > 0 && (p.revents & (POLLIN | POLLHUP | POLLERR)) && !(p.revents & POLLOUT)
            && m_buffer.size() < MaxBuffered && !Receive(error))
            return false;
    }
    return true;
}

bool CUciPlayer::Receive(std::string& error)
{
    char chunk[4096];
    const ssize_t n = ::recv(m_fd, chunk, sizeof chunk, MSG_DONTWAIT);
    if (n < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK))
        return true;
    if (n <= 0) {
        error = "the program ended";
        return false;
    }
    m_buffer.append(chunk, static_cast<std::size_t>(n));
    return true;
}

bool CUciPlayer::AwaitLine(const std::string& word, std::string& line, Clock::time_point deadline, std::string& error)
{
    while (true) {
        std::size_t eol;
        while ((eol = m_buffer.find('\n')) != std::string::npos) {
            line = m_buffer.substr(0, eol);
            m_buffer.erase(0, eol + 1);
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            const std::size_t start = line.find_first_not_of(" \t");
            if (line.rfind("option name Rules ", 0) == 0)
                m_hasRulesOption = true;
            if (start != std::string::npos && line.compare(start, word.size(), word) == 0
                && (line.size() == start + word.size() || line[start + word.size()] == ' '
                    || line[start + word.size()] == '\t'))
                return true;
        }
        if (m_buffer.size() > MaxBuffered) {
            error = "a line longer than 1 MiB";
            return false;
        }
        if (m_fd < 0) {
            error = "not running";
            return false;
        }
        const int left = MsUntil(deadline);
        if (left == 0) {
            error = "silent for " + std::to_string(m_timeoutMs) + " ms";
            return false;
        }
        pollfd p{m_fd, POLLIN, 0};
        if (::poll(&p, 1, left) > 0 && !Receive(error))
            return false;
    }
}

bool CUciPlayer::NewGame(RuleSet rules, std::uint32_t /*seed*/, std::string& error)
{
    if (m_pid <= 0 && !Start(error))
        return false;
    std::string line;
    const Clock::time_point deadline = Deadline();
    // Only an engine that offers a choice of rules is told which.
    bool ok = !m_hasRulesOption || Send("setoption name Rules value " + std::string(RuleSetName(rules)), deadline, error);
    ok = ok && Send("ucinewgame", deadline, error) && Send("isready", deadline, error)
        && AwaitLine("readyok", line, deadline, error);
    if (!ok) {
        error = "no readyok: " + error;
        End();
        return false;
    }
    return true;
}

PlayerAnswer CUciPlayer::Play(const ProtocolPosition& position)
{
    PlayerAnswer answer;
    std::string go = "go";
    if (m_budget.moveTimeMs > 0)
        go += " movetime " + std::to_string(m_budget.moveTimeMs);
    else if (m_budget.nodes > 0)
        go += " nodes " + std::to_string(m_budget.nodes);
    std::string line;
    const Clock::time_point deadline = Deadline();
    if (!Send(PositionCommand(position), deadline, answer.error) || !Send(go, deadline, answer.error)
        || !AwaitLine("bestmove", line, deadline, answer.error)) {
        if (answer.error.empty())
            answer.error = "the program ended";
        End();
        return answer;
    }
    answer.answered = true;
    const std::size_t at = line.find("bestmove");
    std::size_t from = line.find_first_not_of(" \t", at + 8);
    if (from == std::string::npos) {
        answer.text.clear();
        return answer;
    }
    const std::size_t to = line.find_first_of(" \t", from);
    const std::string word = line.substr(from, to == std::string::npos ? std::string::npos : to - from);
    answer.notText = !IsUtf8(word);
    answer.text = answer.notText ? PrintableText(word) : word;
    return answer;
}

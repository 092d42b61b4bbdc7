// A protocol engine in a child process.
#include "uciplayer.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

// No program is started here; the first NewGame does that through Start.
CUciPlayer::CUciPlayer(std::string command, const TurnBudget& budget, int timeoutMs)
    : m_command(std::move(command))
    , m_budget(budget)
    , m_timeoutMs(timeoutMs)
{
}

CUciPlayer::~CUciPlayer()
{
    if (m_pid > 0) {
        Send("quit");
        // A moment to leave by itself, then it is ended.
        for (int i = 0; i < 20; ++i) {
            if (::waitpid(m_pid, nullptr, WNOHANG) == m_pid) {
                // The child has been collected and its number may be used again, so End must
                // neither kill nor wait for it.
                m_pid = -1;
                break;
            }
            ::usleep(10000);
        }
    }
    End();
}

void CUciPlayer::End()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    // The negative number addresses the whole process group, so that programs started by the shell
    // end with it; waitpid then collects the shell.
    if (m_pid > 0) {
        ::kill(-m_pid, SIGKILL);
        ::waitpid(m_pid, nullptr, 0);
    }
    m_pid = -1;
    // Half a line from the old program must not be joined to the first line of the next.
    m_buffer.clear();
}

bool CUciPlayer::Start(std::string& error)
{
    int fds[2];
    // Close-on-exec keeps both ends out of other child programs; the copies dup2 makes on standard
    // input and output lack the flag and survive the exec.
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
    // Parent and child both set the group, so it exists whichever of them runs first.
    if (pid == 0) {
        // Only async-signal-safe calls between fork and exec.
        ::setpgid(0, 0);
        ::dup2(fds[1], STDIN_FILENO);
        ::dup2(fds[1], STDOUT_FILENO);
        ::execv("/bin/sh", const_cast<char* const*>(argv));
        ::_exit(127);
    }
    ::setpgid(pid, pid);
    ::close(fds[1]);
    // With the child's end closed on this side, recv can report the end of input when the program
    // is gone.
    m_fd = fds[0];
    m_pid = pid;
    m_buffer.clear();
    // Cleared before the handshake: AwaitLine sets it again if the option goes by on the way to
    // uciok.
    m_hasRulesOption = false;
    std::string line;
    if (!Send("uci") || !AwaitLine("uciok", line, error)) {
        error = "no uciok: " + error;
        End();
        return false;
    }
    return true;
}

bool CUciPlayer::Send(const std::string& line)
{
    if (m_fd < 0)
        return false;
    const std::string text = line + '\n';
    std::size_t sent = 0;
    while (sent < text.size()) {
        // send may take only part of the text, hence the loop. MSG_NOSIGNAL turns writing to an
        // ended program into an error instead of a SIGPIPE that would end this process.
        const ssize_t n = ::send(m_fd, text.data() + sent, text.size() - sent, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        sent += static_cast<std::size_t>(n);
    }
    return true;
}

bool CUciPlayer::AwaitLine(const std::string& word, std::string& line, std::string& error)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(m_timeoutMs);
    while (true) {
        std::size_t eol;
        // Lines already buffered are looked at before more is read; what follows the awaited line
        // stays for the next call.
        while ((eol = m_buffer.find('\n')) != std::string::npos) {
            line = m_buffer.substr(0, eol);
            m_buffer.erase(0, eol + 1);
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            const std::size_t start = line.find_first_not_of(" \t");
            if (line.rfind("option name Rules ", 0) == 0)
                m_hasRulesOption = true;
            // The word must be followed by the end of the line or a blank, so "bestmoves" does not
            // pass for "bestmove".
            if (start != std::string::npos && line.compare(start, word.size(), word) == 0
                && (line.size() == start + word.size() || line[start + word.size()] == ' '
                    || line[start + word.size()] == '\t'))
                return true;
        }
        if (m_fd < 0) {
            error = "not running";
            return false;
        }
        // Worked out anew each round, so a program that keeps sending other lines cannot stretch
        // the time-out.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            error = "silent for " + std::to_string(m_timeoutMs) + " ms";
            return false;
        }
        pollfd p{m_fd, POLLIN, 0};
        const int ready = ::poll(&p, 1, static_cast<int>(left.count()));
        if (ready < 0 && errno == EINTR)
            continue;
        // After a poll that ran out, the deadline check above ends the loop with its message.
        if (ready <= 0)
            continue;
        char chunk[4096];
        const ssize_t n = ::recv(m_fd, chunk, sizeof chunk, 0);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            error = "the program ended";
            return false;
        }
        m_buffer.append(chunk, static_cast<std::size_t>(n));
        // Whole lines were taken out before reading, so a buffer this long means a line without an
        // end.
        if (m_buffer.size() > (1u << 20)) {
            error = "a line longer than 1 MiB";
            return false;
        }
    }
}

bool CUciPlayer::NewGame(RuleSet rules, std::uint32_t /*seed*/, std::string& error)
{
    // True for the first game and after End, which Play calls when a turn gets no answer.
    if (m_pid <= 0 && !Start(error))
        return false;
    std::string line;
    // Only an engine that offers a choice of rules is told which.
    if (m_hasRulesOption)
        Send("setoption name Rules value " + std::string(RuleSetName(rules)));
    if (!Send("ucinewgame") || !Send("isready") || !AwaitLine("readyok", line, error)) {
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
    // A move time takes precedence over a node count; with neither, a bare "go" is sent.
    if (m_budget.moveTimeMs > 0)
        go += " movetime " + std::to_string(m_budget.moveTimeMs);
    else if (m_budget.nodes > 0)
        go += " nodes " + std::to_string(m_budget.nodes);
    std::string line;
    if (!Send(PositionCommand(position)) || !Send(go) || !AwaitLine("bestmove", line, answer.error)) {
        // Send fails without a message, AwaitLine with one.
        if (answer.error.empty())
            answer.error = "the program ended";
        // Ending the program also keeps a late bestmove from being taken for the answer to a later
        // turn.
        End();
        return answer;
    }
    answer.answered = true;
    const std::size_t at = line.find("bestmove");
    std::size_t from = line.find_first_not_of(" \t", at + 8);
    // A bare "bestmove" counts as answered, with empty text.
    if (from == std::string::npos) {
        answer.text.clear();
        return answer;
    }
    const std::size_t to = line.find_first_of(" \t", from);
    // Only the first word is kept: "bestmove X ponder Y" gives "X".
    answer.text = line.substr(from, to == std::string::npos ? std::string::npos : to - from);
    return answer;
}

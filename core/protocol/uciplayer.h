#pragma once
// CUciPlayer: a program that speaks the engine protocol, as a match player.
// It runs "/bin/sh -c COMMAND" in its own process group with standard input
// and output on one socket, and sends only the dialect's own commands
// (uci, isready, ucinewgame, position, go movetime|nodes, quit), and the
// match's rule set to an engine that offers a Rules option. Lines other
// than the awaited answer (id, option, info, anything else) are passed over.
//
// The program is not trusted: its output is bytes (an answer that is not
// UTF-8 is a bad answer), and each exchange, writing included, has the
// time-out as its limit. A player past the limit, or whose program has
// ended, gets no answer for that turn; its whole process group is then
// ended (SIGTERM, SIGKILL after a short grace) and started again for the
// next game. POSIX only.

#include "match/match.h"

#include <chrono>
#include <string>
#include <sys/types.h>

class CUciPlayer : public CMatchPlayer {
public:
    // timeoutMs: how long one exchange (a turn, the handshake) may take.
    CUciPlayer(std::string command, const TurnBudget& budget, int timeoutMs);
    ~CUciPlayer() override;
    CUciPlayer(const CUciPlayer&) = delete;
    CUciPlayer& operator=(const CUciPlayer&) = delete;

    bool NewGame(RuleSet rules, std::uint32_t seed, std::string& error) override;
    PlayerAnswer Play(const ProtocolPosition& position) override;

private:
    using Clock = std::chrono::steady_clock;

    bool Start(std::string& error);
    void End();
    bool Exited();
    bool Send(const std::string& line, Clock::time_point deadline, std::string& error);
    // One read into the buffer; false when the program's output has closed.
    bool Receive(std::string& error);
    // The next line that begins with word, or false (past the deadline, end of input).
    bool AwaitLine(const std::string& word, std::string& line, Clock::time_point deadline, std::string& error);
    Clock::time_point Deadline() const;

    std::string m_command;
    TurnBudget m_budget;
    int m_timeoutMs;
    pid_t m_pid = -1;   // also the process group
    int m_fd = -1;      // non-blocking
    std::string m_buffer;
    bool m_hasRulesOption = false;   // its uci answer offered "option name Rules"
};

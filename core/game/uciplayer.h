#pragma once
// CUciPlayer: a program that speaks the engine protocol, as a match player.
// It runs "/bin/sh -c COMMAND" in its own process group with standard input
// and output on one socket, and sends only the dialect's own commands
// (uci, isready, ucinewgame, position, go movetime|nodes, quit), and the
// match's rule set to an engine that offers a Rules option. Lines other
// than the awaited answer (id, option, info, anything else) are passed over.
// A player silent past the time-out, or whose program has ended, gets no
// answer for that turn; the program is then ended and started again for the
// next game. POSIX only.

#include "match.h"

#include <string>
#include <sys/types.h>

class CUciPlayer : public CMatchPlayer {
public:
    // timeoutMs: how long one answer may take.
    CUciPlayer(std::string command, const TurnBudget& budget, int timeoutMs);
    ~CUciPlayer() override;
    CUciPlayer(const CUciPlayer&) = delete;
    CUciPlayer& operator=(const CUciPlayer&) = delete;

    bool NewGame(RuleSet rules, std::uint32_t seed, std::string& error) override;
    PlayerAnswer Play(const ProtocolPosition& position) override;

private:
    bool Start(std::string& error);
    void End();
    bool Send(const std::string& line);
    // The next line that begins with word, or false (silence, end of input).
    bool AwaitLine(const std::string& word, std::string& line, std::string& error);

    std::string m_command;
    TurnBudget m_budget;
    int m_timeoutMs;
    pid_t m_pid = -1;
    int m_fd = -1;
    std::string m_buffer;
    bool m_hasRulesOption = false;   // its uci answer offered "option name Rules"
};

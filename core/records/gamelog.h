#pragma once
// CGameLog: every action of the game in progress since its deal, in order,
// with the deal itself, so that the game can be shown as a move list, saved
// as a game file and rebuilt from the deal at any step (take-back, stepping
// through a loaded game). Swaps of sides are kept too: they change whose
// turn it is and which colour the take-back ring records.

#include "rules/ruleset.h"
#include "rules/types.h"

#include <cstddef>
#include <string>
#include <vector>

// The board and turn of a game before its first action, and its rules.
struct GameDeal {
    Board board = {};
    Side humanSide = Black;
    bool sideUndecided = true;
    RuleSet rules = RuleSet::Duvora;
};

struct LoggedAction {
    enum Kind : std::uint8_t { Flip, Move, Swap };
    Kind kind = Flip;
    int fromCol = 0;   // a flip's square, a move's origin
    int fromRow = 0;
    int toCol = 0;
    int toRow = 0;
    PieceCode piece = 0;      // the flipped or moving piece
    PieceCode captured = 0;
    bool byComputer = false;
    Side ringSide = Black;    // the side the take-back ring recorded with it
    int value = 0;            // the computer's value of its action
    int millis = 0;           // the computer's whole turn

    bool IsAction() const { return kind != Swap; }
    // The colour of the flipped or moving piece (not always the side that
    // played it: either side may flip a piece of either colour).
    Side PieceSide() const { return IsWhitePiece(piece) ? White : Black; }
    bool operator==(const LoggedAction&) const = default;
};

class CGameLog {
public:
    void Reset(const GameDeal& deal)
    {
        m_deal = deal;
        m_entries.clear();
        m_shown = 0;
        m_played = false;
    }
    // Adds after the step shown, dropping any later ones (playing on).
    void Add(const LoggedAction& action)
    {
        m_entries.resize(m_shown);
        m_entries.push_back(action);
        m_shown = m_entries.size();
        m_played = true;
    }
    // The entries came from a game file, or belong to a finished game: nothing
    // in them is at stake.
    void MarkOpened() { m_played = false; }
    // The colour in force before the first action (a take-back to the deal
    // keeps the colour chosen since).
    void SetDealColour(Side humanSide, bool sideUndecided)
    {
        m_deal.humanSide = humanSide;
        m_deal.sideUndecided = sideUndecided;
    }
    // Something played since the deal or the opening is still in the log
    // (leaving would lose it).
    bool HasPlayedActions() const { return m_played && ActionsIn(m_entries.size()) > 0; }
    const GameDeal& Deal() const { return m_deal; }
    const std::vector<LoggedAction>& Entries() const { return m_entries; }
    // Entries in effect on the board: all of them, or fewer while stepping
    // through the game.
    std::size_t Shown() const { return m_shown; }
    void Show(std::size_t count) { m_shown = count < m_entries.size() ? count : m_entries.size(); }
    // Drops every entry after the step shown.
    void DropLater() { m_entries.resize(m_shown); }
    bool Reviewing() const { return m_shown < m_entries.size(); }
    // Actions (not swaps) among the first count entries.
    int ActionsIn(std::size_t count) const;
    // How many entries to keep so that n fewer actions remain of the first
    // count (what follows the last kept action goes too).
    std::size_t EntriesWithoutLast(std::size_t count, int n) const;

private:
    GameDeal m_deal;
    std::vector<LoggedAction> m_entries;
    std::size_t m_shown = 0;
    bool m_played = false;
};

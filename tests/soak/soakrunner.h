#pragma once
// CSoakRunner: whole computer-against-computer games through the game
// controller, the way demo play drives it (the side to move is handed to the
// computer, its turn runs on the worker thread, the flight lands through the
// paint step). It owns the headless view, the controller, the engines of the
// two sides and the tallies. After every action it checks that the piece
// lists equal the board as multisets, that codes and covers are in range,
// and that the take-back ring holds at most ten entries; a broken check
// stops the run with the game, ply and reason.

#include "game/gamecontroller.h"
#include "game/headlessview.h"
#include "search/searchengine.h"

#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <vector>

// One side of a game: an engine by name and a difficulty level 0..2.
struct SoakPlayer {
    int engine = 0;   // index into EngineNames()
    int level = 0;
};

struct SoakGame {
    SoakPlayer players[2];   // [Black], [White]
    int maxPlies = 0;        // flips and moves before the game is given up
};

struct SoakTotals {
    int games = 0;
    long long actions = 0;
    int wins[2] = {};        // by side
    int unfinished = 0;      // reached the ply cap
    std::vector<int> winsByEngine;
    std::vector<int> gamesByEngine;   // sides played
    int winsByLevel[3] = {};
};

class CSoakRunner {
public:
    // maxPlies 0 keeps each game's own cap from the schedule.
    CSoakRunner(std::uint32_t seed, int maxPlies);
    ~CSoakRunner();

    // The fixed schedule: game i's engines, levels and ply cap. Engines take
    // turns against each other; in every ten games seven are easy, two medium
    // and one hard; minimax is held to the easy level and 120 plies (its
    // search grows too fast for more).
    static SoakGame Scheduled(int index);

    // Plays game index of the schedule to its end or the ply cap; false with
    // m_failure set when a check broke.
    bool PlayGame(int index);

    const SoakTotals& Totals() const { return m_totals; }
    const std::string& Failure() const { return m_failure; }
    // A line about the last game played.
    const std::string& LastGameLine() const { return m_lastLine; }

private:
    void PrepareSide(Side side, const SoakPlayer& player);
    bool CheckPosition(int index, int ply, std::string_view after);

    std::uint32_t m_seed;
    int m_maxPlies;
    std::mt19937 m_random;
    CHeadlessView m_view;
    std::unique_ptr<CGameController> m_game;
    // The engine of each side while it is not inside the controller, and
    // which side's engine the controller holds now (-1: one of its own).
    std::unique_ptr<CThinker> m_parked[2];
    int m_engineInside = -1;
    SoakTotals m_totals;
    std::string m_failure;
    std::string m_lastLine;
};

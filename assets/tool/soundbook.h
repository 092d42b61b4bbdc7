#pragma once

#include "synth.h"

#include <string>
#include <vector>

// The recipes of the game's twelve sounds: a capture sound per piece kind,
// the move, flip, win, loss and firework sounds. Owns nothing; each recipe
// uses its own fixed seed, and every result is under one second, levelled
// and faded at both ends.
class CSoundBook {
public:
    struct Entry {
        std::string file; // e.g. "king.wav"
        CSynth synth;
    };

    std::vector<Entry> MakeAll() const;

    CSynth King() const;
    CSynth Bishop() const;
    CSynth Elephant() const;
    CSynth Horse() const;
    CSynth Car() const;
    CSynth Canon() const;
    CSynth Pawn() const;
    CSynth Move() const;
    CSynth Win() const;
    CSynth Fail() const;
    CSynth Draw() const;
    CSynth Click() const;
    CSynth Fire() const;
};

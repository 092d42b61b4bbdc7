#pragma once

#include <cstdint>

// Smooth 2-D value noise from a hashed lattice, used for wood grain.
// Owns only its seed; the same seed and coordinates always give the same
// value, on every machine, so generated pictures are reproducible.
class CValueNoise {
public:
    explicit CValueNoise(std::uint32_t seed);

    // Value in [0, 1) at a lattice point.
    double Lattice(int x, int y) const;
    // Smoothly interpolated value in [0, 1).
    double Sample(double x, double y) const;
    // Sum of `octaves` layers, each twice the frequency and half the weight
    // of the last, scaled back into [0, 1).
    double Fractal(double x, double y, int octaves) const;

private:
    std::uint32_t m_seed;
};

/*
 * Hashes integer grid points to fixed pseudo-random values, blends the four around a position, and
 * stacks such layers at rising frequency. Nothing is stored but the seed, so calls may come in any
 * order.
 */
#include "valuenoise.h"

#include <cmath>

CValueNoise::CValueNoise(std::uint32_t seed) : m_seed(seed) {}

double CValueNoise::Lattice(int x, int y) const
{
    std::uint32_t h = m_seed;
    // Unsigned arithmetic wraps, so negative coordinates hash predictably.
    h ^= static_cast<std::uint32_t>(x) * 0x27d4eb2dU;
    h = (h ^ (h >> 15)) * 0x85ebca6bU;
    h ^= static_cast<std::uint32_t>(y) * 0x165667b1U;
    h = (h ^ (h >> 13)) * 0xc2b2ae35U;
    h ^= h >> 16;
    return static_cast<double>(h >> 8) / 16777216.0;
}

double CValueNoise::Sample(double x, double y) const
{
    // Floor, not truncation, keeps the fractions in [0, 1) below zero: -0.25 gives cell -1 and
    // fraction 0.75.
    const double fx = std::floor(x);
    const double fy = std::floor(y);
    const int ix = static_cast<int>(fx);
    const int iy = static_cast<int>(fy);
    double tx = x - fx;
    double ty = y - fy;
    // Quintic fade: no visible lattice creases.
    tx = tx * tx * tx * (tx * (tx * 6 - 15) + 10);
    ty = ty * ty * ty * (ty * (ty * 6 - 15) + 10);
    const double a = Lattice(ix, iy);
    const double b = Lattice(ix + 1, iy);
    const double c = Lattice(ix, iy + 1);
    const double d = Lattice(ix + 1, iy + 1);
    const double top = a + (b - a) * tx;
    const double bottom = c + (d - c) * tx;
    return top + (bottom - top) * ty;
}

double CValueNoise::Fractal(double x, double y, int octaves) const
{
    double sum = 0.0;
    double weight = 1.0;
    double total = 0.0;
    for (int i = 0; i < octaves; ++i) {
        sum += weight * Sample(x, y);
        total += weight;
        weight *= 0.5;
        // The offsets stop the layers from sharing a lattice point at the origin.
        x = x * 2.0 + 17.3;
        y = y * 2.0 + 5.1;
    }
    // Three octaves divide by 1.75; `octaves` must be at least 1.
    return sum / total;
}

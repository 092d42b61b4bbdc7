#pragma once

#include <cstdint>
#include <random>
#include <vector>

// One mono sound being built: a buffer of samples in [-1, 1] at a fixed rate
// that simple voices (decaying sines, FM bells, filtered noise, crackle) are
// added into, then levelled and faded. Owns its buffer and a noise source
// with a fixed seed, so the same recipe always gives the same samples.
// Voices that run past the end of the buffer are cut there.
class CSynth {
public:
    static constexpr int Rate = 44100;

    // A sine that starts at `start` seconds, rises over `attack`, and decays
    // exponentially with time constant `decay`. With `toFreq` set, its pitch
    // slides from `freq` towards `toFreq` with time constant `glide`.
    struct Partial {
        double start = 0.0;
        double freq = 440.0;
        double amp = 1.0;
        double attack = 0.002;
        double decay = 0.1;
        double toFreq = 0.0;
        double glide = 0.05;
    };

    // Band-limited noise (a high-pass and a low-pass, two poles each) under
    // an attack / hold / exponential-decay envelope.
    struct Noise {
        double start = 0.0;
        double amp = 1.0;
        double attack = 0.001;
        double hold = 0.0;
        double decay = 0.02;
        double lowCut = 200.0;
        double highCut = 6000.0;
    };

    CSynth(double seconds, std::uint32_t seed);

    // Partials at or above 0.45 × Rate are left out rather than folded
    // back as stray low tones.
    void AddPartial(const Partial& partial);
    // A two-operator FM voice: the modulator at `ratio` × `freq` with an
    // index that fades with the note, giving a bright strike and a pure tail.
    void AddBell(double start, double freq, double ratio, double index, double amp, double decay);
    void AddNoise(const Noise& noise);
    // Random tiny pops between `from` and `to` seconds whose rate and level
    // die away towards `to`.
    void AddCrackle(double from, double to, double perSecond, double amp);

    // Scales the whole sound towards a loudness of `rms`, but never so far
    // that its largest magnitude passes `peakCap`: short clacks reach the
    // cap, longer sounds the loudness, so no sound jumps out.
    void Level(double rms, double peakCap);
    // Short linear ramps at both ends, so playback starts and stops without a click.
    void Fade(double inSeconds, double outSeconds);

    const std::vector<double>& Samples() const { return m_samples; }
    double Peak() const;
    double Rms() const;

private:
    double NextNoise();
    std::size_t Index(double seconds) const;

    std::vector<double> m_samples;
    std::mt19937 m_random;
};

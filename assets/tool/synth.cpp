/*
 * Mixes voices by adding them sample by sample into one buffer, so they overlap freely and may
 * pass 1 until Level scales the sum. Noise and crackle draw from one shared random engine, so
 * their order and length change the later random voices, while partials and bells draw nothing.
 * Level and Fade work on the whole buffer and therefore belong after the last voice.
 */
#include "synth.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double Pi = 3.14159265358979323846;

// Standard two-pole filter sections (direct form I).
struct Biquad {
    double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
    // The last two inputs and outputs. They carry over between Run calls, so each voice and each
    // filter stage needs its own Biquad.
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;

    static Biquad Make(bool highPass, double cutoff, double rate)
    {
        // The cutoff is held to 0.45 of the rate, 19845 Hz at 44100, which keeps the angle below
        // Pi, where the formulas hold.
        const double w = 2.0 * Pi * std::min(cutoff, rate * 0.45) / rate;
        const double alpha = std::sin(w) / (2.0 * 0.7071);
        const double c = std::cos(w);
        const double a0 = 1.0 + alpha;
        Biquad f;
        if (highPass) {
            f.b0 = (1.0 + c) / 2.0 / a0;
            f.b1 = -(1.0 + c) / a0;
        } else {
            f.b0 = (1.0 - c) / 2.0 / a0;
            f.b1 = (1.0 - c) / a0;
        }
        f.b2 = f.b0;
        f.a1 = -2.0 * c / a0;
        f.a2 = (1.0 - alpha) / a0;
        return f;
    }

    double Run(double x)
    {
        const double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
        // The older value moves first; the other order would lose it.
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        return y;
    }
};

} // namespace

CSynth::CSynth(double seconds, std::uint32_t seed)
    : m_samples(static_cast<std::size_t>(std::lround(seconds * Rate)), 0.0), m_random(seed)
{
}

// The top 24 bits, 0 to 16777215, divided by 2^23 and shifted down by 1, give a value in [-1, 1).
double CSynth::NextNoise()
{
    // Built from the raw engine output: the same on every standard library.
    return static_cast<double>(m_random() >> 8) / 8388608.0 - 1.0;
}

// Turns a time into a buffer position, rounded down. A time past the end gives the buffer size, so
// the voice loops do not run. A negative time gives 0, and the voice then enters partway through
// its envelope.
std::size_t CSynth::Index(double seconds) const
{
    return std::min(m_samples.size(), static_cast<std::size_t>(std::max(0.0, seconds) * Rate));
}

void CSynth::AddPartial(const Partial& partial)
{
    if (std::max(partial.freq, partial.toFreq) >= 0.45 * Rate)
        return;
    // The phase is summed step by step because the pitch may slide; computing it as frequency
    // times t would bend the glide wrongly.
    double phase = 0.0;
    for (std::size_t i = Index(partial.start); i < m_samples.size(); ++i) {
        const double t = static_cast<double>(i) / Rate - partial.start;
        const double env = std::min(1.0, t / partial.attack) * std::exp(-t / partial.decay);
        // The envelope is also near zero at the start of the attack, so only a quiet sample after
        // the attack ends the voice, about 11.5 decay constants in.
        if (t > partial.attack && env < 1e-5)
            break;
        double freq = partial.freq;
        // Sliding from 140 to 90 Hz with a glide of 0.064 s, the pitch is about 108 Hz after 0.064
        // s.
        if (partial.toFreq > 0.0)
            freq = partial.toFreq + (partial.freq - partial.toFreq) * std::exp(-t / partial.glide);
        phase += 2.0 * Pi * freq / Rate;
        m_samples[i] += partial.amp * env * std::sin(phase);
    }
}

void CSynth::AddBell(double start, double freq, double ratio, double index, double amp, double decay)
{
    for (std::size_t i = Index(start); i < m_samples.size(); ++i) {
        const double t = static_cast<double>(i) / Rate - start;
        const double env = std::min(1.0, t / 0.003) * std::exp(-t / decay);
        if (t > 0.003 && env < 1e-5)
            break;
        // The index fades 2.5 times as fast as the level: at t = decay it is down to 8 percent
        // while the level is still at 37.
        const double mod = index * std::exp(-t / (decay * 0.4)) * std::sin(2.0 * Pi * freq * ratio * t);
        m_samples[i] += amp * env * std::sin(2.0 * Pi * freq * t + mod);
    }
}

void CSynth::AddNoise(const Noise& noise)
{
    Biquad high = Biquad::Make(true, noise.lowCut, Rate);
    Biquad low = Biquad::Make(false, noise.highCut, Rate);
    Biquad low2 = Biquad::Make(false, noise.highCut, Rate);
    for (std::size_t i = Index(noise.start); i < m_samples.size(); ++i) {
        const double t = static_cast<double>(i) / Rate - noise.start;
        double env = std::min(1.0, t / noise.attack);
        // The min above holds the envelope at 1 through the hold; the decay is timed from the end
        // of the hold.
        if (t > noise.attack + noise.hold)
            env = std::exp(-(t - noise.attack - noise.hold) / noise.decay);
        if (t > noise.attack + noise.hold && env < 1e-5)
            break;
        const double x = low2.Run(low.Run(high.Run(NextNoise())));
        m_samples[i] += noise.amp * env * x;
    }
}

void CSynth::AddCrackle(double from, double to, double perSecond, double amp)
{
    // With `from` at or past `to` the loop is skipped, so the division by their difference never
    // meets zero.
    double t = from;
    while (t < to) {
        const double left = (to - t) / (to - from);
        // A uniform draw becomes an exponential gap: 0.5 at 70 pops per second gives about 0.01 s
        // at the start. The draw can be 0, hence the floor inside the logarithm.
        const double u = (NextNoise() + 1.0) / 2.0;
        // Gaps grow as the crackle dies away.
        t += -std::log(std::max(1e-6, u)) / (perSecond * (0.25 + 0.75 * left));
        if (t >= to)
            break;
        const double level = amp * left * (0.4 + 0.6 * (NextNoise() + 1.0) / 2.0);
        Noise pop;
        pop.start = t;
        pop.amp = level;
        pop.attack = 0.0003;
        pop.decay = 0.0015 + 0.002 * (NextNoise() + 1.0) / 2.0;
        pop.lowCut = 1500.0 + 2500.0 * (NextNoise() + 1.0) / 2.0;
        pop.highCut = 12000.0;
        AddNoise(pop);
    }
}

void CSynth::Level(double rms, double peakCap)
{
    const double peak = Peak();
    const double loudness = Rms();
    if (peak <= 0.0 || loudness <= 0.0)
        return;
    // With loudness 0.3, peak 1.4 and targets 0.12 and 0.7, the factors are 0.4 and 0.5, and the
    // smaller satisfies both limits.
    const double scale = std::min(rms / loudness, peakCap / peak);
    for (double& s : m_samples)
        s *= scale;
}

void CSynth::Fade(double inSeconds, double outSeconds)
{
    const std::size_t n = m_samples.size();
    // The extra 1 keeps the ramp from being empty, so the first and last samples become exactly 0.
    // In a buffer shorter than both ramps they overlap and multiply.
    const std::size_t in = std::min(n, static_cast<std::size_t>(inSeconds * Rate) + 1);
    const std::size_t out = std::min(n, static_cast<std::size_t>(outSeconds * Rate) + 1);
    for (std::size_t i = 0; i < in; ++i)
        m_samples[i] *= static_cast<double>(i) / static_cast<double>(in);
    for (std::size_t i = 0; i < out; ++i)
        m_samples[n - 1 - i] *= static_cast<double>(i) / static_cast<double>(out);
}

double CSynth::Peak() const
{
    double peak = 0.0;
    for (double s : m_samples)
        peak = std::max(peak, std::abs(s));
    return peak;
}

// Averages over the whole buffer, silent tail included, so a longer buffer around the same sound
// reads as quieter.
double CSynth::Rms() const
{
    if (m_samples.empty())
        return 0.0;
    double sum = 0.0;
    for (double s : m_samples)
        sum += s * s;
    return std::sqrt(sum / static_cast<double>(m_samples.size()));
}

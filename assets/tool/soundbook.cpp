#include "soundbook.h"

#include <cmath>

namespace {

// Two hardwood discs striking: the bending modes of a small wooden plate
// (inharmonic, the higher ones dying first) over a short bright knock.
void Clack(CSynth& s, double start, double freq, double amp, double decay)
{
    const double ratios[] = {1.0, 2.32, 4.25, 6.63};
    const double levels[] = {1.0, 0.55, 0.3, 0.15};
    for (int i = 0; i < 4; ++i) {
        CSynth::Partial p;
        p.start = start;
        p.freq = freq * ratios[i];
        p.amp = amp * levels[i];
        p.attack = 0.0008;
        p.decay = decay / (1.0 + 0.8 * i);
        s.AddPartial(p);
    }
    CSynth::Noise knock;
    knock.start = start;
    knock.amp = amp * 1.4;
    knock.attack = 0.0005;
    knock.decay = 0.004;
    knock.lowCut = freq * 0.8;
    knock.highCut = 9000.0;
    s.AddNoise(knock);
}

// A body thump under a strike: a low sine that drops in pitch.
void Thump(CSynth& s, double start, double freq, double toFreq, double amp, double decay)
{
    CSynth::Partial p;
    p.start = start;
    p.freq = freq;
    p.toFreq = toFreq;
    p.glide = decay * 0.8;
    p.amp = amp;
    p.attack = 0.003;
    p.decay = decay;
    s.AddPartial(p);
}

// A tuned bar struck softly: fundamental, a quick fourth partial for the
// mallet's knock, and a touch of FM for shimmer.
void Note(CSynth& s, double start, double freq, double amp, double decay)
{
    s.AddBell(start, freq, 2.0, 1.2, amp * 0.7, decay);
    CSynth::Partial p;
    p.start = start;
    p.freq = freq;
    p.amp = amp * 0.5;
    p.attack = 0.004;
    p.decay = decay * 1.2;
    s.AddPartial(p);
    p.freq = freq * 3.93;
    p.amp = amp * 0.18;
    p.decay = decay * 0.15;
    s.AddPartial(p);
}

CSynth Finish(CSynth s, double rms, double peakCap)
{
    s.Level(rms, peakCap);
    s.Fade(0.002, 0.03);
    return s;
}

} // namespace

std::vector<CSoundBook::Entry> CSoundBook::MakeAll() const
{
    return {
        {"king.wav", King()},       {"bishop.wav", Bishop()}, {"elephant.wav", Elephant()},
        {"horse.wav", Horse()},     {"car.wav", Car()},       {"canon.wav", Canon()},
        {"pawn.wav", Pawn()},       {"move.wav", Move()},     {"win.wav", Win()},
        {"fail.wav", Fail()},       {"click.wav", Click()},   {"fire.wav", Fire()},
        {"draw.wav", Draw()},
    };
}

CSynth CSoundBook::King() const
{
    // A firm clack, then a low gong that rings on: the general has struck.
    CSynth s(0.9, 101);
    Clack(s, 0.0, 1450.0, 0.8, 0.05);
    s.AddBell(0.012, 196.0, 1.41, 2.2, 0.45, 0.28);
    s.AddBell(0.012, 392.5, 1.41, 1.0, 0.18, 0.18);
    Thump(s, 0.0, 140.0, 90.0, 0.35, 0.08);
    return Finish(s, 0.12, 0.7);
}

CSynth CSoundBook::Bishop() const
{
    // Two light, high taps: the counsellor's quick step.
    CSynth s(0.35, 102);
    Clack(s, 0.0, 2300.0, 0.7, 0.035);
    Clack(s, 0.075, 2650.0, 0.55, 0.03);
    return Finish(s, 0.1, 0.7);
}

CSynth CSoundBook::Elephant() const
{
    // A heavy, dull strike with a deep body thud.
    CSynth s(0.55, 103);
    Clack(s, 0.0, 820.0, 0.8, 0.06);
    Thump(s, 0.0, 120.0, 55.0, 0.9, 0.12);
    CSynth::Noise rumble;
    rumble.amp = 0.5;
    rumble.attack = 0.004;
    rumble.decay = 0.06;
    rumble.lowCut = 60.0;
    rumble.highCut = 500.0;
    s.AddNoise(rumble);
    return Finish(s, 0.13, 0.7);
}

CSynth CSoundBook::Horse() const
{
    // Hooves: three hollow knocks, the last one landing hardest.
    CSynth s(0.45, 104);
    const double times[] = {0.0, 0.085, 0.2};
    const double pitches[] = {1250.0, 980.0, 1150.0};
    const double levels[] = {0.5, 0.55, 0.8};
    for (int i = 0; i < 3; ++i) {
        Clack(s, times[i], pitches[i], levels[i], 0.03);
        Thump(s, times[i], 420.0, 300.0, levels[i] * 0.5, 0.025);
    }
    return Finish(s, 0.11, 0.7);
}

CSynth CSoundBook::Car() const
{
    // The chariot: a hard clack over a rolling, fading rumble of wheels.
    CSynth s(0.6, 105);
    CSynth::Noise roll;
    roll.amp = 0.6;
    roll.attack = 0.04;
    roll.hold = 0.06;
    roll.decay = 0.12;
    roll.lowCut = 80.0;
    roll.highCut = 900.0;
    s.AddNoise(roll);
    for (int i = 0; i < 5; ++i)
        Thump(s, 0.02 + i * 0.045, 95.0, 80.0, 0.25 * std::exp(-i * 0.35), 0.03);
    Clack(s, 0.13, 1300.0, 0.9, 0.055);
    return Finish(s, 0.13, 0.7);
}

CSynth CSoundBook::Canon() const
{
    // A muffled boom: a falling low tone and a burst of dark noise.
    CSynth s(0.75, 106);
    Clack(s, 0.0, 1100.0, 0.45, 0.04);
    Thump(s, 0.0, 170.0, 42.0, 1.0, 0.18);
    CSynth::Noise blast;
    blast.amp = 1.2;
    blast.attack = 0.002;
    blast.decay = 0.09;
    blast.lowCut = 50.0;
    blast.highCut = 1400.0;
    s.AddNoise(blast);
    CSynth::Noise smoke;
    smoke.start = 0.02;
    smoke.amp = 0.25;
    smoke.attack = 0.02;
    smoke.decay = 0.2;
    smoke.lowCut = 300.0;
    smoke.highCut = 3000.0;
    s.AddNoise(smoke);
    return Finish(s, 0.14, 0.75);
}

CSynth CSoundBook::Pawn() const
{
    // A plain small tap: the humblest piece.
    CSynth s(0.25, 107);
    Clack(s, 0.0, 1900.0, 0.8, 0.035);
    return Finish(s, 0.09, 0.6);
}

CSynth CSoundBook::Move() const
{
    // Wood sliding over wood, then set down gently.
    CSynth s(0.32, 108);
    CSynth::Noise slide;
    slide.amp = 0.5;
    slide.attack = 0.06;
    slide.hold = 0.08;
    slide.decay = 0.035;
    slide.lowCut = 700.0;
    slide.highCut = 3200.0;
    s.AddNoise(slide);
    Clack(s, 0.17, 1050.0, 0.35, 0.03);
    Thump(s, 0.17, 260.0, 200.0, 0.2, 0.03);
    return Finish(s, 0.06, 0.45);
}

CSynth CSoundBook::Win() const
{
    // A bright rising arpeggio that lands on a ringing major chord.
    CSynth s(0.95, 109);
    const double c5 = 523.25;
    const double notes[] = {c5, c5 * 1.2599, c5 * 1.4983, c5 * 2.0};
    for (int i = 0; i < 4; ++i)
        Note(s, i * 0.11, notes[i], 0.5, i == 3 ? 0.35 : 0.16);
    Note(s, 0.33, notes[1] * 2.0, 0.2, 0.3);
    Note(s, 0.33, notes[2], 0.25, 0.3);
    return Finish(s, 0.09, 0.55);
}

CSynth CSoundBook::Fail() const
{
    // A soft falling minor line whose last note sags.
    CSynth s(0.95, 110);
    const double g4 = 392.0;
    const double notes[] = {g4, g4 / 1.2599, g4 / 1.4983}; // G, E flat, C
    for (int i = 0; i < 3; ++i) {
        CSynth::Partial p;
        p.start = i * 0.18;
        p.freq = notes[i];
        p.amp = 0.5;
        p.attack = 0.015;
        p.decay = i == 2 ? 0.3 : 0.14;
        if (i == 2) {
            p.toFreq = notes[i] / 1.0595;
            p.glide = 0.25;
        }
        s.AddPartial(p);
        p.freq *= 2.0;
        if (p.toFreq > 0.0)
            p.toFreq *= 2.0;
        p.amp = 0.12;
        s.AddPartial(p);
        p.freq *= 1.5;
        if (p.toFreq > 0.0)
            p.toFreq *= 1.5;
        p.amp = 0.05;
        s.AddPartial(p);
    }
    return Finish(s, 0.08, 0.5);
}

CSynth CSoundBook::Click() const
{
    // The flip: a crisp tick as the piece is lifted, a firmer one as it lands.
    CSynth s(0.12, 111);
    Clack(s, 0.0, 3200.0, 0.35, 0.008);
    Clack(s, 0.03, 2600.0, 0.7, 0.012);
    return Finish(s, 0.08, 0.55);
}

CSynth CSoundBook::Fire() const
{
    // The bang: a dark thump and a noise blast, then a crackling tail.
    CSynth s(0.95, 112);
    Thump(s, 0.0, 110.0, 40.0, 0.9, 0.09);
    CSynth::Noise blast;
    blast.amp = 1.3;
    blast.attack = 0.002;
    blast.decay = 0.06;
    blast.lowCut = 60.0;
    blast.highCut = 3500.0;
    s.AddNoise(blast);
    CSynth::Noise hiss;
    hiss.start = 0.01;
    hiss.amp = 0.12;
    hiss.attack = 0.05;
    hiss.decay = 0.25;
    hiss.lowCut = 2500.0;
    hiss.highCut = 9000.0;
    s.AddNoise(hiss);
    s.AddCrackle(0.12, 0.9, 70.0, 0.9);
    return Finish(s, 0.11, 0.7);
}

CSynth CSoundBook::Draw() const
{
    // Two calm notes a fifth apart, sounded again together: nobody won.
    CSynth s(0.9, 113);
    const double a4 = 440.0;
    Note(s, 0.0, a4, 0.4, 0.18);
    Note(s, 0.16, a4 * 1.4983, 0.4, 0.18);
    Note(s, 0.34, a4, 0.3, 0.3);
    Note(s, 0.34, a4 * 1.4983, 0.3, 0.3);
    return Finish(s, 0.08, 0.5);
}

// The jukebox's six tracks, played from notes: each has its tempo, chords and
// instruments, is laid out bar by bar and folded into a seamless loop of
// about a minute.
#include "music.h"

#include <algorithm>
#include <cmath>

namespace velloran::sound_bank {

namespace {

double midi(double n) { return 440.0 * std::pow(2.0, (n - 69.0) / 12.0); }

// ---- Voices ----

enum class Wave { SINE, TRIANGLE, SQUARE, PULSE, SAW };

// A plain oscillator; the square and saw are summed harmonics so they don't alias.
Buf osc(Wave w, double f, double secs, double duty = 0.5, double detune_cents = 0.0) {
    f *= std::pow(2.0, detune_cents / 1200.0);
    Buf b(frames_for(secs));
    double ph = 0.0, step = f / RATE;
    int top = f > 0 ? std::max(1, int(std::min(64.0, RATE * 0.45 / f))) : 1;
    for (auto& s : b) {
        double v = 0.0;
        switch (w) {
            case Wave::SINE: v = std::sin(2 * PI * ph); break;
            case Wave::TRIANGLE: v = 1.0 - 4.0 * std::fabs(ph - 0.5); break;
            case Wave::SQUARE:
                for (int h = 1; h <= std::min(top, 15); h += 2) v += std::sin(2 * PI * ph * h) / h;
                v *= 1.1;
                break;
            case Wave::PULSE:
                // A pulse of the given duty: the difference of two saws.
                for (int h = 1; h <= std::min(top, 15); ++h)
                    v += (std::sin(2 * PI * ph * h) - std::sin(2 * PI * (ph - duty) * h)) / h;
                v *= 0.55;
                break;
            case Wave::SAW:
                for (int h = 1; h <= std::min(top, 24); ++h) v += std::sin(2 * PI * ph * h) / h;
                v *= 0.6;
                break;
        }
        s = float(v);
        ph += step;
        if (ph >= 1.0) ph -= 1.0;
    }
    return b;
}

// An electric piano: a sine with a quick bright overtone and a short tine,
// trembling slowly.
Buf rhodes(double f, double secs) {
    Buf b(frames_for(secs));
    for (size_t i = 0; i < b.size(); ++i) {
        double t = double(i) / RATE;
        double v = std::sin(2 * PI * f * t) * std::exp(-t / 1.6) +
                   0.35 * std::sin(2 * PI * 2 * f * t) * std::exp(-t / 0.35) +
                   0.12 * std::sin(2 * PI * 7.1 * f * t) * std::exp(-t / 0.05);
        v *= 1.0 - 0.12 * (0.5 + 0.5 * std::sin(2 * PI * 4.5 * t));
        b[i] = float(v);
    }
    env_adsr(b, 0.004, 0.1, 1.0, std::min(0.25, secs * 0.4));
    return b;
}

// A piano-ish hammer tone: partials that die away, the higher ones sooner.
Buf piano(double f, double secs) {
    Buf b = bell(f, {{1.0, 1.0, 1.2}, {2.0, 0.45, 0.5}, {3.0, 0.2, 0.25}, {4.01, 0.08, 0.15}}, secs);
    env_adsr(b, 0.003, 0.05, 1.0, std::min(0.2, secs * 0.3));
    return b;
}

// A plucked string (Karplus-Strong), for the upright bass.
Buf pluck(Rng& rng, double f, double secs, double damp = 0.996) {
    size_t n = frames_for(secs);
    size_t period = std::max<size_t>(2, size_t(RATE / f));
    std::vector<double> line(period);
    for (auto& x : line) x = rng.randf_range(-1.0, 1.0);
    // Soften the first burst so it thumps rather than snaps.
    for (size_t i = 1; i < period; ++i) line[i] = 0.5 * (line[i] + line[i - 1]);
    Buf b(n);
    size_t at = 0;
    for (size_t i = 0; i < n; ++i) {
        size_t next = (at + 1) % period;
        double v = line[at];
        line[at] = damp * 0.5 * (line[at] + line[next]);
        at = next;
        b[i] = float(v);
    }
    lowpass(b, 900);
    env_adsr(b, 0.002, 0.05, 1.0, std::min(0.08, secs * 0.3));
    return b;
}

// A round bass note: sine with a little second harmonic.
Buf sub_bass(double f, double secs) {
    Buf b = osc(Wave::SINE, f, secs);
    Buf h = osc(Wave::SINE, 2 * f, secs);
    mix(b, h, 0.0, 0.25);
    env_adsr(b, 0.006, 0.2, 0.7, std::min(0.12, secs * 0.3));
    return b;
}

// A soft pad of three detuned saws, filtered dark.
Buf pad(double f, double secs, double cutoff) {
    Buf b = osc(Wave::SAW, f, secs, 0.5, -7);
    mix(b, osc(Wave::SAW, f, secs, 0.5, 6));
    mix(b, osc(Wave::SAW, f * 0.5, secs, 0.5, 0), 0.0, 0.4);
    lowpass(b, cutoff);
    lowpass(b, cutoff);
    env_adsr(b, std::min(0.6, secs * 0.3), 0.3, 0.8, std::min(0.7, secs * 0.3));
    return b;
}

// ---- Drums ----

Buf kick(double punch = 1.0) {
    Buf b = sine_glide(130 * punch, 42, 0.32);
    env_decay(b, 0.001, 0.12);
    return b;
}

Buf snare(Rng& rng, double decay = 0.08, double tone = 0.4) {
    Buf b = noise(rng, 0.25 + decay * 2);
    bandpass(b, 1900, 0.8);
    env_decay(b, 0.001, decay);
    Buf body = sine_glide(220, 160, 0.12);
    env_decay(body, 0.001, 0.04);
    mix(b, body, 0.0, tone);
    return b;
}

Buf hat(Rng& rng, double decay = 0.025) {
    Buf b = noise(rng, 0.12);
    highpass(b, 6000);
    highpass(b, 6000);
    env_decay(b, 0.0005, decay);
    return b;
}

Buf brush(Rng& rng) {
    Buf b = noise(rng, 0.28);
    bandpass(b, 3200, 0.7);
    env_points(b, {{0.0, 0.0}, {0.05, 1.0}, {0.28, 0.0}});
    return b;
}

Buf ride(Rng& rng) {
    Buf b = bell(3900, {{1.0, 0.5, 0.3}, {1.48, 0.4, 0.25}, {2.1, 0.3, 0.2}}, 0.6);
    Buf shimmer = noise(rng, 0.6);
    bandpass(shimmer, 7000, 1.5);
    env_decay(shimmer, 0.001, 0.15);
    mix(b, shimmer, 0.0, 0.6);
    return b;
}

// Chip noise: held random levels, like an old sound chip's noise channel.
Buf chip_noise(Rng& rng, double secs, int hold) {
    Buf b(frames_for(secs));
    float v = 0;
    for (size_t i = 0; i < b.size(); ++i) {
        if (i % size_t(hold) == 0) v = rng.randf() < 0.5 ? -1.0f : 1.0f;
        b[i] = v;
    }
    env_decay(b, 0.0005, secs * 0.3);
    return b;
}

// The crackle of a worn record: soft hiss and sparse clicks.
Buf crackle(Rng& rng, double secs) {
    Buf b = noise(rng, secs);
    bandpass(b, 3000, 0.5);
    scale(b, 0.08);
    int clicks = int(secs * 6);
    for (int i = 0; i < clicks; ++i) {
        Buf c = tick(rng, rng.randf_range(1500, 5000), 1.2, 0.01, 0.002);
        mix(b, c, rng.randf_range(0.0, secs - 0.02), rng.randf_range(0.2, 0.6));
    }
    return b;
}

// Adds a faded copy later, a few times: a simple echo.
void echo(Buf& b, double delay, double feedback, int repeats) {
    size_t d = frames_for(delay);
    Buf out = b;
    out.resize(b.size() + d * size_t(repeats), 0.0f);
    double g = feedback;
    for (int r = 1; r <= repeats; ++r, g *= feedback)
        for (size_t i = 0; i < b.size(); ++i) out[i + d * size_t(r)] += float(b[i] * g);
    b.swap(out);
}

// ---- Arranging ----

struct Song {
    double bpm;
    int bars;
    double swing;  // share of a beat where the off-beat eighth falls
    Buf out;

    Song(double bpm, int bars, double swing) : bpm(bpm), bars(bars), swing(swing) {}

    double beat() const { return 60.0 / bpm; }
    double bar() const { return 4 * beat(); }
    double loop() const { return bars * bar(); }
    // The time of a beat (fractional beats swing their eighths) in a bar.
    double at(int bar_no, double beats) const {
        double whole = std::floor(beats + 1e-9), part = beats - whole;
        double swung = part == 0.5 ? swing : part;
        return bar_no * bar() + (whole + swung) * beat();
    }
    void put(const Buf& b, double t, double gain) { mix(out, b, t, gain); }
};

// Folds everything past the loop's end over its start, so the last bar's
// ringing notes run into the first, and levels the whole.
Buf looped(Song& s, double peak) {
    size_t n = frames_for(s.loop());
    Buf& b = s.out;
    if (b.size() < n) b.resize(n, 0.0f);
    Buf out(b.begin(), b.begin() + long(n));
    for (size_t i = n; i < b.size(); ++i) out[(i - n) % n] += b[i];
    // A gentle saturation glues the parts and brings the quiet ones up, as
    // a mix bus would.
    normalize(out, 1.0);
    const double drive = 2.5;
    for (auto& v : out) v = float(std::tanh(drive * v) / std::tanh(drive));
    normalize(out, peak);
    return out;
}

struct Chord {
    int root;                // the bass note
    std::vector<int> notes;  // the voicing
};

const Chord& chord_of(const std::vector<Chord>& chords, int bar) { return chords[size_t(bar) % chords.size()]; }

// ---- The tracks ----

// Chill Lo-fi: lazy boom-bap under warm electric-piano sevenths, through a
// worn record.
Buf chill_lofi(Rng& rng) {
    Song s(80, 20, 0.6);
    std::vector<Chord> chords = {{41, {57, 60, 64, 67}}, {40, {55, 59, 62, 64}}, {38, {53, 57, 60, 64}},
                                 {36, {52, 55, 59, 62}}};
    for (int bar = 0; bar < s.bars; ++bar) {
        const Chord& c = chord_of(chords, bar);
        for (int n : c.notes) {
            s.put(rhodes(midi(n), s.beat() * 2.6), s.at(bar, 0), 0.16);
            s.put(rhodes(midi(n), s.beat() * 1.2), s.at(bar, 2.5), 0.09);
        }
        s.put(sub_bass(midi(c.root), s.beat() * 1.8), s.at(bar, 0), 0.55);
        s.put(sub_bass(midi(c.root + 7), s.beat() * 0.9), s.at(bar, 2.5), 0.4);
        for (double k : {0.0, 1.5, 2.75}) s.put(kick(0.9), s.at(bar, k), 0.7);
        for (double sn : {1.0, 3.0}) s.put(snare(rng, 0.07, 0.5), s.at(bar, sn), 0.35);
        for (int e = 0; e < 8; ++e) s.put(hat(rng), s.at(bar, e * 0.5), e % 2 ? 0.10 : 0.16);
        // A little melody on every other bar.
        if (bar % 2 == 1) {
            int top = c.notes.back() + 12;
            s.put(rhodes(midi(top), s.beat() * 0.9), s.at(bar, 1.5), 0.08);
            s.put(rhodes(midi(top - 3), s.beat() * 1.4), s.at(bar, 2.0), 0.07);
        }
    }
    lowpass(s.out, 3200);
    s.put(crackle(rng, s.loop()), 0.0, 0.5);
    return looped(s, 0.8);
}

// Coffee House: brushed, swinging café jazz with walking bass, ride cymbal
// and piano comping a ii-V-I.
Buf coffee_house(Rng& rng) {
    Song s(120, 30, 0.66);
    std::vector<Chord> chords = {{36, {58, 63, 67, 70}}, {41, {57, 63, 67, 69}}, {34, {57, 62, 65, 69}},
                                 {43, {58, 62, 65, 70}}};
    // Walking lines: root, chord tones and a step into the next root.
    std::vector<std::vector<int>> walks = {{0, 3, 7, 4}, {0, 4, 7, 6}, {0, 4, 7, 9}, {0, 3, 7, -1}};
    for (int bar = 0; bar < s.bars; ++bar) {
        const Chord& c = chord_of(chords, bar);
        const auto& walk = walks[size_t(bar) % walks.size()];
        for (int b = 0; b < 4; ++b) s.put(pluck(rng, midi(c.root + walk[size_t(b)]), s.beat() * 0.95), s.at(bar, b), 0.5);
        // Charleston comping: the and of two and the fourth beat.
        for (double hit : {1.5, 3.0})
            for (int n : c.notes) s.put(piano(midi(n), s.beat() * 0.8), s.at(bar, hit), 0.09);
        for (double r : {0.0, 1.0, 1.5, 2.0, 3.0, 3.5}) s.put(ride(rng), s.at(bar, r), r == 1.5 || r == 3.5 ? 0.05 : 0.08);
        for (double br : {1.0, 3.0}) s.put(brush(rng), s.at(bar, br), 0.12);
        if (bar % 4 == 3) s.put(kick(0.8), s.at(bar, 3.5), 0.25);
        // A short piano phrase now and then.
        if (bar % 4 == 1) {
            std::vector<int> phrase = {c.notes[3] + 12, c.notes[2] + 12, c.notes[1] + 12, c.notes[3] + 10};
            for (size_t i = 0; i < phrase.size(); ++i)
                s.put(piano(midi(phrase[i]), s.beat() * 0.6), s.at(bar, 2 + 0.5 * double(i)), 0.1);
        }
    }
    lowpass(s.out, 5000);
    return looped(s, 0.8);
}

// Happy Lofi Day: a bright major loop on electric piano, a whistled tune and
// a shaker over easy drums.
Buf happy_lofi_day(Rng& rng) {
    Song s(90, 22, 0.58);
    std::vector<Chord> chords = {{36, {55, 60, 64, 62}}, {45, {57, 60, 64, 59}}, {41, {57, 60, 65, 67}},
                                 {43, {55, 59, 62, 69}}};
    std::vector<int> tune = {76, 79, 81, 79, 76, 74, 72, 74, 76, 72, 69, 72, 74, 76, 79, 74};
    for (int bar = 0; bar < s.bars; ++bar) {
        const Chord& c = chord_of(chords, bar);
        for (int n : c.notes) {
            s.put(rhodes(midi(n), s.beat() * 1.4), s.at(bar, 0), 0.14);
            s.put(rhodes(midi(n), s.beat() * 1.4), s.at(bar, 2), 0.11);
            // A push on the and of four leads into the next bar.
            s.put(rhodes(midi(n), s.beat() * 0.8), s.at(bar, 3.5), 0.08);
        }
        s.put(sub_bass(midi(c.root), s.beat() * 1.5), s.at(bar, 0), 0.5);
        s.put(sub_bass(midi(c.root + 12), s.beat() * 0.4), s.at(bar, 1.5), 0.3);
        s.put(sub_bass(midi(c.root), s.beat() * 1.0), s.at(bar, 2.0), 0.45);
        for (double k : {0.0, 2.0, 2.5}) s.put(kick(), s.at(bar, k), 0.6);
        for (double sn : {1.0, 3.0}) s.put(snare(rng, 0.06, 0.3), s.at(bar, sn), 0.3);
        for (int e = 0; e < 16; ++e) s.put(hat(rng, 0.015), bar * s.bar() + e * s.beat() / 4, e % 4 == 2 ? 0.1 : 0.05);
        // The tune: four notes a bar with a gentle vibrato.
        if (bar >= 2 && bar < s.bars - 2)
            for (int q = 0; q < 4; ++q) {
                int n = tune[size_t((bar * 4 + q) % int(tune.size()))];
                Buf lead = osc(Wave::SINE, midi(n), s.beat() * 0.85);
                Buf air = osc(Wave::TRIANGLE, midi(n), s.beat() * 0.85);
                mix(lead, air, 0.0, 0.3);
                env_adsr(lead, 0.03, 0.1, 0.7, 0.12);
                s.put(lead, s.at(bar, q), 0.09);
            }
    }
    lowpass(s.out, 4200);
    s.put(crackle(rng, s.loop()), 0.0, 0.3);
    return looped(s, 0.8);
}

// Bossa Nova: a sound chip plays bossa: pulse-wave chords on the clave's
// beat, a square bass on root and fifth, noise for the shaker.
Buf bossa_nova(Rng& rng) {
    Song s(132, 33, 0.5);
    std::vector<Chord> chords = {{45, {60, 64, 67, 71}}, {38, {60, 62, 66, 69}}, {43, {59, 62, 66, 71}},
                                 {36, {59, 64, 67, 71}}, {42, {57, 60, 64, 66}}, {35, {57, 59, 63, 66}},
                                 {40, {59, 62, 66, 67}}, {40, {59, 62, 66, 67}}};
    for (int bar = 0; bar < s.bars; ++bar) {
        const Chord& c = chord_of(chords, bar);
        // The bossa bass: root on one, fifth on the and of two, root on three, fifth on four's and.
        struct Hit {
            double beat;
            int step;
        };
        for (Hit h : {Hit{0, 0}, Hit{1.5, 7}, Hit{2, 0}, Hit{3.5, 7}}) {
            Buf b = osc(Wave::SQUARE, midi(c.root + h.step), s.beat() * 0.45);
            env_adsr(b, 0.003, 0.05, 0.8, 0.04);
            s.put(b, s.at(bar, h.beat), 0.22);
        }
        // Chords on the clave of three then two, in alternate bars.
        std::vector<double> clave = bar % 2 == 0 ? std::vector<double>{0, 1.5, 3} : std::vector<double>{1, 2};
        for (double t : clave)
            for (int n : c.notes) {
                Buf b = osc(Wave::PULSE, midi(n), s.beat() * 0.4, 0.25);
                env_adsr(b, 0.002, 0.06, 0.5, 0.05);
                s.put(b, s.at(bar, t), 0.06);
            }
        for (int e = 0; e < 8; ++e) s.put(chip_noise(rng, 0.05, 2), s.at(bar, e * 0.5), e % 2 ? 0.05 : 0.09);
        for (double k : {0.0, 2.0}) {
            Buf b = sine_glide(160, 50, 0.15);
            env_decay(b, 0.001, 0.05);
            s.put(b, s.at(bar, k), 0.4);
        }
        // A chip melody over the second half of every four bars.
        if (bar % 4 >= 2) {
            std::vector<int> line = {c.notes[3] + 12, c.notes[2] + 12, c.notes[3] + 12, c.notes[1] + 12};
            for (size_t i = 0; i < line.size(); ++i) {
                Buf b = osc(Wave::PULSE, midi(line[i]), s.beat() * 0.7, 0.5);
                env_adsr(b, 0.005, 0.1, 0.6, 0.08);
                s.put(b, s.at(bar, double(i)), 0.07);
            }
        }
    }
    lowpass(s.out, 6000);
    return looped(s, 0.78);
}

// Iced Village: a slow, wintry chip tune: triangle bass, thin pulse
// arpeggios with an echo, a bell-like tune and sparkles of snow.
Buf iced_village(Rng& rng) {
    Song s(84, 21, 0.5);
    std::vector<Chord> chords = {{40, {64, 67, 71, 74}}, {36, {64, 67, 72, 76}}, {43, {62, 67, 71, 74}},
                                 {38, {62, 66, 69, 74}}};
    std::vector<int> tune = {83, 81, 79, 76, 79, 81, 83, 86, 84, 83, 79, 76, 78, 79, 81, 78};
    Buf arps;
    for (int bar = 0; bar < s.bars; ++bar) {
        const Chord& c = chord_of(chords, bar);
        Buf bass = osc(Wave::TRIANGLE, midi(c.root), s.bar() * 0.95);
        env_adsr(bass, 0.01, 0.4, 0.7, 0.3);
        s.put(bass, s.at(bar, 0), 0.32);
        for (int x = 0; x < 8; ++x) {
            int n = c.notes[size_t(x % 4)] + (x >= 4 ? 12 : 0);
            Buf b = osc(Wave::PULSE, midi(n), s.beat() * 0.4, 0.125);
            env_adsr(b, 0.002, 0.06, 0.4, 0.06);
            mix(arps, b, bar * s.bar() + x * s.beat() / 2, 0.05);
        }
        // A soft chip beat: a thump on every beat, heavier on one and three,
        // and a brush of noise on two and four.
        for (int k = 0; k < 4; ++k) {
            Buf thump = sine_glide(110, 45, 0.2);
            env_decay(thump, 0.001, 0.07);
            s.put(thump, s.at(bar, k), k % 2 ? 0.3 : 0.5);
        }
        for (double q : {1.0, 3.0}) s.put(chip_noise(rng, 0.12, 3), s.at(bar, q), 0.09);
        if (bar >= 1) {
            for (int h = 0; h < 2; ++h) {
                int n = tune[size_t((bar * 2 + h) % int(tune.size()))];
                Buf bell_tone = bell(midi(n), {{1.0, 1.0, 0.9}, {2.0, 0.3, 0.4}, {3.0, 0.1, 0.2}}, s.beat() * 2);
                s.put(bell_tone, s.at(bar, 2.0 * h), 0.12);
            }
        }
        // Snow: a few high sparkles.
        for (int k = 0; k < 3; ++k) {
            Buf flake = bell(rng.randf_range(2500, 4200), {{1.0, 1.0, 0.12}}, 0.3);
            s.put(flake, bar * s.bar() + rng.randf_range(0.0, s.bar()), 0.03);
        }
    }
    echo(arps, s.beat() * 0.5, 0.35, 2);
    s.put(arps, 0.0, 1.0);
    lowpass(s.out, 5500);
    return looped(s, 0.78);
}

// Synthwave: calm, warm synthesizers: slow pads, a pulsing saw bass, an
// echoing arpeggio and a big soft snare.
Buf synthwave(Rng& rng) {
    Song s(100, 25, 0.5);
    std::vector<Chord> chords = {{33, {57, 60, 64, 69}}, {29, {57, 60, 65, 69}}, {36, {55, 60, 64, 67}},
                                 {31, {55, 59, 62, 67}}};
    Buf arps;
    for (int bar = 0; bar < s.bars; ++bar) {
        const Chord& c = chord_of(chords, bar);
        for (int n : c.notes) s.put(pad(midi(n), s.bar() * 1.05, 1300), s.at(bar, 0), 0.07);
        for (int e = 0; e < 8; ++e) {
            Buf b = osc(Wave::SAW, midi(c.root + 12), s.beat() * 0.42);
            lowpass(b, 700);
            env_adsr(b, 0.004, 0.08, 0.6, 0.05);
            s.put(b, s.at(bar, e * 0.5), 0.2);
        }
        for (int x = 0; x < 16; ++x) {
            int n = c.notes[size_t((x * 3) % 4)] + 12;
            Buf b = osc(Wave::SQUARE, midi(n), s.beat() * 0.2);
            lowpass(b, 2400);
            env_adsr(b, 0.002, 0.05, 0.4, 0.05);
            mix(arps, b, bar * s.bar() + x * s.beat() / 4, 0.045);
        }
        for (int k = 0; k < 4; ++k) s.put(kick(0.85), s.at(bar, k), 0.45);
        for (double sn : {1.0, 3.0}) s.put(snare(rng, 0.22, 0.3), s.at(bar, sn), 0.25);
        for (int e = 0; e < 8; ++e) s.put(hat(rng, 0.02), s.at(bar, e * 0.5 + 0.0), e % 2 ? 0.08 : 0.04);
    }
    echo(arps, s.beat() * 0.75, 0.45, 3);
    s.put(arps, 0.0, 1.0);
    lowpass(s.out, 5000);
    return looped(s, 0.8);
}

}  // namespace

std::vector<SoundDef> music_tracks() {
    // Music wants a little more of the encoder than the short effects.
    const double QUALITY = 0.3;
    return {
        {"music", "chill_lofi.ogg", 601, true, chill_lofi, QUALITY},
        {"music", "coffee_house.ogg", 602, true, coffee_house, QUALITY},
        {"music", "happy_lofi_day.ogg", 603, true, happy_lofi_day, QUALITY},
        {"music", "bossa_nova.ogg", 604, true, bossa_nova, QUALITY},
        {"music", "iced_village.ogg", 605, true, iced_village, QUALITY},
        {"music", "synthwave.ogg", 606, true, synthwave, QUALITY},
    };
}

}  // namespace velloran::sound_bank

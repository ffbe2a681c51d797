// The jukebox's six tracks, played from notes: each has its tempo, chords and
// instruments, is laid out bar by bar and folded into a seamless loop of
// about a minute.
#include "music.h"

#include <algorithm>
#include <cmath>
#include <tuple>

namespace velloran::sound_bank {

namespace {

double midi(double n) { return 440.0 * std::pow(2.0, (n - 69.0) / 12.0); }

// ---- Voices ----

enum class Wave { SINE, TRIANGLE, SQUARE, PULSE, SAW };

// The step a band-limited edge takes off a naive wave near its jump.
double blep(double t, double dt) {
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0;
    }
    if (t > 1.0 - dt) {
        t = (t - 1.0) / dt;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}

// A plain oscillator, its edges smoothed so they don't alias. A vibrato of
// some cents at some rate sets in after a delay, as a player's would.
struct Vibrato {
    double cents = 0, rate = 5.5, delay = 0.15;
};
Buf osc(Wave w, double f, double secs, double duty = 0.5, double detune_cents = 0.0, Vibrato vib = {}) {
    f *= std::pow(2.0, detune_cents / 1200.0);
    Buf b(frames_for(secs));
    double ph = 0.0;
    for (size_t i = 0; i < b.size(); ++i) {
        double t = double(i) / RATE;
        double depth = vib.cents * std::clamp((t - vib.delay) / 0.2, 0.0, 1.0);
        double dt = f * std::pow(2.0, depth * std::sin(2 * PI * vib.rate * t) / 1200.0) / RATE;
        double v = 0.0;
        switch (w) {
            case Wave::SINE: v = std::sin(2 * PI * ph); break;
            case Wave::TRIANGLE: v = 1.0 - 4.0 * std::fabs(ph - 0.5); break;
            case Wave::SQUARE:
            case Wave::PULSE: {
                double d = w == Wave::SQUARE ? 0.5 : duty;
                v = ph < d ? 1.0 : -1.0;
                v += blep(ph, dt);
                double q = ph - d + (ph < d ? 1.0 : 0.0);
                v -= blep(q, dt);
                v = (v - (2 * d - 1)) * 0.7;  // centred, so narrow pulses don't shift
                break;
            }
            case Wave::SAW: v = 0.6 * (2.0 * ph - 1.0 - blep(ph, dt)); break;
        }
        b[i] = float(v);
        ph += dt;
        if (ph >= 1.0) ph -= 1.0;
    }
    return b;
}

// Two-pole filters with a fixed frequency (RBJ), for shaping drums and mixes.
void biquad_pass(Buf& b, double f, double q, bool high) {
    double w = 2.0 * PI * std::min(f, RATE * 0.45) / RATE, alpha = std::sin(w) / (2.0 * q), c = std::cos(w);
    double a0 = 1.0 + alpha;
    double b0 = (high ? (1.0 + c) : (1.0 - c)) / 2.0 / a0, b1 = (high ? -(1.0 + c) : (1.0 - c)) / a0, b2 = b0;
    double a1 = -2.0 * c / a0, a2 = (1.0 - alpha) / a0;
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    for (auto& s : b) {
        double x = s, y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
        x2 = x1, x1 = x, y2 = y1, y1 = y;
        s = float(y);
    }
}
void high2(Buf& b, double f, double q = 0.707) { biquad_pass(b, f, q, true); }
void low2(Buf& b, double f, double q = 0.707) { biquad_pass(b, f, q, false); }

// An electric piano: two tines a hair apart, a quick bright overtone and the
// bark of the hammer, trembling slowly.
Buf rhodes(double f, double secs) {
    Buf b(frames_for(secs));
    const double spread = std::pow(2.0, 3.0 / 1200.0);
    for (size_t i = 0; i < b.size(); ++i) {
        double t = double(i) / RATE;
        double tone = 0.5 * (std::sin(2 * PI * f * t) + std::sin(2 * PI * f * spread * t + 0.7));
        double v = tone * std::exp(-t / 1.4) + 0.4 * std::sin(2 * PI * 2 * f * t) * std::exp(-t / 0.3) +
                   0.18 * std::sin(2 * PI * 3 * f * t) * std::exp(-t / 0.12) +
                   0.12 * std::sin(2 * PI * 7.1 * f * t) * std::exp(-t / 0.04);
        v = std::tanh(1.6 * v) / 1.2;  // the pickup's growl
        v *= 1.0 - 0.15 * (0.5 + 0.5 * std::sin(2 * PI * 4.5 * t));
        b[i] = float(v);
    }
    env_adsr(b, 0.003, 0.1, 1.0, std::min(0.25, secs * 0.4));
    return b;
}

// A piano note: two strings a little out of tune with each other, whose
// partials sit a little sharp, the higher ones dying sooner, and the felt's thud.
Buf piano(Rng& rng, double f, double secs) {
    Buf b(frames_for(secs));
    const double stiff = 0.0004;
    for (int h = 1; h <= 8; ++h) {
        double fh = f * h * std::sqrt(1.0 + stiff * h * h);
        if (fh > RATE * 0.45) break;
        double level = 1.0 / (h * 0.9 + 0.1 * h * h), decay = 1.3 / (0.6 + 0.4 * h);
        for (int string = 0; string < 2; ++string) {
            double fs = fh * (string ? 1.0009 : 0.9991), ph = rng.randf_range(0.0, 2 * PI);
            for (size_t i = 0; i < b.size(); ++i) {
                double t = double(i) / RATE;
                b[i] += float(0.5 * level * std::sin(2 * PI * fs * t + ph) * std::exp(-t / decay));
            }
        }
    }
    Buf thud = noise(rng, 0.03);
    low2(thud, 1200);
    env_decay(thud, 0.0005, 0.006);
    mix(b, thud, 0.0, 0.3);
    env_adsr(b, 0.002, 0.05, 1.0, std::min(0.2, secs * 0.3));
    return b;
}

// A plucked string (Karplus-Strong), for the upright bass.
Buf pluck(Rng& rng, double f, double secs, double damp = 0.995) {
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
    low2(b, 1400);
    env_adsr(b, 0.002, 0.05, 1.0, std::min(0.08, secs * 0.3));
    return b;
}

// A round bass note with enough overtones to be heard on small speakers: a
// sine under a filtered saw.
Buf bass(double f, double secs, double bite = 900) {
    Buf b = osc(Wave::SINE, f, secs);
    Buf edge = osc(Wave::SAW, f, secs, 0.5, 4);
    low2(edge, bite);
    mix(b, edge, 0.0, 0.9);
    env_adsr(b, 0.006, 0.2, 0.7, std::min(0.12, secs * 0.3));
    return b;
}

// A soft pad of three detuned saws, filtered dark, breathing slowly.
Buf pad(double f, double secs, double cutoff) {
    Buf b = osc(Wave::SAW, f, secs, 0.5, -9, {9, 0.3, 0});
    mix(b, osc(Wave::SAW, f, secs, 0.5, 8, {9, 0.37, 0}));
    mix(b, osc(Wave::SAW, f * 0.5, secs, 0.5, 0), 0.0, 0.4);
    low2(b, cutoff);
    low2(b, cutoff * 1.5);
    env_adsr(b, std::min(0.6, secs * 0.3), 0.3, 0.8, std::min(0.7, secs * 0.3));
    return b;
}

// ---- Drums, all cymbals and hats from filtered noise ----

Buf kick(Rng& rng, double punch = 1.0) {
    Buf b = sine_glide(150 * punch, 48, 0.32);
    env_decay(b, 0.001, 0.11);
    Buf click = noise(rng, 0.012);
    high2(click, 1500);
    env_decay(click, 0.0003, 0.003);
    mix(b, click, 0.0, 0.35);
    return b;
}

Buf snare(Rng& rng, double decay = 0.08, double tone = 0.4) {
    Buf b = noise(rng, 0.25 + decay * 2);
    Buf crisp = b;
    bandpass(b, 1900, 0.8);
    high2(crisp, 5000);
    mix(b, crisp, 0.0, 0.5);
    env_decay(b, 0.001, decay);
    Buf body = sine_glide(220, 160, 0.12);
    env_decay(body, 0.001, 0.04);
    mix(b, body, 0.0, tone);
    return b;
}

Buf hat(Rng& rng, double decay = 0.03) {
    Buf b = noise(rng, 0.02 + decay * 5);
    high2(b, 7000);
    high2(b, 7000);
    env_decay(b, 0.0005, decay);
    return b;
}

Buf shaker(Rng& rng, double secs = 0.09) {
    Buf b = noise(rng, secs);
    high2(b, 4500);
    bandpass(b, 8000, 0.9);
    env_points(b, {{0.0, 0.0}, {secs * 0.3, 1.0}, {secs, 0.0}});
    return b;
}

Buf brush(Rng& rng, double secs = 0.3) {
    Buf b = noise(rng, secs);
    bandpass(b, 3000, 0.6, 5000);
    env_points(b, {{0.0, 0.0}, {0.05, 1.0}, {secs, 0.0}});
    return b;
}

// A ride: noise rung through a few metal bands, a hiss of a ping on top.
Buf ride(Rng& rng) {
    const double secs = 0.9;
    Buf white = noise(rng, secs), b(white.size(), 0.0f);
    for (double band : {3300.0, 5200.0, 7100.0, 9400.0}) {
        Buf part = white;
        bandpass(part, band, 3.0);
        mix(b, part, 0.0, 1.0);
    }
    env_decay(b, 0.001, 0.35);
    Buf ping = noise(rng, 0.05);
    high2(ping, 6000);
    env_decay(ping, 0.0005, 0.012);
    mix(b, ping, 0.0, 0.6);
    return b;
}

// Chip noise: held random levels, like an old sound chip's noise channel.
Buf chip_noise(Rng& rng, double secs, int hold, double decay_share = 0.3) {
    Buf b(frames_for(secs));
    float v = 0;
    for (size_t i = 0; i < b.size(); ++i) {
        if (i % size_t(hold) == 0) v = rng.randf() < 0.5 ? -1.0f : 1.0f;
        b[i] = v;
    }
    high2(b, 2500);
    env_decay(b, 0.0005, secs * decay_share);
    return b;
}

// The crackle of a worn record: soft hiss and sparse clicks, all along.
Buf crackle(Rng& rng, double secs) {
    Buf b = noise(rng, secs);
    bandpass(b, 3000, 0.5);
    scale(b, 0.08);
    int clicks = int(secs * 8);
    for (int i = 0; i < clicks; ++i) {
        Buf c = tick(rng, rng.randf_range(1500, 7000), 1.2, 0.01, 0.002);
        mix(b, c, rng.randf_range(0.0, secs - 0.02), rng.randf_range(0.2, 0.6));
    }
    return b;
}

// The hum of a room: low murmur and air, so a pause never falls silent.
Buf room(Rng& rng, double secs) {
    Buf b = brown(rng, secs);
    low2(b, 700);
    Buf air = noise(rng, secs);
    low2(air, 6000);
    mix(b, air, 0.0, 0.15);
    return b;
}

// A music-box chime: a few partials that die away, wavering as a worn
// mechanism plays them.
Buf chime(double f, double secs) {
    Buf b(frames_for(secs));
    for (auto [ratio, level, decay] : {std::tuple{1.0, 1.0, 0.9}, {2.0, 0.3, 0.4}, {3.0, 0.12, 0.2}}) {
        Buf part = osc(Wave::SINE, f * ratio, secs, 0.5, 0, {22, 4.8, 0.0});
        for (size_t i = 0; i < part.size(); ++i) b[i] += float(level * part[i] * std::exp(-double(i) / RATE / decay));
    }
    size_t n = b.size(), fade = n / 4;
    for (size_t i = 0; i < fade; ++i) b[n - 1 - i] *= float(0.5 - 0.5 * std::cos(PI * double(i) / fade));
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

// ---- Mastering ----

// Integrated loudness (LUFS) as a loudness meter reads it: K-weighted, in
// 400 ms blocks every 100 ms, gated at -70 and then 10 under the rest.
double loudness(const Buf& x) {
    struct Stage {
        double b0, b1, b2, a1, a2, z1 = 0, z2 = 0;
        double run(double v) {
            double y = b0 * v + z1;
            z1 = b1 * v - a1 * y + z2;
            z2 = b2 * v - a2 * y;
            return y;
        }
    };
    double K = std::tan(PI * 1681.97 / RATE), Q = 0.70718, Vh = std::pow(10.0, 4.0 / 20), Vb = std::pow(Vh, 0.4997);
    double a0 = 1 + K / Q + K * K;
    Stage shelf{(Vh + Vb * K / Q + K * K) / a0, 2 * (K * K - Vh) / a0, (Vh - Vb * K / Q + K * K) / a0,
                2 * (K * K - 1) / a0, (1 - K / Q + K * K) / a0};
    K = std::tan(PI * 38.135 / RATE), Q = 0.50033, a0 = 1 + K / Q + K * K;
    Stage rumble{1, -2, 1, 2 * (K * K - 1) / a0, (1 - K / Q + K * K) / a0};
    std::vector<double> squared(x.size());
    for (size_t i = 0; i < x.size(); ++i) {
        double y = rumble.run(shelf.run(x[i]));
        squared[i] = y * y;
    }
    size_t block = frames_for(0.4), hop = frames_for(0.1);
    std::vector<double> blocks;
    double sum = 0;
    for (size_t i = 0; i < block && i < squared.size(); ++i) sum += squared[i];
    for (size_t at = 0; at + block <= squared.size(); at += hop) {
        blocks.push_back(sum / double(block));
        for (size_t i = at; i < at + hop && i + block < squared.size(); ++i) sum += squared[i + block] - squared[i];
    }
    auto lufs = [](double p) { return -0.691 + 10 * std::log10(std::max(p, 1e-20)); };
    auto gated = [&](double gate) {
        double total = 0;
        int n = 0;
        for (double p : blocks)
            if (lufs(p) > gate) total += p, ++n;
        return n ? total / n : 0.0;
    };
    return lufs(gated(std::max(-70.0, lufs(gated(-70.0)) - 10.0)));
}

// A look-ahead limiter over a loop: the gain dips smoothly just before any
// sample that would pass the ceiling and recovers over a tenth of a second,
// reading round the loop's end so the seam is treated like any other place.
void limit(Buf& b, double ceiling) {
    const long n = long(b.size()), reach = long(frames_for(0.002));
    std::vector<double> need(b.size()), low(b.size()), gain(b.size());
    for (long i = 0; i < n; ++i) need[size_t(i)] = std::min(1.0, ceiling / std::max(1e-9, double(std::fabs(b[size_t(i)]))));
    auto wrap = [n](long i) { return size_t(((i % n) + n) % n); };
    // The least need within reach on either side (a sliding minimum).
    std::vector<long> window;
    size_t head = 0;
    for (long i = -reach; i < n + reach; ++i) {
        while (window.size() > head && need[wrap(window.back())] >= need[wrap(i)]) window.pop_back();
        window.push_back(i);
        if (window[head] < i - 2 * reach) ++head;
        long centre = i - reach;
        if (centre >= 0 && centre < n) low[size_t(centre)] = need[wrap(window[head])];
    }
    // Smoothed by a moving mean no wider than the minimum's reach, so it never rises above a need.
    double sum = 0;
    for (long k = -reach; k <= reach; ++k) sum += low[wrap(k)];
    for (long i = 0; i < n; ++i) {
        gain[size_t(i)] = sum / double(2 * reach + 1);
        sum += low[wrap(i + reach + 1)] - low[wrap(i - reach)];
    }
    // Slow recovery: twice round so the start hears the end.
    const double release = 1.0 - std::exp(-1.0 / (0.1 * RATE));
    double g = 1.0;
    for (int round = 0; round < 2; ++round)
        for (long i = 0; i < n; ++i) {
            g = std::min(gain[size_t(i)], g + (1.0 - g) * release);
            if (round == 1) b[size_t(i)] = float(b[size_t(i)] * g);
        }
}

// Tape that runs a little unevenly: the loop read back with a slowly
// wavering delay whose waves fit the loop a whole number of times.
void wow(Buf& b, double cents) {
    const size_t n = b.size();
    const double secs = double(n) / RATE;
    // A pitch swing of so many cents at a frequency f is a delay swing of this depth.
    auto depth = [&](double f) { return (std::pow(2.0, cents / 1200.0) - 1.0) / (2 * PI * f) * RATE; };
    const double slow = std::round(0.45 * secs) / secs, quick = std::round(5.5 * secs) / secs;
    const double d1 = depth(slow), d2 = 0.15 * depth(quick), base = d1 + d2 + 2;
    Buf out(n);
    for (size_t i = 0; i < n; ++i) {
        double t = double(i) / RATE;
        double at = double(i) - base - d1 * std::sin(2 * PI * slow * t) - d2 * std::sin(2 * PI * quick * t + 1.0);
        double whole = std::floor(at), u = at - whole;
        auto s = [&](double k) { return b[size_t(std::fmod(std::fmod(whole + k, double(n)) + double(n), double(n)))]; };
        // Cubic (Catmull-Rom) between the four samples around the point.
        double p0 = s(-1), p1 = s(0), p2 = s(1), p3 = s(2);
        out[i] = float(p1 + 0.5 * u * (p2 - p0 + u * (2 * p0 - 5 * p1 + 4 * p2 - p3 + u * (3 * (p1 - p2) + p3 - p0))));
    }
    b.swap(out);
}

// Folds everything past the loop's end over its start, so the last bar's
// ringing notes run into the first; then masters the loop: a gentle
// saturation glues the parts, and the whole is brought to the loudness every
// track shares with its peaks held under the ceiling.
constexpr double LOUDNESS = -16.0;   // LUFS
constexpr double CEILING = 0.74;     // about -2.6 dBFS, room for the encoder
Buf looped(Song& s, double wow_cents = 0.0) {
    size_t n = frames_for(s.loop());
    Buf& b = s.out;
    if (b.size() < n) b.resize(n, 0.0f);
    Buf out(b.begin(), b.begin() + long(n));
    for (size_t i = n; i < b.size(); ++i) out[(i - n) % n] += b[i];
    if (wow_cents > 0) wow(out, wow_cents);
    normalize(out, 1.0);
    const double drive = 1.6;
    for (auto& v : out) v = float(std::tanh(drive * v) / std::tanh(drive));
    for (int round = 0; round < 4; ++round) {
        scale(out, std::pow(10.0, (LOUDNESS - loudness(out)) / 20.0));
        limit(out, CEILING);
    }
    return out;
}

struct Chord {
    int root;                // the bass note
    std::vector<int> notes;  // the voicing
};

const Chord& chord_of(const std::vector<Chord>& chords, int bar) { return chords[size_t(bar) % chords.size()]; }

// ---- The tracks ----

// Chill Lo-fi: lazy boom-bap under warm electric-piano sevenths, through a
// worn record on a tape that wavers.
Buf chill_lofi(Rng& rng) {
    Song s(80, 20, 0.6);
    std::vector<Chord> chords = {{41, {57, 60, 64, 67}}, {40, {55, 59, 62, 64}}, {38, {53, 57, 60, 64}},
                                 {36, {52, 55, 59, 62}}};
    for (int bar = 0; bar < s.bars; ++bar) {
        const Chord& c = chord_of(chords, bar);
        for (size_t k = 0; k < c.notes.size(); ++k) {
            // The chord is rolled, low to high, as a hand lays it down.
            double roll = 0.02 * double(k);
            s.put(rhodes(midi(c.notes[k]), s.beat() * 2.6), s.at(bar, 0) + roll, 0.15);
            s.put(rhodes(midi(c.notes[k]), s.beat() * 1.2), s.at(bar, 2.5) + roll, 0.09);
        }
        s.put(bass(midi(c.root), s.beat() * 1.8, 700), s.at(bar, 0), 0.24);
        s.put(bass(midi(c.root + 7), s.beat() * 0.9, 700), s.at(bar, 2.5), 0.18);
        for (double k : {0.0, 1.5, 2.75}) s.put(kick(rng, 0.9), s.at(bar, k), 0.42);
        for (double sn : {1.0, 3.0}) s.put(snare(rng, 0.08, 0.4), s.at(bar, sn), 0.4);
        for (int e = 0; e < 8; ++e) s.put(hat(rng, e % 2 ? 0.025 : 0.04), s.at(bar, e * 0.5), e % 2 ? 0.12 : 0.18);
        // A little melody on every other bar.
        if (bar % 2 == 1) {
            int top = c.notes.back() + 12;
            s.put(rhodes(midi(top), s.beat() * 0.9), s.at(bar, 1.5), 0.1);
            s.put(rhodes(midi(top - 3), s.beat() * 1.4), s.at(bar, 2.0), 0.09);
            s.put(rhodes(midi(top - 5), s.beat() * 1.0), s.at(bar, 3.0), 0.07);
        }
    }
    lowpass(s.out, 9000);
    s.put(crackle(rng, s.loop() + 0.5), 0.0, 0.5);
    return looped(s, 14);
}

// Coffee House: brushed, swinging café jazz with walking bass, ride cymbal
// and piano comping a ii-V-I, in a quietly busy room.
Buf coffee_house(Rng& rng) {
    Song s(120, 30, 0.66);
    std::vector<Chord> chords = {{36, {58, 63, 67, 70}}, {41, {57, 63, 67, 69}}, {34, {57, 62, 65, 69}},
                                 {43, {58, 62, 65, 70}}};
    // Walking lines: root, chord tones and a step into the next root.
    std::vector<std::vector<int>> walks = {{0, 3, 7, 4}, {0, 4, 7, 6}, {0, 4, 7, 9}, {0, 3, 7, -1}};
    for (int bar = 0; bar < s.bars; ++bar) {
        const Chord& c = chord_of(chords, bar);
        const auto& walk = walks[size_t(bar) % walks.size()];
        for (int b = 0; b < 4; ++b)
            s.put(pluck(rng, midi(c.root + walk[size_t(b)]), s.beat() * 0.95), s.at(bar, b), 0.45);
        // Charleston comping: the and of two and the fourth beat.
        for (double hit : {1.5, 3.0})
            for (int n : c.notes) s.put(piano(rng, midi(n), s.beat() * 0.8), s.at(bar, hit), 0.08);
        for (double r : {0.0, 1.0, 1.5, 2.0, 3.0, 3.5})
            s.put(ride(rng), s.at(bar, r), r == 1.5 || r == 3.5 ? 0.07 : 0.11);
        for (double br : {0.0, 1.0, 2.0, 3.0}) s.put(brush(rng, s.beat() * 0.9), s.at(bar, br), br == 1 || br == 3 ? 0.2 : 0.1);
        if (bar % 4 == 3) s.put(kick(rng, 0.8), s.at(bar, 3.5), 0.2);
        // A short piano phrase now and then.
        if (bar % 4 == 1) {
            std::vector<int> phrase = {c.notes[3] + 12, c.notes[2] + 12, c.notes[1] + 12, c.notes[3] + 10};
            for (size_t i = 0; i < phrase.size(); ++i)
                s.put(piano(rng, midi(phrase[i]), s.beat() * 0.6), s.at(bar, 2 + 0.5 * double(i)), 0.11);
        }
    }
    lowpass(s.out, 14000);
    s.put(room(rng, s.loop() + 0.5), 0.0, 0.04);
    return looped(s);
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
            s.put(rhodes(midi(n), s.beat() * 1.4), s.at(bar, 0), 0.13);
            s.put(rhodes(midi(n), s.beat() * 1.4), s.at(bar, 2), 0.1);
            // A push on the and of four leads into the next bar.
            s.put(rhodes(midi(n), s.beat() * 0.8), s.at(bar, 3.5), 0.08);
        }
        s.put(bass(midi(c.root), s.beat() * 1.5), s.at(bar, 0), 0.3);
        s.put(bass(midi(c.root + 12), s.beat() * 0.4), s.at(bar, 1.5), 0.18);
        s.put(bass(midi(c.root), s.beat() * 1.0), s.at(bar, 2.0), 0.27);
        for (double k : {0.0, 2.0, 2.5}) s.put(kick(rng), s.at(bar, k), 0.5);
        for (double sn : {1.0, 3.0}) s.put(snare(rng, 0.07, 0.3), s.at(bar, sn), 0.35);
        for (int e = 0; e < 16; ++e)
            s.put(shaker(rng), bar * s.bar() + e * s.beat() / 4, e % 4 == 2 ? 0.16 : 0.08);
        // The tune: four notes a bar, whistled with a breath and a vibrato.
        if (bar >= 2 && bar < s.bars - 2)
            for (int q = 0; q < 4; ++q) {
                int n = tune[size_t((bar * 4 + q) % int(tune.size()))];
                Buf lead = osc(Wave::SINE, midi(n), s.beat() * 0.85, 0.5, 0, {25, 5.2, 0.12});
                Buf air = osc(Wave::TRIANGLE, midi(n), s.beat() * 0.85, 0.5, 0, {25, 5.2, 0.12});
                mix(lead, air, 0.0, 0.3);
                Buf breath = noise(rng, s.beat() * 0.85);
                bandpass(breath, midi(n) * 2, 2.0);
                mix(lead, breath, 0.0, 0.25);
                env_adsr(lead, 0.03, 0.1, 0.7, 0.12);
                s.put(lead, s.at(bar, q), 0.09);
            }
    }
    lowpass(s.out, 9000);
    s.put(crackle(rng, s.loop() + 0.5), 0.0, 0.35);
    return looped(s, 12);
}

// Bossa Nova: a sound chip plays bossa: pulse-wave chords on the clave's
// beat over a held organ-like pulse, a square bass on root and fifth, noise
// for the shaker on every sixteenth.
Buf bossa_nova(Rng& rng) {
    Song s(132, 33, 0.5);
    std::vector<Chord> chords = {{45, {60, 64, 67, 71}}, {38, {60, 62, 66, 69}}, {43, {59, 62, 66, 71}},
                                 {36, {59, 64, 67, 71}}, {42, {57, 60, 64, 66}}, {35, {57, 59, 63, 66}},
                                 {40, {59, 62, 66, 67}}, {40, {59, 62, 66, 67}}};
    for (int bar = 0; bar < s.bars; ++bar) {
        const Chord& c = chord_of(chords, bar);
        // The bossa bass: root on one, fifth on the and of two, root on three, fifth on four's and.
        struct Hit {
            double beat, length;
            int step;
        };
        for (Hit h : {Hit{0, 1.5, 0}, Hit{1.5, 0.5, 7}, Hit{2, 1.5, 0}, Hit{3.5, 0.5, 7}}) {
            Buf b = osc(Wave::SQUARE, midi(c.root + h.step), s.beat() * h.length);
            low2(b, 1800);
            env_adsr(b, 0.003, 0.08, 0.7, 0.05);
            s.put(b, s.at(bar, h.beat), 0.12);
        }
        // Chords on the clave of three then two, in alternate bars.
        std::vector<double> clave = bar % 2 == 0 ? std::vector<double>{0, 1.5, 3} : std::vector<double>{1, 2};
        for (double t : clave)
            for (int n : c.notes) {
                Buf b = osc(Wave::PULSE, midi(n), s.beat() * 0.6, 0.25, 0, {8, 6.0, 0.05});
                env_adsr(b, 0.002, 0.08, 0.45, 0.1);
                s.put(b, s.at(bar, t), 0.05);
            }
        // A held, quiet chord under the clave, so no beat falls silent.
        for (int n : c.notes) {
            Buf held = osc(Wave::PULSE, midi(n), s.bar() * 1.02, 0.125, 0, {10, 4.5, 0.3});
            low2(held, 2500);
            env_adsr(held, 0.08, 0.3, 0.6, 0.2);
            s.put(held, s.at(bar, 0), 0.018);
        }
        for (int e = 0; e < 16; ++e)
            s.put(chip_noise(rng, 0.06, 1 + e % 2), bar * s.bar() + e * s.beat() / 4, e % 4 == 2 ? 0.1 : 0.05);
        for (double k : {0.0, 2.0}) {
            Buf b = sine_glide(160, 50, 0.15);
            env_decay(b, 0.001, 0.05);
            s.put(b, s.at(bar, k), 0.25);
        }
        // A chip melody over the second half of every four bars.
        if (bar % 4 >= 2) {
            std::vector<int> line = {c.notes[3] + 12, c.notes[2] + 12, c.notes[3] + 12, c.notes[1] + 12};
            for (size_t i = 0; i < line.size(); ++i) {
                Buf b = osc(Wave::PULSE, midi(line[i]), s.beat() * 0.9, 0.5, 0, {18, 5.5, 0.12});
                env_adsr(b, 0.005, 0.1, 0.6, 0.08);
                s.put(b, s.at(bar, double(i)), 0.06);
            }
        }
    }
    lowpass(s.out, 12000);
    return looped(s);
}

// Iced Village: a slow, wintry chip tune on a worn tape: triangle bass, thin
// pulse arpeggios with an echo, a bell-like tune and sparkles of snow.
Buf iced_village(Rng& rng) {
    Song s(84, 21, 0.5);
    std::vector<Chord> chords = {{40, {64, 67, 71, 74}}, {36, {64, 67, 72, 76}}, {43, {62, 67, 71, 74}},
                                 {38, {62, 66, 69, 74}}};
    std::vector<int> tune = {83, 81, 79, 76, 79, 81, 83, 86, 84, 83, 79, 76, 78, 79, 81, 78};
    Buf arps;
    for (int bar = 0; bar < s.bars; ++bar) {
        const Chord& c = chord_of(chords, bar);
        Buf low = osc(Wave::TRIANGLE, midi(c.root + 12), s.bar() * 0.95, 0.5, -6, {12, 4.2, 0.3});
        mix(low, osc(Wave::TRIANGLE, midi(c.root + 12), s.bar() * 0.95, 0.5, 6, {12, 4.9, 0.3}));
        env_adsr(low, 0.01, 0.4, 0.7, 0.3);
        s.put(low, s.at(bar, 0), 0.09);
        for (int x = 0; x < 8; ++x) {
            int n = c.notes[size_t(x % 4)] + (x >= 4 ? 12 : 0);
            Buf b = osc(Wave::PULSE, midi(n), s.beat() * 0.45, 0.125, 0, {12, 6.5, 0.03});
            env_adsr(b, 0.002, 0.06, 0.4, 0.08);
            mix(arps, b, bar * s.bar() + x * s.beat() / 2, 0.06);
        }
        // A soft chip beat: a thump on one and three, noise snares on two
        // and four, and a tick of noise on the eighths.
        for (int k : {0, 2}) {
            Buf thump = sine_glide(120, 50, 0.2);
            env_decay(thump, 0.001, 0.07);
            s.put(thump, s.at(bar, k), 0.28);
        }
        for (double q : {1.0, 3.0}) s.put(chip_noise(rng, 0.16, 3), s.at(bar, q), 0.12);
        for (int e = 0; e < 8; ++e) s.put(chip_noise(rng, 0.04, 1), s.at(bar, e * 0.5), e % 2 ? 0.04 : 0.06);
        if (bar >= 1) {
            for (int h = 0; h < 2; ++h) {
                int n = tune[size_t((bar * 2 + h) % int(tune.size()))];
                Buf tone = chime(midi(n), s.beat() * 2);
                Buf square = osc(Wave::SQUARE, midi(n), s.beat() * 1.8, 0.5, 0, {15, 5.0, 0.2});
                low2(square, 3000);
                env_adsr(square, 0.01, 0.3, 0.3, 0.3);
                mix(tone, square, 0.0, 0.25);
                s.put(tone, s.at(bar, 2.0 * h), 0.1);
            }
        }
        // Snow: a few high sparkles.
        for (int k = 0; k < 3; ++k) {
            Buf flake = bell(rng.randf_range(2500, 6000), {{1.0, 1.0, 0.12}}, 0.3);
            s.put(flake, bar * s.bar() + rng.randf_range(0.0, s.bar()), 0.03);
        }
    }
    echo(arps, s.beat() * 0.5, 0.35, 2);
    s.put(arps, 0.0, 1.0);
    lowpass(s.out, 10000);
    s.put(crackle(rng, s.loop() + 0.5), 0.0, 0.3);
    return looped(s, 16);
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
        for (int n : c.notes) s.put(pad(midi(n), s.bar() * 1.05, 1800), s.at(bar, 0), 0.07);
        for (int e = 0; e < 8; ++e) {
            Buf b = osc(Wave::SAW, midi(c.root + 12), s.beat() * 0.42, 0.5, 0);
            low2(b, 900);
            env_adsr(b, 0.004, 0.08, 0.6, 0.05);
            s.put(b, s.at(bar, e * 0.5), 0.17);
        }
        for (int x = 0; x < 16; ++x) {
            int n = c.notes[size_t((x * 3) % 4)] + 12;
            Buf b = osc(Wave::SQUARE, midi(n), s.beat() * 0.2);
            low2(b, 3500);
            env_adsr(b, 0.002, 0.05, 0.4, 0.05);
            mix(arps, b, bar * s.bar() + x * s.beat() / 4, 0.045);
        }
        for (int k = 0; k < 4; ++k) s.put(kick(rng, 0.85), s.at(bar, k), 0.4);
        for (double sn : {1.0, 3.0}) s.put(snare(rng, 0.22, 0.3), s.at(bar, sn), 0.28);
        for (int e = 0; e < 8; ++e) s.put(hat(rng, e % 2 ? 0.05 : 0.025), s.at(bar, e * 0.5), e % 2 ? 0.12 : 0.06);
    }
    echo(arps, s.beat() * 0.75, 0.45, 3);
    s.put(arps, 0.0, 1.0);
    lowpass(s.out, 12000);
    return looped(s, 6);
}

}  // namespace

std::vector<SoundDef> music_tracks() {
    // Music is made at the rate players' music comes at; at that rate the
    // effects' encoder quality keeps each minute near half a megabyte.
    const double QUALITY = 0.2;
    const int MUSIC_RATE = 44100;
    return {
        {"music", "chill_lofi.ogg", 601, true, chill_lofi, QUALITY, MUSIC_RATE},
        {"music", "coffee_house.ogg", 602, true, coffee_house, QUALITY, MUSIC_RATE},
        {"music", "happy_lofi_day.ogg", 603, true, happy_lofi_day, QUALITY, MUSIC_RATE},
        {"music", "bossa_nova.ogg", 604, true, bossa_nova, QUALITY, MUSIC_RATE},
        {"music", "iced_village.ogg", 605, true, iced_village, QUALITY, MUSIC_RATE},
        {"music", "synthwave.ogg", 606, true, synthwave, QUALITY, MUSIC_RATE},
    };
}

}  // namespace velloran::sound_bank

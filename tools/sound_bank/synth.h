#pragma once
// Small synthesis kit for the sound bank: buffers of float samples at one
// rate, oscillators, noise, filters and envelopes. Every random draw comes
// from a seeded velloran::Rng, so each sound is the same on every run.
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "base/rng.h"

namespace velloran::sound_bank {

// The rate of the sound being made: the effects are made at 22,050 Hz, the
// music at 44,100 Hz (the generator sets it before each sound).
inline int RATE = 22050;
constexpr double PI = 3.14159265358979323846;

using Buf = std::vector<float>;

inline size_t frames_for(double seconds) { return size_t(std::max(0.0, seconds) * RATE + 0.5); }
inline Buf silence(double seconds) { return Buf(frames_for(seconds), 0.0f); }

// Adds src into dst starting at the given second, scaled by gain; grows dst.
void mix(Buf& dst, const Buf& src, double at = 0.0, double gain = 1.0);
void scale(Buf& b, double gain);
// Scales so the loudest sample is peak.
void normalize(Buf& b, double peak);
// Short fades at both ends so nothing clicks.
void edges(Buf& b, double fade_in = 0.002, double fade_out = 0.01);

// White noise in [-1, 1].
Buf noise(Rng& rng, double seconds);
// Brown-ish noise (integrated white, leaky), about unit level.
Buf brown(Rng& rng, double seconds);

// A sine whose frequency moves from f0 to f1 (exponentially) over the sound.
Buf sine_glide(double f0, double f1, double seconds, double phase = 0.0);
// Band-limited-ish sawtooth with a gliding pitch (sum of harmonics).
Buf saw_glide(double f0, double f1, double seconds, int harmonics = 12);
// A bell/clink: inharmonic partials (frequency ratio, level, decay time).
struct Partial {
    double ratio, level, decay;
};
Buf bell(double f, const std::vector<Partial>& partials, double seconds);

// Envelopes applied in place.
void env_decay(Buf& b, double attack, double decay);  // exponential decay, time constant
void env_adsr(Buf& b, double a, double d, double s, double r);
void env_swell(Buf& b, double peak_at);  // rises to 1 at peak_at (share 0..1), then falls
void env_points(Buf& b, const std::vector<std::pair<double, double>>& pts);  // (second, level) lines

// Filters applied in place.
void lowpass(Buf& b, double cutoff);   // one-pole
void highpass(Buf& b, double cutoff);  // one-pole
// RBJ band-pass (constant peak gain), optionally with a centre that moves
// from f0 to f1 over the sound.
void bandpass(Buf& b, double f0, double q, double f1 = -1.0);
// Two-pole resonant low-pass with a moving cutoff.
void lowpass_sweep(Buf& b, double f0, double f1, double q = 0.707);
// A formant voice: a pulse train at pitch (per-sample array allowed) through
// resonances.
struct Formant {
    double f, bw, gain;
};
Buf formant_voice(const std::vector<double>& pitch, const std::vector<Formant>& formants);

// A noise burst band-passed at f: the base of slaps, flicks and ticks.
Buf tick(Rng& rng, double f, double q, double seconds, double decay);

}  // namespace velloran::sound_bank

/*
 * Builds sounds as buffers of float samples: sources such as noise, glides and bells return a new
 * buffer, while filters and envelopes rewrite the one they are given. A sound comes from chaining
 * them, as tick does, and mix layers the results. Seconds become sample counts through RATE, a
 * shared variable read on every call, so it must keep one value from a sound's first call to its
 * last. Filters hold no state between calls: each pass starts from silence.
 */
#include "synth.h"

#include <algorithm>

namespace velloran::sound_bank {

void mix(Buf& dst, const Buf& src, double at, double gain) {
    size_t start = frames_for(at);
    // Only ever grows dst, so a short src laid into a long dst cuts nothing off; a gap before
    // start is filled with silence.
    if (dst.size() < start + src.size()) dst.resize(start + src.size(), 0.0f);
    for (size_t i = 0; i < src.size(); ++i) dst[start + i] += float(src[i] * gain);
}

void scale(Buf& b, double gain) {
    for (auto& s : b) s = float(s * gain);
}

void normalize(Buf& b, double peak) {
    float m = 0.0f;
    for (float s : b) m = std::max(m, std::fabs(s));
    // An empty or silent buffer has no peak to divide by and stays as it is.
    if (m > 0.0f) scale(b, peak / m);
}

void edges(Buf& b, double fade_in, double fade_out) {
    size_t n = b.size();
    size_t fi = std::min(n, frames_for(fade_in));
    size_t fo = std::min(n, frames_for(fade_out));
    for (size_t i = 0; i < fi; ++i) b[i] *= float(double(i) / fi);
    for (size_t i = 0; i < fo; ++i) b[n - 1 - i] *= float(double(i) / fo);
}

Buf noise(Rng& rng, double seconds) {
    Buf b(frames_for(seconds));
    // One draw per sample: a change of length shifts what every later user of the same rng gets.
    for (auto& s : b) s = float(rng.randf_range(-1.0, 1.0));
    return b;
}

Buf brown(Rng& rng, double seconds) {
    Buf b(frames_for(seconds));
    double y = 0.0;
    for (auto& s : b) {
        // The leak stops the sum from wandering off: it can't pass 0.1 / 0.005 = 20, and normalize
        // then brings the peak to 0.9.
        y = 0.995 * y + 0.1 * rng.randf_range(-1.0, 1.0);
        s = float(y);
    }
    normalize(b, 0.9);
    return b;
}

Buf sine_glide(double f0, double f1, double seconds, double phase) {
    Buf b(frames_for(seconds));
    size_t n = b.size();
    double ph = phase;
    for (size_t i = 0; i < n; ++i) {
        double t = n > 1 ? double(i) / (n - 1) : 0.0;
        // Equal times give equal pitch ratios: from 200 to 800 Hz the midpoint is 400, not 500.
        // Neither end may be 0.
        double f = f0 * std::pow(f1 / f0, t);
        b[i] = float(std::sin(ph));
        // Summing the phase step by step keeps the wave unbroken while f changes.
        ph += 2.0 * PI * f / RATE;
    }
    return b;
}

Buf saw_glide(double f0, double f1, double seconds, int harmonics) {
    Buf b(frames_for(seconds));
    size_t n = b.size();
    double ph = 0.0;
    for (size_t i = 0; i < n; ++i) {
        double t = n > 1 ? double(i) / (n - 1) : 0.0;
        double f = f0 * std::pow(f1 / f0, t);
        double v = 0.0;
        // Harmonics stop short of half the rate, where they would fold back as false tones: at
        // 22050 the limit is 9922.5 Hz, so a 1000 Hz pitch gets 9.
        for (int h = 1; h <= harmonics && h * f < RATE * 0.45; ++h) v += std::sin(ph * h) / h;
        b[i] = float(v * 0.6);
        ph += 2.0 * PI * f / RATE;
    }
    return b;
}

Buf bell(double f, const std::vector<Partial>& partials, double seconds) {
    Buf b(frames_for(seconds));
    for (const auto& p : partials) {
        double fr = f * p.ratio;
        if (fr >= RATE * 0.45) continue;
        for (size_t i = 0; i < b.size(); ++i) {
            double t = double(i) / RATE;
            b[i] += float(p.level * std::sin(2.0 * PI * fr * t) * std::exp(-t / p.decay));
        }
    }
    // The ring is cut short by the buffer: ease it out so the cut never clicks.
    size_t n = b.size(), fade = n / 4;
    for (size_t i = 0; i < fade; ++i) b[n - 1 - i] *= float(0.5 - 0.5 * std::cos(PI * double(i) / fade));
    return b;
}

void env_decay(Buf& b, double attack, double decay) {
    for (size_t i = 0; i < b.size(); ++i) {
        double t = double(i) / RATE;
        double a = attack > 0.0 ? std::min(1.0, t / attack) : 1.0;
        // The decay starts once the attack is over; at attack + decay the level is down to about
        // 0.37.
        b[i] *= float(a * std::exp(-std::max(0.0, t - attack) / decay));
    }
    // Whatever is left at the end fades over the last few milliseconds.
    size_t n = b.size(), fade = std::min(n, frames_for(0.004));
    for (size_t i = 0; i < fade; ++i) b[n - 1 - i] *= float(double(i) / fade);
}

void env_adsr(Buf& b, double a, double d, double s, double r) {
    double len = double(b.size()) / RATE;
    for (size_t i = 0; i < b.size(); ++i) {
        double t = double(i) / RATE;
        double v;
        if (t < a) v = t / a;
        else if (t < a + d) v = 1.0 - (1.0 - s) * (t - a) / d;
        else v = s;
        // The release multiplies the level reached so far, so it also works when it overlaps the
        // attack or decay. With len 1 and r 0.2, t = 0.9 gives half.
        if (t > len - r) v *= std::max(0.0, (len - t) / r);
        b[i] *= float(v);
    }
}

void env_swell(Buf& b, double peak_at) {
    size_t n = b.size();
    for (size_t i = 0; i < n; ++i) {
        double t = n > 1 ? double(i) / (n - 1) : 0.0;
        double v = t < peak_at ? t / peak_at : (1.0 - t) / (1.0 - peak_at);
        b[i] *= float(std::sin(v * PI / 2.0));
    }
}

void env_points(Buf& b, const std::vector<std::pair<double, double>>& pts) {
    if (pts.empty()) return;
    // k only moves forward, so the points must be in order of time. Of two points at one time the
    // later one takes over, which makes a step and keeps the division below from meeting a zero
    // span.
    size_t k = 0;
    for (size_t i = 0; i < b.size(); ++i) {
        double t = double(i) / RATE;
        while (k + 1 < pts.size() && pts[k + 1].first <= t) ++k;
        double v;
        if (t <= pts.front().first) v = pts.front().second;
        else if (k + 1 >= pts.size()) v = pts.back().second;
        else {
            double u = (t - pts[k].first) / (pts[k + 1].first - pts[k].first);
            v = pts[k].second + (pts[k + 1].second - pts[k].second) * u;
        }
        b[i] *= float(v);
    }
}

void lowpass(Buf& b, double cutoff) {
    double a = 1.0 - std::exp(-2.0 * PI * cutoff / RATE);
    double y = 0.0;
    for (auto& s : b) {
        y += a * (s - y);
        s = float(y);
    }
}

void highpass(Buf& b, double cutoff) {
    double a = 1.0 - std::exp(-2.0 * PI * cutoff / RATE);
    double y = 0.0;
    for (auto& s : b) {
        y += a * (s - y);
        // What the low-pass would keep is taken away, leaving the highs.
        s = float(s - y);
    }
}

void bandpass(Buf& b, double f0, double q, double f1) {
    if (f1 <= 0.0) f1 = f0;
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    size_t n = b.size();
    for (size_t i = 0; i < n; ++i) {
        double t = n > 1 ? double(i) / (n - 1) : 0.0;
        // Below half the rate sin(w) stays positive, and with it alpha, which the filter needs to
        // be stable.
        double f = std::min(f0 * std::pow(f1 / f0, t), RATE * 0.45);
        double w = 2.0 * PI * f / RATE;
        double alpha = std::sin(w) / (2.0 * q);
        double a0 = 1.0 + alpha;
        double b0 = alpha / a0, b2 = -alpha / a0;
        double a1 = -2.0 * std::cos(w) / a0, a2 = (1.0 - alpha) / a0;
        double x = b[i];
        // There is no x1 term because its coefficient is zero in this band-pass; x1 is still kept
        // to become x2.
        double y = b0 * x + b2 * x2 - a1 * y1 - a2 * y2;
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        b[i] = float(y);
    }
}

void lowpass_sweep(Buf& b, double f0, double f1, double q) {
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    size_t n = b.size();
    for (size_t i = 0; i < n; ++i) {
        double t = n > 1 ? double(i) / (n - 1) : 0.0;
        double f = std::min(f0 * std::pow(f1 / f0, t), RATE * 0.45);
        double w = 2.0 * PI * f / RATE;
        double alpha = std::sin(w) / (2.0 * q);
        double c = std::cos(w);
        double a0 = 1.0 + alpha;
        // These weights give a gain of 1 at zero frequency, whatever the cutoff and q.
        double b0 = (1.0 - c) / 2.0 / a0, b1 = (1.0 - c) / a0, b2 = b0;
        double a1 = -2.0 * c / a0, a2 = (1.0 - alpha) / a0;
        double x = b[i];
        double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        b[i] = float(y);
    }
}

Buf formant_voice(const std::vector<double>& pitch, const std::vector<Formant>& formants) {
    // Glottal source: a softened sawtooth, rich in harmonics.
    Buf src(pitch.size());
    double ph = 0.0;
    for (size_t i = 0; i < pitch.size(); ++i) {
        double v = 0.0;
        for (int h = 1; h <= 24 && h * pitch[i] < RATE * 0.45; ++h) v += std::sin(ph * h) / h;
        src[i] = float(v);
        ph += 2.0 * PI * pitch[i] / RATE;
    }
    Buf out(src.size(), 0.0f);
    for (const auto& f : formants) {
        // Each formant filters its own copy of the source, so the resonances add up side by side.
        // A formant at 500 Hz with a width of 100 gets a q of 5.
        Buf band = src;
        bandpass(band, f.f, f.f / f.bw);
        mix(out, band, 0.0, f.gain);
    }
    return out;
}

Buf tick(Rng& rng, double f, double q, double seconds, double decay) {
    Buf b = noise(rng, seconds);
    bandpass(b, f, q);
    env_decay(b, 0.0008, decay);
    // Comes last because the filter and envelope leave a level that varies with the noise drawn.
    normalize(b, 1.0);
    return b;
}

}  // namespace velloran::sound_bank

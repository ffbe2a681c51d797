// The packaged music, checked without listening: every track of the jukebox
// is there, loops by its own mark, lasts about a minute, is loud enough
// without clipping, runs into its own start without a seam, and keeps the
// tempo it was written at; and it is mastered for a game: one loudness for
// all, headroom, no silence, no beeping line, enough above the bass for a
// laptop's speakers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <map>
#include <numbers>
#include <vector>

#include "base/user_dir.h"
#include "kit/services/sound.h"
#include "platform/audio/audio_clip.h"

namespace velloran {
namespace {

std::vector<double> samples_of(const AudioClip& clip) {
    std::vector<double> out;
    out.reserve(clip.samples().size());
    for (int16_t s : clip.samples()) out.push_back(s / 32768.0);
    return out;
}

constexpr double PI = std::numbers::pi;

double rms(const std::vector<double>& x, size_t from, size_t count) {
    double sum = 0;
    for (size_t i = from; i < from + count && i < x.size(); ++i) sum += x[i] * x[i];
    return std::sqrt(sum / double(std::max<size_t>(1, count)));
}

// The beat as heard: the lag at which the rise of loudness repeats best,
// loudness read every 5.8 ms whatever the rate.
double tempo_of(const std::vector<double>& x, int rate) {
    const size_t hop = size_t(rate) / 172;
    std::vector<double> energy;
    for (size_t i = 0; i + hop <= x.size(); i += hop) energy.push_back(std::log(1e-6 + rms(x, i, hop)));
    std::vector<double> rise(energy.size(), 0.0);
    for (size_t i = 1; i < energy.size(); ++i) rise[i] = std::max(0.0, energy[i] - energy[i - 1]);
    double frames_per_second = double(rate) / hop;
    double best = 0, best_bpm = 0;
    for (double bpm = 60; bpm <= 180; bpm += 0.25) {
        double lag = 60.0 / bpm * frames_per_second;
        double score = 0;
        for (size_t i = 0; i + size_t(lag) + 1 < rise.size(); ++i) {
            double j = double(i) + lag;
            size_t k = size_t(j);
            double u = j - double(k);
            score += rise[i] * (rise[k] * (1 - u) + rise[k + 1] * u);
        }
        if (score > best) best = score, best_bpm = bpm;
    }
    return best_bpm;
}

// ---- Measures as a mastering engineer takes them ----


struct Biquad {
    double b0, b1, b2, a1, a2;
    double z1 = 0, z2 = 0;
    double step(double x) {
        double y = b0 * x + z1;
        z1 = b1 * x - a1 * y + z2;
        z2 = b2 * x - a2 * y;
        return y;
    }
};

// The two K-weighting stages of ITU-R BS.1770 (a high shelf for the head, a
// high pass for low rumble), worked out for any sample rate.
inline std::vector<double> k_weighted(const std::vector<double>& x, int rate) {
    double K = std::tan(PI * 1681.974450955533 / rate), Q = 0.7071752369554196;
    double Vh = std::pow(10.0, 3.999843853973347 / 20), Vb = std::pow(Vh, 0.4996667741545416);
    double a0 = 1 + K / Q + K * K;
    Biquad shelf{(Vh + Vb * K / Q + K * K) / a0, 2 * (K * K - Vh) / a0, (Vh - Vb * K / Q + K * K) / a0,
                 2 * (K * K - 1) / a0, (1 - K / Q + K * K) / a0};
    K = std::tan(PI * 38.13547087602444 / rate), Q = 0.5003270373238773;
    a0 = 1 + K / Q + K * K;
    Biquad high{1, -2, 1, 2 * (K * K - 1) / a0, (1 - K / Q + K * K) / a0};
    std::vector<double> y(x.size());
    for (size_t i = 0; i < x.size(); ++i) y[i] = high.step(shelf.step(x[i]));
    return y;
}

// Integrated loudness in LUFS: 400 ms blocks every 100 ms, gated at -70 LUFS
// and then 10 LU under the loudness of the blocks that passed.
inline double integrated_loudness(const std::vector<double>& x, int rate) {
    std::vector<double> y = k_weighted(x, rate);
    size_t block = size_t(0.4 * rate), hop = size_t(0.1 * rate);
    std::vector<double> powers;
    for (size_t at = 0; at + block <= y.size(); at += hop) {
        double sum = 0;
        for (size_t i = at; i < at + block; ++i) sum += y[i] * y[i];
        powers.push_back(sum / double(block));
    }
    auto lufs = [](double p) { return -0.691 + 10 * std::log10(std::max(p, 1e-30)); };
    auto mean_above = [&](double gate) {
        double sum = 0;
        int n = 0;
        for (double p : powers)
            if (lufs(p) > gate) sum += p, ++n;
        return n ? sum / n : 0.0;
    };
    double relative = lufs(mean_above(-70.0)) - 10.0;
    return lufs(mean_above(std::max(-70.0, relative)));
}

// True peak in dBTP: the samples and the three points between each two, read
// by windowed-sinc interpolation (4 times over), the loop wrapping round.
inline double true_peak_db(const std::vector<double>& x) {
    const int taps = 16;
    double peak = 0;
    for (double v : x) peak = std::max(peak, std::fabs(v));
    std::vector<std::vector<double>> kernel(3, std::vector<double>(2 * taps));
    for (int p = 0; p < 3; ++p) {
        double frac = (p + 1) / 4.0;
        for (int k = 0; k < 2 * taps; ++k) {
            double t = double(k - taps + 1) - frac;
            double sinc = std::sin(PI * t) / (PI * t);
            double w = 0.5 + 0.5 * std::cos(PI * t / (taps + 0.5));
            kernel[size_t(p)][size_t(k)] = sinc * w;
        }
    }
    const long n = long(x.size());
    for (long i = 0; i < n; ++i)
        for (int p = 0; p < 3; ++p) {
            double v = 0;
            const auto& ker = kernel[size_t(p)];
            for (int k = 0; k < 2 * taps; ++k) v += ker[size_t(k)] * x[size_t(((i + k - taps + 1) % n + n) % n)];
            peak = std::max(peak, std::fabs(v));
        }
    return 20 * std::log10(std::max(peak, 1e-12));
}

// The longest run of samples no further from zero than a few steps of 16 bits.
inline double longest_silence(const std::vector<double>& x, int rate) {
    size_t run = 0, longest = 0;
    for (double v : x) {
        run = std::fabs(v) <= 2.0 / 32768 ? run + 1 : 0;
        longest = std::max(longest, run);
    }
    return double(longest) / rate;
}

inline void fft(std::vector<std::complex<double>>& a) {
    const size_t n = a.size();
    for (size_t i = 1, j = 0; i < n; ++i) {
        size_t bit = n >> 1;
        for (; j & bit; bit >>= 1) j ^= bit;
        j ^= bit;
        if (i < j) std::swap(a[i], a[j]);
    }
    for (size_t len = 2; len <= n; len <<= 1) {
        std::complex<double> w(std::cos(2 * PI / double(len)), -std::sin(2 * PI / double(len)));
        for (size_t i = 0; i < n; i += len) {
            std::complex<double> u(1, 0);
            for (size_t j = 0; j < len / 2; ++j) {
                std::complex<double> a0 = a[i + j], b = a[i + j + len / 2] * u;
                a[i + j] = a0 + b;
                a[i + j + len / 2] = a0 - b;
                u *= w;
            }
        }
    }
}

// The mean power spectrum over the track (Hann windows, half overlapping).
inline std::vector<double> power_spectrum(const std::vector<double>& x, size_t size) {
    std::vector<double> power(size / 2 + 1, 0.0), window(size);
    for (size_t i = 0; i < size; ++i) window[i] = 0.5 - 0.5 * std::cos(2 * PI * double(i) / double(size));
    int frames = 0;
    std::vector<std::complex<double>> a(size);
    for (size_t at = 0; at + size <= x.size(); at += size / 2, ++frames) {
        for (size_t i = 0; i < size; ++i) a[i] = x[at + i] * window[i];
        fft(a);
        for (size_t k = 0; k < power.size(); ++k) power[k] += std::norm(a[k]);
    }
    for (double& p : power) p /= std::max(frames, 1);
    return power;
}

// The share of the power above a frequency.
inline double share_above(const std::vector<double>& power, int rate, double hz) {
    double above = 0, all = 0;
    for (size_t k = 1; k < power.size(); ++k) {
        all += power[k];
        if (double(k) * rate / double(2 * (power.size() - 1)) > hz) above += power[k];
    }
    return all > 0 ? above / all : 0.0;
}

struct Line {
    double hz = 0, db = 0;  // where, and how far above its neighbourhood
};

// The narrow line that stands furthest above its neighbourhood: each bin
// against the median of the bins a sixth of an octave either side (the line's
// own few bins left out), from 50 Hz to 16 kHz.
inline Line strongest_line(const std::vector<double>& power, int rate) {
    const double bin_hz = double(rate) / double(2 * (power.size() - 1));
    Line best;
    std::vector<double> near;
    for (size_t k = size_t(50 / bin_hz); k < power.size() && double(k) * bin_hz < 16000; ++k) {
        size_t reach = std::max<size_t>(12, size_t(double(k) * 0.12));
        near.clear();
        for (size_t j = k > reach ? k - reach : 1; j <= std::min(power.size() - 1, k + reach); ++j)
            if (j + 3 < k || j > k + 3) near.push_back(power[j]);
        std::nth_element(near.begin(), near.begin() + long(near.size() / 2), near.end());
        double db = 10 * std::log10(std::max(power[k], 1e-30) / std::max(near[near.size() / 2], 1e-30));
        if (db > best.db) best = {double(k) * bin_hz, db};
    }
    return best;
}

TEST(Music, EveryTrackIsPackagedAndLoopsByItsOwnMark) {
    for (const MusicTrack& t : Sound::TRACKS) {
        SCOPED_TRACE(t.key);
        ASSERT_TRUE(Sound::has_music(t.key));
        std::string why;
        auto clip = AudioClip::load(data_path(Sound::MUSIC_FOLDER + t.key + ".ogg"), &why);
        ASSERT_TRUE(clip) << why;
        EXPECT_TRUE(clip->loops());
        EXPECT_GT(clip->length(), 50.0);
        EXPECT_LT(clip->length(), 70.0);
    }
}

TEST(Music, LevelsSeamsAndTempos) {
    // The tempo each track was written at.
    const std::map<std::string, double> bpm = {{"chill_lofi", 80},  {"coffee_house", 120}, {"happy_lofi_day", 90},
                                               {"bossa_nova", 132}, {"iced_village", 84},  {"synthwave", 100}};
    for (const MusicTrack& t : Sound::TRACKS) {
        SCOPED_TRACE(t.key);
        auto clip = AudioClip::load(data_path(Sound::MUSIC_FOLDER + t.key + ".ogg"));
        ASSERT_TRUE(clip);
        ASSERT_EQ(clip->channels(), 1);
        std::vector<double> x = samples_of(*clip);
        double peak = 0;
        for (double v : x) peak = std::max(peak, std::fabs(v));
        double whole = rms(x, 0, x.size());
        EXPECT_GT(peak, 0.5);
        EXPECT_LT(peak, 0.99);  // no clipping
        EXPECT_GT(whole, 0.05);
        EXPECT_LT(whole, 0.35);

        // The last half second runs into the first without a gap or a jump.
        size_t half = size_t(clip->sample_rate() / 2);
        double end = rms(x, x.size() - half, half), start = rms(x, 0, half);
        EXPECT_GT(start, 0.25 * whole);
        EXPECT_GT(end, 0.25 * whole);
        std::vector<double> steps;
        for (size_t i = 1; i < x.size(); ++i) steps.push_back(std::fabs(x[i] - x[i - 1]));
        std::nth_element(steps.begin(), steps.begin() + long(steps.size() * 999 / 1000), steps.end());
        double big_step = steps[steps.size() * 999 / 1000];
        EXPECT_LE(std::fabs(x.front() - x.back()), big_step);

        double heard = tempo_of(x, clip->sample_rate());
        double written = bpm.at(t.key);
        bool near = false;
        for (double k : {0.5, 1.0, 2.0}) near = near || std::fabs(heard - written * k) <= written * k * 0.03;
        EXPECT_TRUE(near) << "heard " << heard << " bpm, written at " << written;
    }
}

// The jukebox moves from track to track under the game's own sounds: every
// track at 44.1 kHz, at one integrated loudness (-16 LUFS, within 1 LU) with
// its true peak under -1 dBTP, never falling into digital silence, no narrow
// line (a beep) standing above its neighbourhood of the spectrum, at least a
// quarter of its power above 200 Hz (what a laptop's speakers can play), and
// no click or gap where it wraps round.
TEST(Music, MasteredForPlayingUnderTheGame) {
    for (const MusicTrack& t : Sound::TRACKS) {
        SCOPED_TRACE(t.key);
        auto clip = AudioClip::load(data_path(Sound::MUSIC_FOLDER + t.key + ".ogg"));
        ASSERT_TRUE(clip);
        const int rate = clip->sample_rate();
        EXPECT_EQ(rate, 44100);
        std::vector<double> x = samples_of(*clip);
        if (clip->channels() == 2) {
            std::vector<double> mono(x.size() / 2);
            for (size_t i = 0; i < mono.size(); ++i) mono[i] = 0.5 * (x[2 * i] + x[2 * i + 1]);
            x.swap(mono);
        }
        ASSERT_GT(x.size(), size_t(rate) * 10);

        EXPECT_NEAR(integrated_loudness(x, rate), -16.0, 1.0);
        EXPECT_LT(true_peak_db(x), -1.0);
        EXPECT_LT(longest_silence(x, rate), 0.01);
        std::vector<double> power = power_spectrum(x, 8192);
        EXPECT_GE(share_above(power, rate, 200), 0.25);
        Line line = strongest_line(power, rate);
        EXPECT_LT(line.db, 24.0) << "a line at " << line.hz << " Hz";

        // The seam: the 5 ms around the wrap hold no more sudden change than
        // 99 in 100 such stretches of the track, and the tenth of a second
        // about it is no quieter than the quietest tenth of the track's in ten.
        const size_t n = x.size(), bit = size_t(rate) / 200, tenth = size_t(rate) / 10;
        auto change_at = [&](size_t from) {
            double sum = 0;
            for (size_t i = from; i < from + bit; ++i) {
                double d = x[i % n] - x[(i + n - 1) % n];
                sum += d * d;
            }
            return sum;
        };
        auto level_at = [&](size_t from) {
            double sum = 0;
            for (size_t i = from; i < from + tenth; ++i) sum += x[i % n] * x[i % n];
            return sum;
        };
        std::vector<double> changes, levels;
        for (size_t at = bit; at + bit < n; at += bit) changes.push_back(change_at(at));
        for (size_t at = tenth; at + tenth < n; at += tenth) levels.push_back(level_at(at));
        std::sort(changes.begin(), changes.end());
        std::sort(levels.begin(), levels.end());
        EXPECT_LE(change_at(n - bit / 2), changes[changes.size() * 99 / 100]);
        EXPECT_GE(level_at(n - tenth / 2), levels[levels.size() / 10]);
    }
}

}  // namespace
}  // namespace velloran

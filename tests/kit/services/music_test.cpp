// The packaged music, checked without listening: every track of the jukebox
// is there, loops by its own mark, lasts about a minute, is loud enough
// without clipping, runs into its own start without a seam, and keeps the
// tempo it was written at.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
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

double rms(const std::vector<double>& x, size_t from, size_t count) {
    double sum = 0;
    for (size_t i = from; i < from + count && i < x.size(); ++i) sum += x[i] * x[i];
    return std::sqrt(sum / double(std::max<size_t>(1, count)));
}

// The beat as heard: the lag at which the rise of loudness repeats best.
double tempo_of(const std::vector<double>& x, int rate) {
    const size_t hop = 128;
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

}  // namespace
}  // namespace velloran

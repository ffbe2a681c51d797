/*
 * Decodes a whole sound file through libsndfile into 16-bit samples, or wraps samples already at
 * hand, and gives out a clip that is const from then on. load checks the header before it
 * allocates, and closes the file on each path out once it is open.
 */
#include "platform/audio/audio_clip.h"

#include <sndfile.h>

#include <algorithm>
#include <cctype>
#include <filesystem>

namespace velloran {

namespace {
// Longest file we decode into memory (10 minutes of stereo at 48 kHz).
constexpr int64_t MAX_SAMPLES = int64_t(48000) * 2 * 600;

// Matches any comment containing the word in any case, so "Looping" counts; a file without a
// comment doesn't loop.
bool says_loop(const char* comment) {
    if (!comment) return false;
    std::string s(comment);
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return s.find("loop") != std::string::npos;
}
}  // namespace

std::shared_ptr<const AudioClip> AudioClip::load(const std::string& path, std::string* error) {
    auto fail = [&](const std::string& why) -> std::shared_ptr<const AudioClip> {
        if (error) *error = why;
        return nullptr;
    };
    SF_INFO info{};
    SNDFILE* f = sf_open(path.c_str(), SFM_READ, &info);
    // With no handle to ask, a null argument makes sf_strerror report why the last open failed.
    if (!f) return fail("Can't read the sound " + path + ": " + sf_strerror(nullptr));
    if (info.channels < 1 || info.channels > 2 || info.samplerate <= 0) {
        sf_close(f);
        return fail("The sound " + path + " has an unusable layout.");
    }
    // The limit counts samples over all channels, 57,600,000 of them, so mono at 48 kHz may run 20
    // minutes.
    if (info.frames < 0 || info.frames * info.channels > MAX_SAMPLES) {
        sf_close(f);
        return fail("The sound " + path + " is too long.");
    }
    auto clip = std::make_shared<AudioClip>();
    clip->_path = path;
    clip->_name = std::filesystem::path(path).filename().string();
    clip->_rate = info.samplerate;
    clip->_channels = info.channels;
    // Read while the file is open, because the string belongs to the handle.
    clip->_loops = says_loop(sf_get_string(f, SF_STR_COMMENT));
    // Float reads scale Vorbis correctly; short reads of Vorbis may clip.
    sf_command(f, SFC_SET_CLIPPING, nullptr, SF_TRUE);
    std::vector<float> buf(size_t(info.frames) * info.channels);
    sf_count_t got = buf.empty() ? 0 : sf_readf_float(f, buf.data(), info.frames);
    sf_close(f);
    if (got < 0) return fail("Can't decode the sound " + path + ".");
    // The decoder may deliver fewer frames than the header promised; trimming keeps the unread
    // zeros from becoming silence at the end.
    buf.resize(size_t(got) * info.channels);
    clip->_samples.resize(buf.size());
    for (size_t i = 0; i < buf.size(); ++i) {
        // Without the clamp, 1.2 would scale to 39320 and overflow 16 bits. 0.5 becomes 16383, the
        // fraction being cut off.
        float v = std::clamp(buf[i], -1.0f, 1.0f);
        clip->_samples[i] = int16_t(v * 32767.0f);
    }
    return clip;
}

std::shared_ptr<const AudioClip> AudioClip::from_samples(std::string name, int sample_rate, int channels,
                                                         std::vector<int16_t> samples, bool loops) {
    auto clip = std::make_shared<AudioClip>();
    clip->_name = std::move(name);
    clip->_rate = sample_rate;
    clip->_channels = std::clamp(channels, 1, 2);
    clip->_loops = loops;
    clip->_samples = std::move(samples);
    return clip;
}

}  // namespace velloran

#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace velloran {

// A whole sound decoded into 16-bit samples (interleaved when stereo), so
// playing it never reads a file.
class AudioClip {
public:
    // Decodes a file libsndfile reads (our sounds are Ogg Vorbis). Returns
    // null and a ready sentence in *error when it can't.
    static std::shared_ptr<const AudioClip> load(const std::string& path, std::string* error = nullptr);
    static std::shared_ptr<const AudioClip> from_samples(std::string name, int sample_rate, int channels,
                                                         std::vector<int16_t> samples, bool loops = false);

    // The file name without its folder ("card_play_2.ogg").
    const std::string& name() const { return _name; }
    const std::string& path() const { return _path; }
    int sample_rate() const { return _rate; }
    int channels() const { return _channels; }
    int64_t frames() const { return _channels > 0 ? int64_t(_samples.size()) / _channels : 0; }
    double length() const { return _rate > 0 ? double(frames()) / _rate : 0.0; }
    // Loops when the file's comment tag says "loop": whether a bed or a
    // track loops is a property of the packaged file.
    bool loops() const { return _loops; }
    const std::vector<int16_t>& samples() const { return _samples; }

private:
    std::string _name;
    std::string _path;
    int _rate = 0;
    int _channels = 0;
    bool _loops = false;
    std::vector<int16_t> _samples;
};

}  // namespace velloran

/*
 * Encodes a mono buffer to Ogg Vorbis: samples go in chunks to the analysis, which yields blocks,
 * then packets, then pages that are written out. Everything lands in a neighbouring .new file,
 * renamed over the target only after the writes and the close succeeded, so a failure leaves an
 * existing target untouched. The library needs its set-up calls in the order used here, and the
 * clean-up runs in reverse.
 */
#include "ogg_writer.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>

namespace velloran::sound_bank {

namespace {
// FNV-1a: the XOR comes before the multiply, and unsigned wrap-around is part of the hash. The
// mask drops the top bit so that the caller's cast to int stays non-negative.
uint32_t name_hash(const std::string& s) {
    uint32_t h = 2166136261u;
    for (unsigned char c : s) h = (h ^ c) * 16777619u;
    return h & 0x7fffffffu;
}
}  // namespace

bool write_ogg(const std::string& path, const Buf& samples, bool loops, double quality, std::string* why) {
    std::string name = std::filesystem::path(path).filename().string();
    std::string tmp = path + ".new";
    FILE* f = std::fopen(tmp.c_str(), "wb");
    if (!f) {
        if (why) *why = "can't write " + tmp;
        return false;
    }
    vorbis_info vi;
    vorbis_info_init(&vi);
    if (vorbis_encode_init_vbr(&vi, 1, RATE, float(quality)) != 0) {
        vorbis_info_clear(&vi);
        std::fclose(f);
        std::filesystem::remove(tmp);
        if (why) *why = "the Vorbis encoder refused the settings";
        return false;
    }
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    vorbis_comment_add_tag(&vc, "TITLE", name.c_str());
    vorbis_comment_add_tag(&vc, "ARTIST", "Velloran (synthesised)");
    if (loops) vorbis_comment_add_tag(&vc, "COMMENT", "loop");

    vorbis_dsp_state vd;
    vorbis_block vb;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    ogg_stream_init(&os, int(name_hash(name)));

    bool ok = true;
    auto write_page = [&](const ogg_page& og) {
        if (std::fwrite(og.header, 1, size_t(og.header_len), f) != size_t(og.header_len)) ok = false;
        if (std::fwrite(og.body, 1, size_t(og.body_len), f) != size_t(og.body_len)) ok = false;
    };
    {
        // The three header packets must lead the stream. Flushing them out here makes the audio
        // start on a fresh page, as Vorbis requires.
        ogg_packet h, hc, hcode;
        vorbis_analysis_headerout(&vd, &vc, &h, &hc, &hcode);
        ogg_stream_packetin(&os, &h);
        ogg_stream_packetin(&os, &hc);
        ogg_stream_packetin(&os, &hcode);
        ogg_page og;
        while (ogg_stream_flush(&os, &og)) write_page(og);
    }
    size_t pos = 0;
    const size_t CHUNK = 1024;
    bool eos = false;
    while (!eos) {
        // pos never passes samples.size(), so the subtraction can't wrap. 2500 samples give 1024,
        // 1024, 452 and then 0, which tells the encoder the input has ended.
        size_t n = std::min(CHUNK, samples.size() - pos);
        if (n == 0) {
            vorbis_analysis_wrote(&vd, 0);
        } else {
            float** buf = vorbis_analysis_buffer(&vd, int(n));
            for (size_t i = 0; i < n; ++i) {
                float v = samples[pos + i];
                // Non-finite samples, infinities included, become silence; std::clamp alone would
                // let a NaN through.
                buf[0][i] = std::isfinite(v) ? std::clamp(v, -1.0f, 1.0f) : 0.0f;
            }
            vorbis_analysis_wrote(&vd, int(n));
            pos += n;
        }
        while (vorbis_analysis_blockout(&vd, &vb) == 1) {
            vorbis_analysis(&vb, nullptr);
            vorbis_bitrate_addblock(&vb);
            ogg_packet op;
            while (vorbis_bitrate_flushpacket(&vd, &op)) {
                ogg_stream_packetin(&os, &op);
                ogg_page og;
                while (ogg_stream_pageout(&os, &og)) {
                    write_page(og);
                    if (ogg_page_eos(&og)) eos = true;
                }
            }
        }
        if (n == 0 && !eos) {
            // Flush whatever the encoder still holds.
            ogg_page og;
            while (ogg_stream_flush(&os, &og)) {
                write_page(og);
                if (ogg_page_eos(&og)) eos = true;
            }
            eos = true;
        }
    }
    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    // Closing flushes buffered bytes, so a full disk may show up only here; it has to come before
    // the rename.
    if (std::fclose(f) != 0) ok = false;
    std::error_code ec;
    if (ok) std::filesystem::rename(tmp, path, ec);
    if (!ok || ec) {
        std::filesystem::remove(tmp, ec);
        if (why) *why = "can't write " + path;
        return false;
    }
    return true;
}

}  // namespace velloran::sound_bank

/*
 * Builds the table of effects, voice clips and café ambience, each entry pairing a folder, file
 * name and seed with a function that synthesises the sound. The recipes share one shape: make
 * noise, glides, ticks or bells, filter and shape them, then mix the layers at given seconds and
 * gains. all_sounds() only stores the closures; nothing is synthesised until one is run with an
 * Rng. Recipes draw from that Rng in sequence, so an added or moved draw changes the random values
 * after it in the same sound. Final loudness is set by a last normalize, so gains inside a recipe
 * are relative.
 */
#include "sounds.h"

#include <algorithm>
#include <cmath>

namespace velloran::sound_bank {

namespace {

// Equal temperament with 69 as 440 Hz: 12 steps double the frequency, so 81 gives 880 and 57 gives
// 220. Fractions work too; the losing jingles end on 49.5 and 47.5.
double note(double midi) { return 440.0 * std::pow(2.0, (midi - 69.0) / 12.0); }

// ---- Cards ----

// A card hitting the felt: a bright noise snap over a short low body.
Buf card_slap(Rng& rng, double bright, double body) {
    Buf snap = tick(rng, bright, 0.9, 0.09, 0.012);
    Buf thump = sine_glide(body * 1.4, body, 0.09);
    env_decay(thump, 0.001, 0.018);
    Buf b;
    mix(b, snap, 0.0, 0.8);
    mix(b, thump, 0.0, 0.5);
    lowpass(b, 6000);
    return b;
}

// A card leaving the deck: a rising air swish ending in a soft tap.
Buf card_swish(Rng& rng, double f0, double f1) {
    Buf air = noise(rng, 0.11);
    bandpass(air, f0, 1.2, f1);
    env_swell(air, 0.75);
    // Filtering takes away a share of the noise's level that depends on f0 and f1, so the swish is
    // rescaled to a known peak before the tap is balanced against it.
    normalize(air, 0.6);
    Buf tap = tick(rng, 3200, 1.5, 0.03, 0.006);
    Buf b;
    mix(b, air);
    mix(b, tap, 0.085, 0.35);
    return b;
}

// Many quick card ticks: a riffle. Rate rises then falls; density is ticks per second.
Buf riffle(Rng& rng, double seconds, double density, double centre) {
    Buf b = silence(seconds + 0.05);
    double t = 0.0;
    while (t < seconds) {
        double u = t / seconds;
        // sin(u * PI) is 0 at the ends and 1 in the middle, so a density of 34 starts near 18.7
        // ticks per second and peaks at 49.3. The 0.55 floor keeps rate above zero, which the
        // division below and the end of the loop depend on; density must be positive.
        double rate = density * (0.55 + 0.9 * std::sin(u * PI));
        Buf k = tick(rng, centre * rng.randf_range(0.8, 1.25), 1.4, 0.025, 0.004);
        mix(b, k, t, rng.randf_range(0.5, 1.0) * (0.6 + 0.4 * std::sin(u * PI)));
        t += 1.0 / rate * rng.randf_range(0.7, 1.3);
    }
    Buf whirr = noise(rng, seconds);
    bandpass(whirr, centre * 0.6, 0.8);
    env_swell(whirr, 0.5);
    normalize(whirr, 0.25);
    mix(b, whirr);
    // A last bridge slap as the halves meet.
    mix(b, card_slap(rng, 2400, 160), seconds - 0.02, 0.7);
    return b;
}

// Cards gathered off the table: a sliding sweep and two settling taps.
Buf trick_take(Rng& rng, double f0, double f1) {
    Buf slide = noise(rng, 0.3);
    bandpass(slide, f0, 0.9, f1);
    env_points(slide, {{0.0, 0.0}, {0.05, 1.0}, {0.2, 0.6}, {0.3, 0.0}});
    normalize(slide, 0.55);
    Buf b;
    mix(b, slide);
    mix(b, card_slap(rng, 2000, 150), 0.22, 0.6);
    mix(b, card_slap(rng, 2600, 170), 0.29, 0.4);
    return b;
}

// ---- Tones ----

Buf chime(double f, double seconds, double level = 1.0) {
    // Upper partials are weaker and die sooner, so the strike is bright and the tail nearly pure.
    // level scales all partials alike and so changes loudness, not colour.
    return bell(f, {{1.0, level, 0.45}, {2.0, 0.35 * level, 0.25}, {3.01, 0.15 * level, 0.15},
                    {4.2, 0.06 * level, 0.08}},
                seconds);
}

// A soft warm tone (few harmonics) with a gentle attack.
Buf soft_tone(double f0, double f1, double seconds) {
    Buf b = saw_glide(f0, f1, seconds, 5);
    lowpass(b, 900);
    env_adsr(b, 0.03, 0.15, 0.6, seconds * 0.5);
    return b;
}

// Plays the notes step seconds apart, each lasting tail seconds, so they overlap into a chord when
// tail is longer than step. Gain climbs along the run and the final note gets 30 percent more:
// three notes get 0.8, 0.87 and 1.21. An empty list gives an empty buffer.
Buf arpeggio(const std::vector<double>& notes, double step, double tail, double level = 1.0) {
    Buf b;
    for (size_t i = 0; i < notes.size(); ++i) {
        double last = i + 1 == notes.size() ? 1.3 : 1.0;
        mix(b, chime(note(notes[i]), tail, level), step * double(i), last * (0.8 + 0.2 * double(i) / notes.size()));
    }
    return b;
}

Buf blip(double f0, double f1, double seconds) {
    Buf b = sine_glide(f0, f1, seconds);
    Buf h = sine_glide(f0 * 2, f1 * 2, seconds);
    mix(b, h, 0.0, 0.25);
    env_decay(b, 0.004, seconds / 3.5);
    return b;
}

// ---- Desk things ----

Buf ceramic_clunk(Rng& rng) {
    Buf thud = sine_glide(190, 120, 0.2);
    env_decay(thud, 0.001, 0.035);
    Buf ring = bell(1900, {{1.0, 0.5, 0.06}, {1.63, 0.35, 0.05}, {2.41, 0.2, 0.035}}, 0.25);
    Buf knock = tick(rng, 1200, 1.0, 0.05, 0.008);
    Buf b;
    mix(b, thud, 0.0, 0.8);
    mix(b, ring, 0.002, 0.45);
    mix(b, knock, 0.0, 0.5);
    return b;
}

// Shapes noise with a resonant band-pass whose centre changes on every sample, so the filter is
// written out here with its own history instead of going through bandpass().
Buf slurp(Rng& rng) {
    Buf b = noise(rng, 0.5);
    // The centre wobbles like air through liquid.
    Buf out(b.size());
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    for (size_t i = 0; i < b.size(); ++i) {
        double t = double(i) / RATE;
        // The centre swings 500 Hz either way, eleven times a second, around a base that climbs
        // from 900 to 1200 Hz, so it stays between 400 and 1700 Hz.
        double f = 900 + 500 * std::sin(2 * PI * 11 * t) + 600 * t;
        double w = 2 * PI * f / RATE, q = 5.0;
        double alpha = std::sin(w) / (2 * q), a0 = 1 + alpha;
        // Second-order band-pass: x1 and x2 are the previous inputs, y1 and y2 the previous
        // outputs. There is no x1 term because its coefficient is zero in this filter.
        double y = (alpha / a0) * b[i] - (alpha / a0) * x2 + (2 * std::cos(w) / a0) * y1 - ((1 - alpha) / a0) * y2;
        x2 = x1;
        x1 = b[i];
        y2 = y1;
        y1 = y;
        out[i] = float(y);
    }
    env_points(out, {{0.0, 0.0}, {0.06, 0.8}, {0.18, 0.4}, {0.26, 1.0}, {0.42, 0.5}, {0.5, 0.0}});
    return out;
}

Buf dice_roll(Rng& rng) {
    // Bounces come closer together; the last clack lands 1.05 s in.
    Buf b = silence(1.4);
    std::vector<double> hits;
    double t = 0.04, gap = 0.16;
    while (t < 0.98) {
        hits.push_back(t);
        t += gap * rng.randf_range(0.6, 1.1);
        // Before the random spread, gaps shrink by 14 percent per bounce, 0.16, 0.138, 0.118 and
        // so on, down to 35 ms. Bounces start before 0.98 s, so the final clack has at least 70 ms
        // to itself.
        gap = std::max(0.035, gap * 0.86);
    }
    for (double h : hits) {
        Buf k = tick(rng, rng.randf_range(2200, 3800), 3.0, 0.05, 0.01);
        Buf w = bell(rng.randf_range(1400, 1800), {{1.0, 0.3, 0.02}, {2.3, 0.15, 0.015}}, 0.05);
        mix(b, k, h, rng.randf_range(0.3, 0.7));
        mix(b, w, h, 0.3);
    }
    Buf last = tick(rng, 2600, 2.0, 0.1, 0.02);
    Buf thud = sine_glide(260, 180, 0.1);
    env_decay(thud, 0.001, 0.02);
    mix(b, last, 1.05, 1.0);
    mix(b, thud, 1.05, 0.6);
    return b;
}

Buf stack_slide(Rng& rng) {
    Buf b = noise(rng, 0.4);
    lowpass_sweep(b, 500, 1400, 1.5);
    env_points(b, {{0.0, 0.0}, {0.08, 1.0}, {0.3, 0.7}, {0.4, 0.0}});
    return b;
}

Buf soft_thud(Rng& rng, double f) {
    Buf body = sine_glide(f * 1.5, f, 0.2);
    env_decay(body, 0.002, 0.04);
    Buf felt = noise(rng, 0.2);
    lowpass(felt, 700);
    env_decay(felt, 0.001, 0.02);
    normalize(felt, 0.7);
    Buf b;
    mix(b, body, 0.0, 0.9);
    mix(b, felt, 0.0, 0.6);
    return b;
}

Buf rustle(Rng& rng, double seconds) {
    Buf b = noise(rng, seconds);
    highpass(b, 2500);
    // Crackly: the level jumps every few milliseconds.
    double level = 0.0;
    for (size_t i = 0; i < b.size(); ++i) {
        // A level is held for 90 samples; i = 0 draws one too, so the initial 0 is never heard.
        // Squaring favours quiet steps, 0.5 becoming 0.25, which leaves a few loud crackles over a
        // soft rest.
        if (i % 90 == 0) level = std::pow(rng.randf(), 2.0);
        b[i] *= float(level);
    }
    env_swell(b, 0.35);
    return b;
}

Buf drip() {
    Buf b = sine_glide(700, 1700, 0.08);
    env_decay(b, 0.002, 0.025);
    Buf plink = sine_glide(1500, 1300, 0.2);
    env_decay(plink, 0.001, 0.05);
    Buf out;
    mix(out, b);
    mix(out, plink, 0.06, 0.35);
    return out;
}

Buf breath(Rng& rng, double seconds, double peak_at, double cutoff) {
    Buf b = noise(rng, seconds);
    lowpass(b, cutoff);
    lowpass(b, cutoff * 1.5);
    env_swell(b, peak_at);
    return b;
}

// Two overlapping layers: the scratch is over by 0.1 s, while the flame stays silent until 0.05 s
// and reaches full level at 0.12 s, so one grows out of the other.
Buf match_strike(Rng& rng) {
    Buf scratch = noise(rng, 0.1);
    bandpass(scratch, 3500, 0.8, 2200);
    env_points(scratch, {{0.0, 0.0}, {0.01, 1.0}, {0.05, 0.9}, {0.1, 0.0}});
    Buf flame = noise(rng, 0.6);
    lowpass(flame, 600);
    env_points(flame, {{0.0, 0.0}, {0.05, 0.0}, {0.12, 1.0}, {0.6, 0.0}});
    normalize(flame, 0.6);
    Buf b;
    mix(b, scratch, 0.0, 0.8);
    mix(b, flame);
    return b;
}

// A switch: a light pre-click, then the main click at the key moment.
Buf switch_click(Rng& rng, double at, double f) {
    Buf b = silence(0.22);
    // The pre-click falls 30 ms before at, so at must be 0.03 or more; the lamp sounds pass 0.115
    // and 0.105.
    mix(b, tick(rng, f * 0.7, 2.0, 0.02, 0.003), at - 0.03, 0.3);
    mix(b, tick(rng, f, 3.0, 0.04, 0.006), at, 1.0);
    Buf body = sine_glide(420, 300, 0.05);
    env_decay(body, 0.0005, 0.01);
    mix(b, body, at, 0.4);
    return b;
}

Buf squeak() {
    size_t n = frames_for(0.34);
    std::vector<double> pitch(n);
    for (size_t i = 0; i < n; ++i) {
        double t = double(i) / RATE;
        // The sine argument stops at 0.8 PI, so the pitch rises from 900 to 1500 Hz at about 0.14
        // s, drops to about 1250 by 0.22 s and holds there. Without the min() it would go on
        // falling.
        double contour = 900 + 600 * std::sin(std::min(1.0, t / 0.22) * PI * 0.8);
        pitch[i] = contour * (1.0 + 0.02 * std::sin(2 * PI * 28 * t));
    }
    Buf b = formant_voice(pitch, {{1300, 200, 1.0}, {2700, 300, 0.5}});
    env_adsr(b, 0.02, 0.05, 0.8, 0.1);
    return b;
}

Buf paper_flip(Rng& rng, double centre) {
    Buf b = noise(rng, 0.28);
    bandpass(b, centre, 0.7, centre * 1.6);
    // Flutter of the page edge.
    for (size_t i = 0; i < b.size(); ++i) {
        double t = double(i) / RATE;
        b[i] *= float(0.6 + 0.4 * std::sin(2 * PI * 38 * t));
    }
    env_points(b, {{0.0, 0.0}, {0.03, 1.0}, {0.12, 0.5}, {0.28, 0.0}});
    mix(b, tick(rng, 2500, 1.2, 0.03, 0.005), 0.2, 0.5);
    return b;
}

// Five bells climb a major chord 50 ms apart, each a little quieter: for a start_note of 79 they
// are 79, 86, 91, 95 and 98, at gains from 0.5 down to 0.26.
Buf twinkle(double start_note, double seconds) {
    Buf b;
    const double steps[] = {0, 7, 12, 16, 19};
    for (int i = 0; i < 5; ++i) {
        Buf c = bell(note(start_note + steps[i]), {{1.0, 1.0, 0.18}, {2.76, 0.2, 0.06}}, seconds);
        mix(b, c, 0.05 + 0.05 * i, 0.5 - 0.06 * i);
    }
    return b;
}

Buf record_scratch(Rng& rng) {
    Buf b = noise(rng, 0.5);
    Buf out(b.size());
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    for (size_t i = 0; i < b.size(); ++i) {
        double t = double(i) / RATE;
        // Forward and back like a hand on the disc.
        double f = 1200 * std::pow(2.0, 1.3 * std::sin(2 * PI * 4.5 * t));
        // The centre f swings 1.3 octaves either way, from about 490 to 2950 Hz. Putting the sine
        // in the exponent makes the rise and the fall equally wide to the ear.
        double w = 2 * PI * f / RATE, q = 3.0;
        double alpha = std::sin(w) / (2 * q), a0 = 1 + alpha;
        double y = (alpha / a0) * b[i] - (alpha / a0) * x2 + (2 * std::cos(w) / a0) * y1 - ((1 - alpha) / a0) * y2;
        x2 = x1;
        x1 = b[i];
        y2 = y1;
        y1 = y;
        out[i] = float(y);
    }
    env_points(out, {{0.0, 0.0}, {0.02, 1.0}, {0.4, 0.8}, {0.5, 0.0}});
    return out;
}

Buf needle_drop(Rng& rng) {
    Buf b = silence(0.7);
    Buf thump = sine_glide(120, 70, 0.15);
    env_decay(thump, 0.001, 0.04);
    mix(b, thump, 0.03, 0.8);
    mix(b, tick(rng, 1800, 1.0, 0.03, 0.004), 0.03, 0.5);
    // Crackle and a little hiss of the groove.
    Buf hiss = noise(rng, 0.62);
    highpass(hiss, 3000);
    // The hiss is brought down to 0.08 before the crackles go in at 0.1 to 0.3, so the pops stand
    // out. Normalising after them would scale both together.
    normalize(hiss, 0.08);
    for (int i = 0; i < 14; ++i) mix(hiss, tick(rng, rng.randf_range(2000, 5000), 2.0, 0.01, 0.001),
                                     rng.randf_range(0.0, 0.6), rng.randf_range(0.1, 0.3));
    env_points(hiss, {{0.0, 0.0}, {0.05, 1.0}, {0.45, 0.8}, {0.62, 0.0}});
    mix(b, hiss, 0.05);
    return b;
}

Buf globe_shake(Rng& rng) {
    Buf water = noise(rng, 0.8);
    lowpass_sweep(water, 400, 900, 2.0);
    for (size_t i = 0; i < water.size(); ++i) {
        double t = double(i) / RATE;
        water[i] *= float(0.5 + 0.5 * std::sin(2 * PI * 6 * t));
    }
    env_swell(water, 0.3);
    normalize(water, 0.6);
    Buf b;
    mix(b, water);
    for (int i = 0; i < 7; ++i) {
        Buf g = bell(rng.randf_range(3000, 5000), {{1.0, 1.0, 0.05}}, 0.12);
        mix(b, g, rng.randf_range(0.1, 0.65), 0.12);
    }
    return b;
}

// The finished tap is shifted 20 ms behind silence. The tick already sits 20 ms into the ring, so
// it is heard at 40 ms.
Buf glass_tap(Rng& rng) {
    Buf b = bell(2400, {{1.0, 0.8, 0.07}, {1.52, 0.5, 0.05}, {2.71, 0.25, 0.03}}, 0.18);
    mix(b, tick(rng, 4000, 2.0, 0.01, 0.002), 0.02, 0.4);
    Buf out = silence(0.02);
    mix(out, b, 0.02);
    return out;
}

// Each bubble is a short glide up to 1.6 to 2.4 times its starting pitch. Starts stay below 0.7 s
// and lengths within 0.06 s, so they all fit the 0.85 s buffer.
Buf bubbles(Rng& rng) {
    Buf b = silence(0.85);
    double t = 0.02;
    while (t < 0.7) {
        double f = rng.randf_range(500, 1100);
        Buf bub = sine_glide(f, f * rng.randf_range(1.6, 2.4), rng.randf_range(0.03, 0.06));
        env_decay(bub, 0.003, 0.015);
        mix(b, bub, t, rng.randf_range(0.3, 0.8));
        t += rng.randf_range(0.04, 0.11);
    }
    return b;
}

// ---- Pets ----

// A pitch contour given as (second, Hz) points, then a voiced sound.
std::vector<double> contour(const std::vector<std::pair<double, double>>& pts, double seconds, double vibrato = 0.0) {
    // pts must hold at least one point, in ascending time and with pitches above zero, since the
    // code below reads pts.back() and divides by a pitch. Outside the given times the nearest
    // point's pitch is held.
    size_t n = frames_for(seconds);
    std::vector<double> p(n);
    // t only grows, so k never needs to go back and the points are walked once.
    size_t k = 0;
    for (size_t i = 0; i < n; ++i) {
        double t = double(i) / RATE;
        while (k + 1 < pts.size() && pts[k + 1].first <= t) ++k;
        double v;
        if (k + 1 >= pts.size()) v = pts.back().second;
        else {
            double u = std::clamp((t - pts[k].first) / (pts[k + 1].first - pts[k].first), 0.0, 1.0);
            // Interpolates by ratio, so the glide is even in musical steps: halfway from 520 to
            // 640 Hz gives about 577, not 580.
            v = pts[k].second * std::pow(pts[k + 1].second / pts[k].second, u);
        }
        p[i] = v * (1.0 + vibrato * std::sin(2 * PI * 6 * t));
    }
    return p;
}

Buf meow(const std::vector<std::pair<double, double>>& pts, double seconds, double f1, double f2) {
    Buf b = formant_voice(contour(pts, seconds, 0.01), {{f1, 150, 1.0}, {f2, 250, 0.6}, {3200, 400, 0.2}});
    env_adsr(b, 0.03, 0.1, 0.8, seconds * 0.4);
    lowpass(b, 5000);
    return b;
}

Buf lick(Rng& rng) {
    Buf b = silence(0.45);
    for (int i = 0; i < 3; ++i) {
        Buf l = noise(rng, 0.06);
        bandpass(l, 1800, 1.5, 3000);
        env_points(l, {{0.0, 0.0}, {0.01, 1.0}, {0.06, 0.0}});
        mix(b, l, 0.03 + 0.13 * i, 0.7);
    }
    return b;
}

Buf purr(Rng& rng) {
    Buf b = noise(rng, 1.6);
    lowpass(b, 300);
    lowpass(b, 300);
    for (size_t i = 0; i < b.size(); ++i) {
        double t = double(i) / RATE;
        // Cubing the 26 Hz wave narrows it into pulses: the midpoint drops from 0.5 to 0.125 while
        // the peak stays at 1, so separate throbs are heard.
        double pulse = std::pow(0.5 + 0.5 * std::sin(2 * PI * 26 * t), 3.0);
        // Breathing in and out: two phrases.
        double breath = 0.6 + 0.4 * std::sin(2 * PI * 0.65 * t);
        b[i] *= float(pulse * breath);
    }
    Buf hum = sine_glide(52, 50, 1.6);
    mix(b, hum, 0.0, 0.05);
    env_adsr(b, 0.15, 0.1, 1.0, 0.3);
    return b;
}

// The pitch jumps up and then falls, 396 to 446 to 264 Hz for an f0 of 330. Voice and rasp are
// each normalised first, so their 0.8 to 0.3 balance holds for other pitches.
Buf bark(Rng& rng, double f0) {
    double len = 0.28;
    Buf voice = formant_voice(contour({{0.0, f0 * 1.2}, {0.05, f0 * 1.35}, {len, f0 * 0.8}}, len),
                              {{700, 200, 1.0}, {1300, 250, 0.6}, {2600, 400, 0.25}});
    Buf rasp = noise(rng, len);
    bandpass(rasp, 1200, 0.8);
    normalize(rasp, 0.3);
    normalize(voice, 0.8);
    Buf b;
    mix(b, voice);
    mix(b, rasp);
    env_points(b, {{0.0, 0.0}, {0.015, 1.0}, {0.08, 0.8}, {len, 0.0}});
    lowpass(b, 4500);
    return b;
}

Buf dog_dream(Rng& rng) {
    // Muffled little woofs through closed lips.
    Buf b = silence(0.9);
    for (int i = 0; i < 3; ++i) {
        double f = 260 - 20 * i;
        Buf w = formant_voice(contour({{0.0, f}, {0.12, f * 1.15}, {0.18, f * 0.9}}, 0.18),
                              {{400, 150, 1.0}, {900, 200, 0.3}});
        env_points(w, {{0.0, 0.0}, {0.03, 1.0}, {0.18, 0.0}});
        lowpass(w, 1200);
        mix(b, w, 0.05 + 0.25 * i, 0.8 - 0.2 * i);
    }
    Buf air = breath(rng, 0.9, 0.5, 800);
    normalize(air, 0.1);
    mix(b, air);
    return b;
}

Buf tail_thumps(Rng& rng) {
    Buf b = silence(0.75);
    // Beats land at 0.03, 0.23 and 0.43 s, rising from 90 to 110 Hz while the gain falls from 0.9
    // to 0.6.
    for (int i = 0; i < 3; ++i) mix(b, soft_thud(rng, 90 + 10 * i), 0.03 + 0.2 * i, 0.9 - 0.15 * i);
    return b;
}

Buf sigh(Rng& rng) {
    Buf b = noise(rng, 0.9);
    bandpass(b, 900, 0.7, 450);
    env_points(b, {{0.0, 0.0}, {0.12, 1.0}, {0.4, 0.7}, {0.9, 0.0}});
    Buf v = formant_voice(contour({{0.0, 150}, {0.9, 110}}, 0.9), {{500, 150, 1.0}});
    env_points(v, {{0.0, 0.0}, {0.15, 0.3}, {0.5, 0.15}, {0.9, 0.0}});
    mix(b, v, 0.0, 0.3);
    return b;
}

// The 20 ms of silence is only a starting size: mix extends the buffer when the longer thud goes
// in, just as it fills the empty ones elsewhere.
Buf cork_pin(Rng& rng) {
    Buf b = silence(0.02);
    mix(b, tick(rng, 3500, 2.5, 0.02, 0.003), 0.0, 0.6);
    mix(b, soft_thud(rng, 320), 0.005, 0.5);
    return b;
}

Buf trophy_clink() {
    return bell(2100, {{1.0, 0.8, 0.25}, {1.62, 0.55, 0.18}, {2.47, 0.35, 0.12}, {3.9, 0.2, 0.07}}, 0.7);
}

// ---- The mascot's voice ----

struct Vowel {
    double f1, f2;
};
// babble picks a row with index(6), so that number has to change along with the number of rows
// here.
const Vowel VOWELS[] = {{730, 1090}, {530, 1840}, {300, 2200}, {570, 840}, {330, 1000}, {660, 1700}};

// Babble: quick syllables with a cheerful pitch line, in a small voice.
Buf babble(Rng& rng, int syllables, double base, double rise) {
    Buf b;
    double t = 0.0;
    for (int s = 0; s < syllables; ++s) {
        double len = rng.randf_range(0.07, 0.12);
        // u runs from 0 to 1 over the syllables; a single syllable gets 0, which avoids dividing
        // by zero. With base 240, rise 0.45 and three syllables, the line is 240, 294 and 348 Hz
        // before the random spread.
        double u = syllables > 1 ? double(s) / (syllables - 1) : 0.0;
        double f = base * rng.randf_range(0.9, 1.15) * (1.0 + rise * u);
        const Vowel& v = VOWELS[rng.index(6)];
        Buf syl = formant_voice(contour({{0.0, f * 1.05}, {len, f * 0.95}}, len),
                                {{v.f1, 90, 1.0}, {v.f2, 120, 0.6}, {2900, 250, 0.15}});
        env_points(syl, {{0.0, 0.0}, {0.012, 1.0}, {len * 0.7, 0.7}, {len, 0.0}});
        // A soft consonant at the front of some syllables.
        if (rng.randf() < 0.5) {
            Buf c = noise(rng, 0.015);
            bandpass(c, rng.randf_range(2500, 4500), 1.5);
            env_decay(c, 0.001, 0.004);
            mix(syl, c, 0.0, 0.15);
        }
        mix(b, syl, t, rng.randf_range(0.75, 1.0));
        // Syllables don't overlap: the next begins at least 5 ms after this one ends.
        t += len + rng.randf_range(0.005, 0.03);
        if (rng.randf() < 0.12) t += 0.06;  // a little breath between words
    }
    lowpass(b, 6000);
    return b;
}

Buf hush(Rng& rng) {
    Buf shh = noise(rng, 0.5);
    bandpass(shh, 2600, 1.2);
    env_points(shh, {{0.0, 0.0}, {0.08, 1.0}, {0.35, 0.8}, {0.5, 0.0}});
    normalize(shh, 0.45);
    Buf b;
    mix(b, babble(rng, 2, 240, -0.3), 0.0, 0.9);
    mix(b, shh, 0.3);
    return b;
}

// ---- Café ----

// The café bed: soft room tone, distant murmur of talk, a cup now and then.
// Made longer than the loop, then the tail is folded over the head so the
// end runs into the start without a seam.
Buf cafe_bed(Rng& rng) {
    // 26 s are made for a 24 s loop; the 2 s surplus is what gets folded over the head.
    const double loop = 24.0, fold = 2.0, total = loop + fold;
    Buf b = brown(rng, total);
    lowpass(b, 350);
    normalize(b, 0.25);
    Buf air = noise(rng, total);
    lowpass(air, 1500);
    lowpass(air, 2000);
    highpass(air, 200);
    normalize(air, 0.015);
    mix(b, air);
    // Murmur: a few far voices, each a run of syllables with pauses.
    for (int voice = 0; voice < 5; ++voice) {
        double base = rng.randf_range(110, 230);
        double t = rng.randf_range(0.0, 2.0);
        while (t < total - 2.0) {
            int n = int(rng.randi_range(4, 14));
            Buf phrase = babble(rng, n, base, rng.randf_range(-0.15, 0.15));
            lowpass(phrase, 900);
            lowpass(phrase, 1100);
            // The two lowpasses make the talk sound distant but also change its level, so the
            // phrase is normalised and the mix gain of 0.05 to 0.1 alone decides how loud it is.
            normalize(phrase, 1.0);
            mix(b, phrase, t, rng.randf_range(0.05, 0.1));
            t += double(phrase.size()) / RATE + rng.randf_range(0.4, 2.5);
        }
    }
    for (int i = 0; i < 6; ++i) {
        Buf clink = bell(rng.randf_range(2200, 3400), {{1.0, 1.0, 0.08}, {1.58, 0.5, 0.05}}, 0.3);
        lowpass(clink, 3000);
        // A clink ends by 23.8 s at the latest, ahead of the surplus, so the fold never catches
        // one.
        mix(b, clink, rng.randf_range(0.5, loop - 0.5), rng.randf_range(0.03, 0.06));
    }
    // A late phrase may run past 26 s and lengthen b. Setting the exact size keeps b[n + i] below
    // within bounds.
    b.resize(frames_for(total));
    size_t n = frames_for(loop), f = frames_for(fold);
    Buf out(b.begin(), b.begin() + long(n));
    for (size_t i = 0; i < f; ++i) {
        double u = double(i) / f;
        // At i = 0 the output is b[n], the sample that follows b[n - 1], the last one of the loop,
        // so the wrap simply carries on. The square roots keep the summed power even: halfway,
        // both sides weigh 0.707.
        out[i] = float(out[i] * std::sqrt(u) + b[n + i] * std::sqrt(1.0 - u));
    }
    normalize(out, 0.5);
    return out;
}

// crack is the level of the opening burst relative to the rumble; 0 leaves out the burst together
// with its random draws. The rumble's lowpass starts at cutoff and sinks to half of it.
Buf thunder(Rng& rng, double seconds, double crack, double cutoff) {
    Buf b = brown(rng, seconds);
    // Rolling: the rumble swells a few times as it dies away.
    std::vector<std::pair<double, double>> pts = {{0.0, 0.0}, {0.08, 1.0}};
    double t = 0.5;
    double level = 0.75;
    while (t < seconds - 0.8) {
        // Each swell is a dip to between 45 and 70 percent of level and a return to it; level
        // itself then drops, 0.75, 0.54, 0.39.
        pts.push_back({t, level * rng.randf_range(0.45, 0.7)});
        t += rng.randf_range(0.4, 1.0);
        pts.push_back({t, level});
        t += rng.randf_range(0.3, 0.9);
        level *= 0.72;
    }
    pts.push_back({seconds, 0.0});
    env_points(b, pts);
    lowpass_sweep(b, cutoff, cutoff * 0.5, 0.9);
    normalize(b, 1.0);
    if (crack > 0.0) {
        Buf c = noise(rng, 0.6);
        lowpass_sweep(c, 2500, 300, 0.8);
        env_decay(c, 0.01, 0.12);
        normalize(c, 1.0);
        mix(b, c, 0.02, crack);
    }
    return b;
}

}  // namespace

std::vector<SoundDef> all_sounds() {
    std::vector<SoundDef> s;
    // Adds one effect. fn and peak are captured by value because the stored closure is run after
    // this function has returned. The wrapper sets the peak, so a recipe may work at whatever
    // loudness suits its layers, and edges treats the ends last.
    auto sfx = [&](const std::string& file, uint64_t seed, double peak, std::function<Buf(Rng&)> fn) {
        s.push_back({"sfx", file, seed, false, [fn, peak](Rng& r) {
                         Buf b = fn(r);
                         normalize(b, peak);
                         edges(b);
                         return b;
                     }});
    };
    // Table and menus.
    sfx("deal_riffle.ogg", 101, 0.7, [](Rng& r) { return riffle(r, 0.85, 34, 3000); });
    // Sweep start and end in Hz per variant. The lambdas copy their pair, since this array is gone
    // by the time they run.
    const double swish[4][2] = {{1500, 4200}, {1700, 4800}, {1300, 3900}, {1900, 5200}};
    for (int i = 0; i < 4; ++i)
        sfx("deal_card_" + std::to_string(i + 1) + ".ogg", 110 + i, 0.55,
            [a = swish[i][0], b = swish[i][1]](Rng& r) { return card_swish(r, a, b); });
    const double slap[4][2] = {{2600, 170}, {3000, 185}, {2300, 160}, {2800, 195}};
    for (int i = 0; i < 4; ++i)
        sfx("card_play_" + std::to_string(i + 1) + ".ogg", 120 + i, 0.75,
            [a = slap[i][0], b = slap[i][1]](Rng& r) { return card_slap(r, a, b); });
    sfx("trick_take_1.ogg", 130, 0.65, [](Rng& r) { return trick_take(r, 3000, 1200); });
    sfx("trick_take_2.ogg", 131, 0.65, [](Rng& r) { return trick_take(r, 2600, 1000); });
    sfx("ui_click.ogg", 140, 0.45, [](Rng& r) {
        Buf b = blip(1900, 1700, 0.04);
        mix(b, tick(r, 4000, 2.0, 0.015, 0.002), 0.0, 0.5);
        return b;
    });
    sfx("trump_order.ogg", 141, 0.7, [](Rng& r) {
        Buf b = soft_thud(r, 140);
        // 76 and 83 are seven semitones apart, a fifth. Both start 20 ms in, so the thud is heard
        // first.
        mix(b, chime(note(76), 0.45, 0.6), 0.02);
        mix(b, chime(note(83), 0.45, 0.4), 0.02);
        return b;
    });
    sfx("hand_won.ogg", 150, 0.7, [](Rng&) { return arpeggio({72, 76, 79}, 0.09, 0.9); });
    sfx("hand_lost.ogg", 151, 0.6, [](Rng&) {
        Buf b;
        // The first tone sinks a semitone and the second half of one, starting at 0.3 s while the
        // first still fades.
        mix(b, soft_tone(note(55), note(54), 0.45));
        mix(b, soft_tone(note(50), note(49.5), 0.6), 0.3);
        return b;
    });
    sfx("game_won.ogg", 152, 0.75, [](Rng& r) {
        Buf b = arpeggio({72, 76, 79, 84}, 0.1, 1.2);
        mix(b, arpeggio({84, 88, 91}, 0.06, 0.6, 0.4), 0.42, 0.5);
        Buf sparkle = noise(r, 1.0);
        highpass(sparkle, 6000);
        env_decay(sparkle, 0.3, 0.25);
        normalize(sparkle, 0.05);
        mix(b, sparkle, 0.3);
        return b;
    });
    sfx("game_lost.ogg", 153, 0.6, [](Rng&) {
        Buf b;
        mix(b, soft_tone(note(57), note(57), 0.4));
        mix(b, soft_tone(note(53), note(53), 0.4), 0.3);
        mix(b, soft_tone(note(48), note(47.5), 0.9), 0.6);
        return b;
    });
    sfx("menu_open.ogg", 160, 0.45, [](Rng& r) {
        Buf b = blip(520, 900, 0.16);
        Buf air = noise(r, 0.16);
        bandpass(air, 1500, 1.0, 4000);
        env_swell(air, 0.7);
        normalize(air, 0.2);
        mix(b, air);
        return b;
    });
    sfx("menu_close.ogg", 161, 0.45, [](Rng& r) {
        Buf b = blip(880, 500, 0.16);
        Buf air = noise(r, 0.16);
        // Mirror of menu_open: pitch and air fall instead of rise, and the swell comes early.
        bandpass(air, 4000, 1.0, 1500);
        env_swell(air, 0.3);
        normalize(air, 0.2);
        mix(b, air);
        return b;
    });
    // Desk.
    sfx("desk_mug_sip.ogg", 200, 0.45, [](Rng& r) { return slurp(r); });
    sfx("desk_mug_down.ogg", 201, 0.6, [](Rng& r) { return ceramic_clunk(r); });
    sfx("desk_dice_roll.ogg", 202, 0.65, [](Rng& r) { return dice_roll(r); });
    sfx("desk_stack_slide.ogg", 203, 0.45, [](Rng& r) { return stack_slide(r); });
    sfx("desk_stack_land.ogg", 204, 0.6, [](Rng& r) {
        Buf b = soft_thud(r, 120);
        mix(b, card_slap(r, 1800, 140), 0.0, 0.4);
        return b;
    });
    sfx("desk_plant_rustle.ogg", 205, 0.4, [](Rng& r) { return rustle(r, 0.6); });
    sfx("desk_plant_drip.ogg", 206, 0.5, [](Rng&) { return drip(); });
    sfx("desk_candle_blow.ogg", 207, 0.5, [](Rng& r) { return breath(r, 0.45, 0.36, 900); });
    sfx("desk_candle_light.ogg", 208, 0.5, [](Rng& r) { return match_strike(r); });
    sfx("desk_lamp_on.ogg", 209, 0.5, [](Rng& r) { return switch_click(r, 0.115, 3000); });
    sfx("desk_lamp_off.ogg", 210, 0.5, [](Rng& r) { return switch_click(r, 0.105, 2500); });
    sfx("desk_duck_squeak.ogg", 211, 0.5, [](Rng&) { return squeak(); });
    for (int i = 0; i < 3; ++i)
        sfx("desk_notebook_flip_" + std::to_string(i + 1) + ".ogg", 212 + i, 0.45,
            [c = 1400.0 + 350 * i](Rng& r) { return paper_flip(r, c); });
    sfx("desk_notebook_hidden.ogg", 215, 0.45, [](Rng&) { return twinkle(79, 0.5); });
    sfx("desk_cards_shuffle.ogg", 216, 0.6, [](Rng& r) {
        // The riffle starts 45 ms in, after silence. In desk_cards_flip the swish fills the same
        // 45 ms before the slap lands.
        Buf b = silence(0.045);
        mix(b, riffle(r, 0.7, 40, 3300), 0.045);
        return b;
    });
    sfx("desk_cards_flip.ogg", 217, 0.55, [](Rng& r) {
        Buf b = silence(0.045);
        mix(b, card_swish(r, 2000, 5000), 0.0, 0.7);
        mix(b, card_slap(r, 3200, 200), 0.045, 0.6);
        return b;
    });
    sfx("desk_cards_land.ogg", 218, 0.6, [](Rng& r) {
        Buf b = silence(0.035);
        mix(b, card_slap(r, 2200, 150), 0.035);
        return b;
    });
    sfx("desk_record_scratch.ogg", 219, 0.5, [](Rng& r) { return record_scratch(r); });
    sfx("desk_record_needle.ogg", 220, 0.55, [](Rng& r) { return needle_drop(r); });
    sfx("desk_globe_shake.ogg", 221, 0.45, [](Rng& r) { return globe_shake(r); });
    sfx("desk_fish_tap.ogg", 222, 0.45, [](Rng& r) { return glass_tap(r); });
    sfx("desk_fish_bubbles.ogg", 223, 0.4, [](Rng& r) { return bubbles(r); });
    // Wall and shop.
    sfx("wall_cat_look.ogg", 300, 0.45, [](Rng&) { return meow({{0.0, 520}, {0.12, 640}, {0.3, 760}}, 0.3, 900, 1900); });
    sfx("wall_cat_stretch.ogg", 301, 0.45,
        [](Rng&) { return meow({{0.0, 700}, {0.25, 820}, {0.8, 480}}, 0.8, 800, 1600); });
    sfx("wall_cat_lick.ogg", 302, 0.4, [](Rng& r) { return lick(r); });
    sfx("wall_cat_purr.ogg", 303, 0.55, [](Rng& r) { return purr(r); });
    sfx("wall_dog_dream.ogg", 304, 0.45, [](Rng& r) { return dog_dream(r); });
    sfx("wall_dog_thump.ogg", 305, 0.6, [](Rng& r) { return tail_thumps(r); });
    sfx("wall_dog_sigh.ogg", 306, 0.4, [](Rng& r) { return sigh(r); });
    sfx("wall_dog_bark_1.ogg", 307, 0.6, [](Rng& r) { return bark(r, 330); });
    sfx("wall_dog_bark_2.ogg", 308, 0.6, [](Rng& r) { return bark(r, 290); });
    sfx("wall_cork_pin.ogg", 309, 0.5, [](Rng& r) { return cork_pin(r); });
    sfx("wall_trophy_clink.ogg", 310, 0.55, [](Rng&) { return trophy_clink(); });
    sfx("shop_select.ogg", 311, 0.45, [](Rng&) {
        Buf b = blip(note(88), note(88), 0.12);
        mix(b, blip(note(95), note(95), 0.18), 0.07);
        return b;
    });

    // The mascot's voice.
    auto vad = [&](const std::string& file, uint64_t seed, std::function<Buf(Rng&)> fn) {
        s.push_back({"vad", file, seed, false, [fn](Rng& r) {
                         Buf b = fn(r);
                         normalize(b, 0.6);
                         edges(b, 0.003, 0.02);
                         return b;
                     }});
    };
    // Lengths cycle through 5, 6 and 7 syllables and the base pitch climbs from 230 to 270 Hz; the
    // melody falls for even i and rises for odd i.
    for (int i = 0; i < 6; ++i)
        vad("vad_talk_" + std::to_string(i + 1) + ".ogg", 400 + i,
            [i](Rng& r) { return babble(r, 5 + i % 3, 230 + 8 * i, i % 2 ? 0.15 : -0.1); });
    for (int i = 0; i < 6; ++i)
        vad("vad_long_" + std::to_string(i + 1) + ".ogg", 410 + i,
            [i](Rng& r) { return babble(r, 12 + i % 4, 225 + 6 * i, i % 2 ? 0.2 : -0.12); });
    vad("vad_hello.ogg", 420, [](Rng& r) { return babble(r, 3, 240, 0.45); });
    vad("vad_hush.ogg", 421, [](Rng& r) { return hush(r); });
    vad("vad_unhush.ogg", 422, [](Rng& r) { return babble(r, 2, 220, 0.5); });

    // The café.
    s.push_back({"ambience", "cafe_bed.ogg", 500, true, [](Rng& r) {
                     // There is no edges call here: fading the ends would put a dip at the seam
                     // that the fold has just removed.
                     Buf b = cafe_bed(r);
                     return b;
                 }});
    s.push_back({"ambience", "thunder_1.ogg", 501, false, [](Rng& r) {
                     Buf b = thunder(r, 7.5, 0.6, 420);
                     normalize(b, 0.5);
                     edges(b, 0.005, 0.3);
                     return b;
                 }});
    s.push_back({"ambience", "thunder_2.ogg", 502, false, [](Rng& r) {
                     // With no crack, a lower cutoff and a slow 0.3 s start, this one sounds
                     // farther away than thunder_1.
                     Buf b = thunder(r, 9.0, 0.0, 260);
                     normalize(b, 0.45);
                     edges(b, 0.3, 0.5);
                     return b;
                 }});
    return s;
}

}  // namespace velloran::sound_bank

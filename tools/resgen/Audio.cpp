/*
 * Synthesizes the sound effects from sine waves and seeded noise, one mono float buffer each, and
 * packs finished sounds as WAV bytes. makeSounds calls the builders in a fixed order and passes
 * every buffer through toPcm16, which clips it to 16 bits; encodeWav is a separate step for the
 * caller. Explosions add up overlapping blasts and are therefore scaled to a set peak, while the
 * other builders keep their level below 1 by their own mixing factors.
 */
#include "tools/resgen/Audio.h"

#include <algorithm>
#include <cmath>

#include "tools/resgen/Synth.h"

namespace resgen {

namespace {

// Resonant two-pole low-pass (state-variable form), stable for the cut-offs
// used here.
struct LowPass {
    // Filter memory carried from one sample to the next, so every voice needs its own instance,
    // fed in sample order.
    double low = 0, band = 0;
    double process(double in, double cutoff, double q) {
        // The cut-off is capped at a sixth of the sample rate, 7350 Hz, where f reaches 2 * sin(pi
        // / 6) = 1. Here q is damping: a larger value gives less resonance.
        double f = 2.0 * std::sin(kPi * std::min(cutoff, kSampleRate / 6.0) / kSampleRate);
        low += f * band;
        double high = in - low - q * band;
        band += f * high;
        return low;
    }
};

// An explosion: filtered noise whose cut-off falls as it dies, a falling
// sub thump, and optional crackles. `size` 0..1 scales everything.
void addBoom(std::vector<float>& out, size_t start, double seconds, double size, uint64_t seed) {
    // Noise and crackles draw from the same generator, so adding, removing or reordering a draw
    // changes every later sample of the blast.
    Rng rng(seed);
    LowPass lp, lp2;
    size_t n = size_t(seconds * kSampleRate);
    double phase = 0;
    for (size_t i = 0; i < n && start + i < out.size(); ++i) {
        double t = double(i) / kSampleRate;
        double k = t / seconds;
        // Decay is measured in fractions of the length: at the end a blast of size 0 has fallen to
        // exp(-5), one of size 1 to exp(-3.5). The 3 ms ramp avoids a click at the start.
        double env = std::exp(-k * (5.0 - 1.5 * size)) * std::min(1.0, t / 0.003);
        double noise = rng.signedNext();
        // The square root makes the cut-off drop quickly at first. Size 1 goes from 600 to 60 Hz,
        // size 0 from 5600 to 210 Hz.
        double cutoff = lerp(600.0 + 5000.0 * (1 - size), 60.0 + 150.0 * (1 - size), std::sqrt(k));
        double body = lp2.process(lp.process(noise, cutoff, 0.9), cutoff * 1.3, 1.2);
        double freq = lerp(110.0 - 50.0 * size, 30.0, std::min(1.0, k * 3));
        // The phase is summed step by step because the pitch moves; computing it as freq * t would
        // bend the sweep.
        phase += 2 * kPi * freq / kSampleRate;
        double thump = std::sin(phase) * std::exp(-k * 9.0) * (0.5 + 0.5 * size);
        double crackle = 0;
        if (size > 0.3 && rng.next() < 0.0009 * size * (1 - k)) crackle = rng.signedNext() * 0.8;
        // Adds to what is there, so blasts can overlap. The sum may pass 1, which explosion
        // corrects with normalise.
        out[start + i] += float((body * 2.2 + thump) * env + crackle * env);
    }
}

std::vector<float> silence(double seconds) { return std::vector<float>(size_t(seconds * kSampleRate), 0.0f); }

void normalise(std::vector<float>& s, double peak) {
    float m = 0;
    for (float v : s) m = std::max(m, std::fabs(v));
    // A silent buffer stays as it is; dividing by its zero peak would fill it with invalid values.
    if (m <= 0) return;
    float k = float(peak / m);
    for (float& v : s) v *= k;
}

// Explosion sizes from a debris pop to a boss's end.
std::vector<float> explosion(int index) {
    // Both tables are read at index - 1, so index must be 1 to 6.
    static const double seconds[6] = {0.35, 0.6, 0.9, 1.3, 2.0, 4.0};
    static const double sizes[6] = {0.0, 0.25, 0.45, 0.65, 0.85, 1.0};
    std::vector<float> s = silence(seconds[index - 1]);
    addBoom(s, 0, seconds[index - 1], sizes[index - 1], 1000 + index);
    if (index == 6) {
        // A boss goes in a chain of blasts under one long rumble.
        static const double at[5] = {0.25, 0.55, 0.8, 1.2, 1.6};
        // The blasts grow from size 0.6 to 0.92, each with its own seed. The last one starts at
        // 1.6 s and ends at 3.0 s, inside the 4 s buffer.
        for (int k = 0; k < 5; ++k)
            addBoom(s, size_t(at[k] * kSampleRate), 1.4, 0.6 + 0.08 * k, 2000 + k);
    }
    // Scaling comes before the fade, which can only lower samples, so the peak limit still holds.
    // The fade covers 512 samples, about 12 ms, and brings the last one to exactly zero.
    normalise(s, index == 1 ? 0.7 : 0.9);
    // A short fade at the end so no sample is cut off.
    for (size_t i = 0; i < 512 && i < s.size(); ++i) s[s.size() - 1 - i] *= float(i / 512.0);
    return s;
}

// Two bright pips rising a fifth.
std::vector<float> lock() {
    std::vector<float> s = silence(0.16);
    for (size_t i = 0; i < s.size(); ++i) {
        double t = double(i) / kSampleRate;
        double f = t < 0.06 ? 1760.0 : 2637.0;
        // The second pip starts at 0.07 s. Between 0.06 and 0.07 s local is negative and the
        // envelope is 0, which leaves a 10 ms gap.
        double local = t < 0.06 ? t : t - 0.07;
        double env = local < 0 ? 0 : std::exp(-local * 40.0) * std::min(1.0, local / 0.002);
        double square = std::sin(2 * kPi * f * t) + 0.3 * std::sin(6 * kPi * f * t);
        s[i] = float(0.5 * square * env);
    }
    return s;
}

// Two-tone alarm, three times.
std::vector<float> warning() {
    std::vector<float> s = silence(1.8);
    double phase = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        double t = double(i) / kSampleRate;
        double cycle = std::fmod(t, 0.6);
        double f = cycle < 0.3 ? 880.0 : 660.0;
        phase += 2 * kPi * f / kSampleRate;
        // tanh flattens the sine towards a square wave and keeps it within -1 to 1.
        double tone = std::tanh(2.5 * std::sin(phase));
        // Ramps of 10 ms at both ends of the 0.6 s cycle separate the alarms. The switch of pitch
        // at 0.3 s needs none, because the phase runs on.
        double env = std::min(1.0, cycle / 0.01) * std::min(1.0, (0.6 - cycle) / 0.01);
        double fade = std::min(1.0, (1.8 - t) / 0.05);
        s[i] = float(0.45 * tone * env * fade);
    }
    return s;
}

// A rising shimmer; each level climbs higher and ends on a brighter chord.
std::vector<float> charge(int level) {
    double seconds = 0.35 + 0.15 * level;
    std::vector<float> s = silence(seconds);
    // Five semitones per level: about 330, 440 and 588 Hz.
    double base = 330.0 * std::pow(2.0, (level - 1) * 5.0 / 12.0);
    double p1 = 0, p2 = 0, p3 = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        double t = double(i) / kSampleRate;
        double k = t / seconds;
        // Climbs one octave, reached at k = 0.625, and then holds.
        double f = base * std::pow(2.0, std::min(1.0, k * 1.6));
        double vib = 1 + 0.01 * std::sin(2 * kPi * 9 * t);
        p1 += 2 * kPi * f * vib / kSampleRate;
        p2 += 2 * kPi * f * 1.5 * vib / kSampleRate;
        p3 += 2 * kPi * f * 2.0 * 1.003 / kSampleRate;
        // At the end the envelope is still exp(-3.2), about 0.04, so the closing 256-sample fade
        // is needed to reach zero.
        double env = std::min(1.0, t / 0.01) * (k < 0.6 ? 1.0 : std::exp(-(k - 0.6) * 8.0));
        double v = std::sin(p1) + 0.4 * std::sin(p2) * level / 3.0 + 0.3 * std::sin(p3);
        s[i] = float(0.35 * v * env);
    }
    for (size_t i = 0; i < 256 && i < s.size(); ++i) s[s.size() - 1 - i] *= float(i / 256.0);
    return s;
}

}  // namespace

std::vector<int16_t> toPcm16(const std::vector<float>& in) {
    std::vector<int16_t> out(in.size());
    for (size_t i = 0; i < in.size(); ++i) {
        double v = std::max(-1.0, std::min(1.0, double(in[i])));
        // Scaling by 32767 keeps both signs symmetric: -1 becomes -32767.
        out[i] = int16_t(std::lround(v * 32767.0));
    }
    return out;
}

std::vector<Wave> makeSounds() {
    std::vector<Wave> out;
    for (int i = 1; i <= 6; ++i) out.push_back(Wave{"explosion" + std::to_string(i) + ".wav", 1, toPcm16(explosion(i))});
    out.push_back(Wave{"lock.wav", 1, toPcm16(lock())});
    out.push_back(Wave{"warning.wav", 1, toPcm16(warning())});
    for (int i = 1; i <= 3; ++i) out.push_back(Wave{"charge" + std::to_string(i) + ".wav", 1, toPcm16(charge(i))});
    return out;
}

std::vector<uint8_t> encodeWav(const Wave& wave) {
    std::vector<uint8_t> b;
    // Writes the low byte first by shifting, as WAV requires, whatever the byte order of the host.
    auto u32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i) b.push_back(uint8_t(v >> (8 * i)));
    };
    auto u16 = [&](uint16_t v) {
        b.push_back(uint8_t(v));
        b.push_back(uint8_t(v >> 8));
    };
    auto tag = [&](const char* t) { b.insert(b.end(), t, t + 4); };
    uint32_t dataBytes = uint32_t(wave.samples.size() * 2);
    tag("RIFF");
    // The size counts what follows this field: 4 bytes for WAVE, 24 for the format chunk and 8 for
    // the data header, then the samples.
    u32(36 + dataBytes);
    tag("WAVE");
    tag("fmt ");
    u32(16);
    u16(1);  // PCM
    u16(uint16_t(wave.channels));
    u32(kSampleRate);
    // Bytes per second, then bytes per frame: 176400 and 4 for stereo.
    u32(uint32_t(kSampleRate * wave.channels * 2));
    u16(uint16_t(wave.channels * 2));
    u16(16);
    tag("data");
    u32(dataBytes);
    for (int16_t s : wave.samples) u16(uint16_t(s));
    return b;
}

}  // namespace resgen

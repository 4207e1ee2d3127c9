/*
 * Composes the music loops from short descriptions, renders them to stereo floats and encodes
 * those as Ogg Vorbis. renderSong expands a song's sections into a list of notes, renders each
 * into a Mix that wraps around at the loop length, then adds the echo and scales the result.
 * makeTracks does this for all songs at once, one thread per song. Melodies and noise come from
 * the song's seed, so the order of random draws and of notes is part of the result.
 */
#include "tools/resgen/Music.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <thread>

#include "tools/resgen/Audio.h"
#include "tools/resgen/Synth.h"

namespace resgen {

namespace {

// Note 69 is 440 Hz and 12 notes make an octave, so note 57 gives 220 Hz.
double midiToHz(double m) { return 440.0 * std::pow(2.0, (m - 69.0) / 12.0); }

// Smooths the jump of a saw. t is the phase and dt the phase step per sample; the result is
// nonzero only within one step of the wrap. At t = 0 it is -1, which lifts the saw from -1 to 0,
// the middle of the jump. dt must stay below 0.5 or the two zones overlap.
double polyBlep(double t, double dt) {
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

// Band-limited saw from a phase in [0, 1).
double saw(double phase, double dt) { return 2.0 * phase - 1.0 - polyBlep(phase, dt); }

struct OnePole {
    double y = 0;
    double process(double x, double cutoff) {
        // For a positive cut-off this lies between 0 and 1, so y moves towards the input without
        // overshooting. Subtracting the output from the input gives the high-pass used for the
        // snare and hats.
        double a = 1.0 - std::exp(-2.0 * kPi * cutoff / kSampleRate);
        y += a * (x - y);
        return y;
    }
};

// Drums ignore a note's pitch and length; Arp uses the pitch but has a fixed length. The others
// sound for the gate length plus a release.
enum class Instrument { Kick, Snare, Hat, OpenHat, Bass, Lead, Arp, Pad };

// The stereo mix of one track, written with wrap-around so that the loop
// point is seamless.
class Mix {
public:
    // n must not be 0, since add takes positions modulo the length.
    explicit Mix(size_t n) : left(n, 0.0f), right(n, 0.0f), sendL(n, 0.0f), sendR(n, 0.0f) {}

    // Positions past the end wrap: with 1000 samples, 1010 lands on 10, so a tail at the end
    // sounds over the start of the loop. The pan law keeps the power equal, with 0.707 on each
    // side at the centre; pan must lie in -1 to 1, or a square root gets a negative number.
    void add(size_t i, double v, double pan, double send) {
        size_t k = i % left.size();
        double l = v * std::sqrt(0.5 * (1 - pan)), r = v * std::sqrt(0.5 * (1 + pan));
        left[k] += float(l);
        right[k] += float(r);
        sendL[k] += float(l * send);
        sendR[k] += float(r * send);
    }

    // Ping-pong echo of the send bus, folded around the loop like the notes.
    void echo(size_t delay) {
        // Taps at one and three delays go from the right send to the left channel, those at two
        // and four from the left send to the right. They read the send buses, which echo does not
        // write, so no echo feeds another one. Call it once, after the last note.
        const double gains[4] = {0.38, 0.24, 0.14, 0.08};
        size_t n = left.size();
        for (int tap = 0; tap < 4; ++tap) {
            size_t d = delay * size_t(tap + 1);
            const std::vector<float>& from = tap % 2 == 0 ? sendR : sendL;
            std::vector<float>& to = tap % 2 == 0 ? left : right;
            for (size_t i = 0; i < n; ++i) to[(i + d) % n] += float(from[i] * gains[tap]);
        }
    }

    std::vector<float> left, right, sendL, sendR;
};

struct Note {
    Instrument inst;
    size_t start;     // sample
    size_t length;    // gate length in samples
    double pitch;     // midi note
    double velocity;  // 0..1
};

// Adds one note to the mix. Each note gets its own generator, so its noise does not depend on how
// many numbers other notes draw.
void render(Mix& mix, const Note& n, uint64_t seed) {
    const double sr = kSampleRate;
    Rng rng(seed);
    switch (n.inst) {
    case Instrument::Kick: {
        size_t len = size_t(0.35 * sr);
        double phase = 0;
        for (size_t i = 0; i < len; ++i) {
            double t = i / sr;
            // The pitch drops from 168 Hz towards 48 Hz, which makes the punch.
            double f = 48.0 + 120.0 * std::exp(-t * 30.0);
            phase += 2 * kPi * f / sr;
            // The noise is a click at the onset: after 10 ms its envelope is down to about 0.05.
            double v = std::sin(phase) * std::exp(-t * 7.5) + 0.25 * rng.signedNext() * std::exp(-t * 300.0);
            mix.add(n.start + i, std::tanh(1.5 * v) * 0.9 * n.velocity, 0.0, 0.0);
        }
        break;
    }
    case Instrument::Snare: {
        size_t len = size_t(0.25 * sr);
        OnePole lp;
        for (size_t i = 0; i < len; ++i) {
            double t = i / sr;
            double noise = rng.signedNext();
            double bright = noise - lp.process(noise, 1200.0);
            // The 185 Hz body dies about twice as fast as the noise, leaving a noisy tail.
            double v = bright * std::exp(-t * 16.0) * 0.7 + std::sin(2 * kPi * 185.0 * t) * std::exp(-t * 35.0) * 0.5;
            mix.add(n.start + i, v * n.velocity * 0.8, 0.1, 0.05);
        }
        break;
    }
    case Instrument::Hat:
    case Instrument::OpenHat: {
        // Both hats share one voice: the closed one decays fast and lasts 0.06 s, the open one 0.3
        // s.
        double decay = n.inst == Instrument::Hat ? 90.0 : 14.0;
        size_t len = size_t((n.inst == Instrument::Hat ? 0.06 : 0.3) * sr);
        OnePole lp;
        for (size_t i = 0; i < len; ++i) {
            double t = i / sr;
            double noise = rng.signedNext();
            double v = (noise - lp.process(noise, 6000.0)) * std::exp(-t * decay);
            mix.add(n.start + i, v * n.velocity * 0.35, -0.3, 0.0);
        }
        break;
    }
    case Instrument::Bass: {
        double f = midiToHz(n.pitch), dt = f / sr;
        // The note runs 30 ms past its gate while the level falls in a straight line to zero, so
        // it ends without a click.
        size_t release = size_t(0.03 * sr), len = n.length + release;
        // The second saw starts at another phase and runs 0.6% sharp, so the two drift against
        // each other and thicken the tone.
        double phase = 0, phase2 = 0.37;
        OnePole lp1, lp2;
        for (size_t i = 0; i < len; ++i) {
            double t = i / sr;
            double gate = i < n.length ? 1.0 : 1.0 - double(i - n.length) / release;
            double env = std::min(1.0, t / 0.003) * gate;
            // The filter closes after the onset; at full velocity it goes from 1780 Hz towards 180
            // Hz.
            double cutoff = 180.0 + 1600.0 * n.velocity * std::exp(-t * 14.0);
            double raw = saw(phase, dt) + 0.5 * saw(phase2, dt * 1.006);
            double v = lp2.process(lp1.process(raw, cutoff), cutoff * 1.5);
            phase += dt;
            // One subtraction is enough because the step is well below 1. saw needs the phase in
            // [0, 1).
            if (phase >= 1) phase -= 1;
            phase2 += dt * 1.006;
            if (phase2 >= 1) phase2 -= 1;
            mix.add(n.start + i, v * env * 0.55, 0.0, 0.0);
        }
        break;
    }
    case Instrument::Lead: {
        double f = midiToHz(n.pitch);
        size_t release = size_t(0.12 * sr), len = n.length + release;
        double p1 = 0, p2 = 0.5;
        OnePole lp;
        for (size_t i = 0; i < len; ++i) {
            double t = i / sr;
            // The release falls to exp(-5), under 1% of the level, by the time the note stops.
            double gate = i < n.length ? 1.0 : std::exp(-double(i - n.length) / release * 5.0);
            double env = std::min(1.0, t / 0.006) * (0.75 + 0.25 * std::exp(-t * 6.0)) * gate;
            // Vibrato starts after 0.15 s, so short notes stay plain. It alters the step rather
            // than the phase, so the wave does not jump when it sets in.
            double vib = 1.0 + (t > 0.15 ? 0.006 * std::sin(2 * kPi * 5.5 * t) : 0.0);
            double dt1 = f * vib / sr, dt2 = f * vib * 1.004 / sr;
            double raw = saw(p1, dt1) + saw(p2, dt2);
            double v = lp.process(raw, 2200.0 + 2500.0 * n.velocity);
            p1 += dt1;
            if (p1 >= 1) p1 -= 1;
            p2 += dt2;
            if (p2 >= 1) p2 -= 1;
            // Velocity counts twice, here as level and above as filter brightness.
            mix.add(n.start + i, v * env * 0.22 * n.velocity, 0.15, 0.6);
        }
        break;
    }
    case Instrument::Arp: {
        double f = midiToHz(n.pitch), dt = f / sr;
        size_t len = size_t(0.25 * sr);
        double phase = 0;
        OnePole lp;
        for (size_t i = 0; i < len; ++i) {
            double t = i / sr;
            // The difference of two saws a quarter cycle apart is a pulse: 1.5 for a quarter of
            // the cycle and -0.5 for the rest, which averages to zero. fmod brings the shifted
            // phase back into the range saw expects.
            double pulse = saw(phase, dt) - saw(std::fmod(phase + 0.25, 1.0), dt);
            double v = lp.process(pulse, 900.0 + 3000.0 * std::exp(-t * 20.0)) * std::exp(-t * 13.0) *
                       std::min(1.0, t / 0.002);
            phase += dt;
            if (phase >= 1) phase -= 1;
            mix.add(n.start + i, v * 0.16 * n.velocity, -0.4, 0.5);
        }
        break;
    }
    case Instrument::Pad: {
        double f = midiToHz(n.pitch);
        size_t release = size_t(0.8 * sr), len = n.length + release;
        // Three saws, one slightly flat and one slightly sharp, start at different phases so that
        // they do not peak together.
        const double detune[3] = {0.996, 1.0, 1.005};
        double ph[3] = {0.0, 0.31, 0.67};
        OnePole lp1, lp2;
        for (size_t i = 0; i < len; ++i) {
            double t = i / sr;
            double gate = i < n.length ? 1.0 : std::exp(-double(i - n.length) / release * 4.0);
            // A slow rise of 0.35 s and a release of 0.8 s let each chord blend into the next bar.
            double env = std::min(1.0, t / 0.35) * gate;
            double raw = 0;
            for (int k = 0; k < 3; ++k) {
                double dt = f * detune[k] / sr;
                raw += saw(ph[k], dt);
                ph[k] += dt;
                if (ph[k] >= 1) ph[k] -= 1;
            }
            double v = lp2.process(lp1.process(raw, 1100.0), 1400.0);
            // Pan follows pitch: note 60 is central and 75 sits halfway right. Pad notes must stay
            // between 30 and 90 to keep pan within add's range.
            mix.add(n.start + i, v * env * 0.07 * n.velocity, (n.pitch - 60) / 30.0, 0.2);
        }
        break;
    }
    }
}

// What plays in a run of bars. Drum patterns are 16 sixteenths, 'x' a hit,
// 'o' an accent (hats: 'o' open).
struct Section {
    int bars;
    // Each pattern needs at least 16 characters, as renderSong reads that many without looking for
    // the end. For kick and snare anything but '.' is a hit; hats react to 'x' and 'o' alone.
    const char* kick;
    const char* snare;
    const char* hat;
    int bass;  // 0 none, 1 eighths, 2 sixteenths, 3 long notes
    bool arp, pad, lead;
    int leadOctave;
};

struct Song {
    std::string name;
    double bpm;
    int root;                  // midi note of the key's tonic
    // Must have 7 entries, because degreeToMidi indexes it with 0 to 6.
    std::vector<int> scale;    // semitones of the 7 degrees
    std::vector<int> chords;   // scale degree of each bar's chord, cycled
    std::vector<Section> sections;
    uint64_t seed;
};

int degreeToMidi(const Song& s, int degree) {
    // Rounds down for negative degrees too, so the index stays in 0 to 6. With root 57 in kMinor,
    // degree 9 is octave 1, index 2, note 72; degree -1 is octave -1, index 6, note 55.
    int oct = degree >= 0 ? degree / 7 : -((-degree + 6) / 7);
    int idx = degree - oct * 7;
    return s.root + 12 * oct + s.scale[size_t(idx)];
}

// A one-bar melodic idea: onsets in eighths with lengths, and a contour of
// scale steps relative to the bar's chord root.
struct Motif {
    // Parallel lists: entry k of each describes the same note.
    std::vector<int> onset, length, step;
};

Motif makeMotif(Rng& rng, bool busy) {
    Motif m;
    int pos = 0;
    int step = 0;
    while (pos < 8) {
        // Length in eighths. A busy motif takes 1 in 70% of cases, otherwise 2; a calm one takes 2
        // half of the time, and 1 or 3 a quarter each.
        int len = busy ? (rng.next() < 0.7 ? 1 : 2) : (rng.next() < 0.5 ? 2 : (rng.next() < 0.5 ? 1 : 3));
        // Cuts the note at the bar line: at position 7 a length of 3 becomes 1.
        len = std::min(len, 8 - pos);
        // About 15% of the places become rests, but the first always sounds, so a motif is never
        // empty. The draw comes first in the test and so happens even at position 0; swapping the
        // operands would change the melodies.
        if (rng.next() < 0.85 || pos == 0) {
            m.onset.push_back(pos);
            m.length.push_back(len);
            m.step.push_back(step);
        }
        double r = rng.next();
        // The contour moves on even over a rest. Small steps are the likeliest, and the one leap,
        // of 4, goes up.
        step += r < 0.3 ? 1 : (r < 0.6 ? -1 : (r < 0.75 ? 2 : (r < 0.9 ? -2 : 4)));
        step = std::max(-3, std::min(7, step));
        pos += len;
    }
    return m;
}

Track renderSong(const Song& song) {
    const double beat = 60.0 / song.bpm;
    const double sixteenth = beat / 4;
    int totalBars = 0;
    for (const Section& s : song.sections) totalBars += s.bars;
    // The loop is a whole number of bars. At 100 bpm a bar lasts 2.4 s, so 28 bars give 67.2 s, or
    // 2963520 samples.
    const size_t n = size_t(std::llround(totalBars * 4 * beat * kSampleRate));
    // Each time is worked out from the bar number and rounded once, so rounding errors do not add
    // up along the song.
    auto at = [&](double seconds) { return size_t(std::llround(seconds * kSampleRate)); };

    std::vector<Note> notes;
    Rng rng(song.seed);
    Motif motifs[4];
    // The odd motifs are the busy ones.
    for (int i = 0; i < 4; ++i) motifs[i] = makeMotif(rng, i % 2 == 1);

    // Counts through all sections, so the chord cycle and the four-bar phrases run on when a
    // section changes.
    int bar = 0;
    for (const Section& sec : song.sections) {
        for (int b = 0; b < sec.bars; ++b, ++bar) {
            double t0 = bar * 4 * beat;
            int chord = song.chords[size_t(bar) % song.chords.size()];
            for (int s = 0; s < 16; ++s) {
                double t = t0 + s * sixteenth;
                if (sec.kick[s] != '.')
                    notes.push_back({Instrument::Kick, at(t), 0, 0, sec.kick[s] == 'o' ? 1.0 : 0.85});
                if (sec.snare[s] != '.')
                    notes.push_back({Instrument::Snare, at(t), 0, 0, sec.snare[s] == 'o' ? 1.0 : 0.45});
                // Hats between the beats, at steps 2, 6, 10 and 14, are the louder ones.
                if (sec.hat[s] == 'x') notes.push_back({Instrument::Hat, at(t), 0, 0, s % 4 == 2 ? 1.0 : 0.6});
                if (sec.hat[s] == 'o') notes.push_back({Instrument::OpenHat, at(t), 0, 0, 0.8});
            }
            int bassRoot = degreeToMidi(song, chord) - 12;
            if (sec.bass == 1 || sec.bass == 2) {
                int steps = sec.bass == 1 ? 8 : 16;
                double len = 4 * beat / steps;
                for (int s = 0; s < steps; ++s) {
                    // Every fourth step jumps up an octave.
                    int pitch = bassRoot + ((s % 4 == 3) ? 12 : 0);
                    notes.push_back({Instrument::Bass, at(t0 + s * len), at(len * 0.8), double(pitch),
                                     s % 2 == 0 ? 1.0 : 0.6});
                }
            } else if (sec.bass == 3) {
                // Two notes of half a bar each, held for 95% of it so that the second has an onset
                // of its own.
                notes.push_back({Instrument::Bass, at(t0), at(2 * beat * 0.95), double(bassRoot), 0.5});
                notes.push_back({Instrument::Bass, at(t0 + 2 * beat), at(2 * beat * 0.95), double(bassRoot), 0.4});
            }
            // Degrees 0, 2 and 4 above the chord's own degree give a triad that stays within the
            // scale.
            if (sec.pad)
                for (int k = 0; k < 3; ++k)
                    notes.push_back({Instrument::Pad, at(t0), at(4 * beat * 0.98),
                                     double(degreeToMidi(song, chord + 2 * k)), 1.0});
            if (sec.arp) {
                static const int shape[8] = {0, 2, 4, 7, 4, 2, 4, 7};
                for (int s = 0; s < 16; ++s) {
                    // Odd bars enter the shape three steps later, as 7 4 2 4 7 0 2 4, so
                    // neighbouring bars differ.
                    int degree = chord + shape[(s + (bar % 2) * 3) % 8];
                    notes.push_back({Instrument::Arp, at(t0 + s * sixteenth), 0,
                                     double(degreeToMidi(song, degree) + 12), s % 4 == 0 ? 1.0 : 0.7});
                }
            }
            if (sec.lead) {
                // Phrases of four bars: a question, its answer, the question
                // again, a new ending.
                static const int order[4] = {0, 1, 0, 3};
                const Motif& m = motifs[order[bar % 4]];
                for (size_t k = 0; k < m.onset.size(); ++k) {
                    // An octave is 7 scale degrees here, not 12 semitones.
                    int degree = chord + m.step[k] + 7 * sec.leadOctave;
                    // Motif positions are in eighths, hence the factor of 2.
                    double start = t0 + m.onset[k] * 2 * sixteenth;
                    double len = m.length[k] * 2 * sixteenth * 0.9;
                    notes.push_back({Instrument::Lead, at(start), at(len), double(degreeToMidi(song, degree)),
                                     k == 0 ? 1.0 : 0.8});
                }
            }
        }
    }

    Mix mix(n);
    // The seed includes the note's place in the list, so inserting a note changes the noise of
    // those behind it.
    for (size_t i = 0; i < notes.size(); ++i) render(mix, notes[i], song.seed * 7919 + i);
    // Three sixteenths, 0.45 s at 100 bpm, put the echoes between the beats. This must follow the
    // last note and precede the peak search, which has to see the echoes.
    mix.echo(at(3 * sixteenth));

    float peak = 0;
    for (size_t i = 0; i < n; ++i) peak = std::max(peak, std::max(std::fabs(mix.left[i]), std::fabs(mix.right[i])));
    // One gain for both channels keeps the stereo balance; the louder channel peaks at 0.89.
    // Silence is left alone.
    float gain = peak > 0 ? 0.89f / peak : 1.0f;
    Track t;
    t.name = song.name;
    t.left.resize(n);
    t.right.resize(n);
    for (size_t i = 0; i < n; ++i) {
        t.left[i] = mix.left[i] * gain;
        t.right[i] = mix.right[i] * gain;
    }
    return t;
}

const std::vector<int> kMinor{0, 2, 3, 5, 7, 8, 10};
const std::vector<int> kPhrygian{0, 1, 3, 5, 7, 8, 10};
const std::vector<int> kHarmonic{0, 2, 3, 5, 7, 8, 11};

// Rhythm strings of 16 steps, four to a beat: kFour hits on every beat, kBack on the second and
// fourth.
const char* const kNone = "................";
const char* const kFour = "o...x...o...x...";
const char* const kBack = "....o.......o...";
const char* const kEighths = "x.x.x.x.x.x.x.x.";
const char* const kOffOpen = "..o...o...o...o.";
const char* const kSixteenths = "xxxxxxxxxxxxxxxo";

// The order here is the order of the tracks makeTracks returns. Section values are bars, kick,
// snare, hat, bass, arp, pad, lead and lead octave. Section lengths are multiples of the chord
// cycle, so every section starts on the first chord and the loop comes back to it; keep this when
// changing bars.
std::vector<Song> songs() {
    std::vector<Song> out;
    // Calm, wide and slow under the title.
    out.push_back(Song{"title.ogg", 100, 57, kMinor, {0, 5, 3, 4},
                       {{4, kNone, kNone, kNone, 0, true, true, false, 1},
                        {8, "o.......o.......", kNone, kNone, 3, true, true, true, 1},
                        {8, "o.......o.......", kNone, kEighths, 3, true, true, true, 1},
                        {8, "o.....x.o.......", "........x.......", kEighths, 1, true, true, true, 2}},
                       11});
    // The first waves: steady drive.
    out.push_back(Song{"horde1.ogg", 138, 52, kMinor, {0, 5, 2, 6},
                       {{8, kFour, kNone, kEighths, 1, false, false, false, 1},
                        {8, kFour, kBack, kEighths, 1, true, false, false, 1},
                        {8, kFour, kBack, kOffOpen, 1, true, false, true, 1},
                        {8, kNone, kNone, kEighths, 3, true, true, true, 1},
                        {8, kFour, kBack, kOffOpen, 1, true, true, true, 2}},
                       23});
    // The late waves: faster, darker, busier.
    out.push_back(Song{"horde2.ogg", 164, 54, kPhrygian, {0, 1, 5, 6},
                       {{4, "o.x.o...o.x.o...", kNone, kSixteenths, 2, false, false, false, 1},
                        {8, "o.x.o..xo.x.o..x", kBack, kSixteenths, 2, true, false, false, 1},
                        {8, "o.x.o..xo.x.o..x", "....o..x....o.xx", kSixteenths, 2, true, false, true, 2},
                        {8, kFour, kBack, kOffOpen, 2, true, true, true, 1},
                        {8, "o.x.o..xo.x.o..x", "....o..x....o.xx", kSixteenths, 2, true, true, true, 2},
                        {8, "oxx.o.xxo.x.oxxx", "....o..x..x.o.xo", kSixteenths, 2, true, true, true, 2}},
                       37});
    // Head to head: syncopated and tense.
    out.push_back(Song{"vs.ogg", 150, 50, kHarmonic, {0, 3, 4, 0, 5, 3, 4, 4},
                       {{8, "o..x..o...x..o..", kNone, kEighths, 1, true, false, false, 1},
                        {8, "o..x..o...x..o..", kBack, kEighths, 1, true, false, true, 1},
                        {8, "o..x..o...x..o..", kBack, kSixteenths, 2, true, true, true, 2},
                        {8, kNone, kNone, kOffOpen, 3, false, true, true, 1},
                        {8, "o..x..o...x..o..", "....o..x....o...", kSixteenths, 2, true, true, true, 2}},
                       41});
    return out;
}

}  // namespace

std::vector<Track> makeTracks() {
    std::vector<Song> list = songs();
    // Full size before any thread starts, so each thread fills its own element and no lock is
    // needed. list and out must outlive the threads, which the joins ensure.
    std::vector<Track> out(list.size());
    std::vector<std::thread> threads;
    for (size_t i = 0; i < list.size(); ++i) threads.emplace_back([&, i] { out[i] = renderSong(list[i]); });
    for (std::thread& t : threads) t.join();
    return out;
}

// Encodes a track as stereo with variable bit rate. The right channel must be at least as long as
// the left, whose length drives the loop.
std::vector<uint8_t> encodeVorbis(const Track& track, float quality) {
    std::vector<uint8_t> bytes;
    vorbis_info vi;
    vorbis_info_init(&vi);
    if (vorbis_encode_init_vbr(&vi, 2, kSampleRate, quality) != 0) {
        // Nothing else has been set up yet, so this is all there is to release before throwing.
        vorbis_info_clear(&vi);
        throw std::runtime_error("vorbis: cannot set up the encoder");
    }
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    vorbis_comment_add_tag(&vc, "TITLE", track.name.c_str());
    vorbis_dsp_state vd;
    vorbis_block vb;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    // A fixed serial: the bytes must not change from run to run.
    uint32_t serial = 0x5a520000u;
    // Mixing in the name gives different tracks different serials while each stays the same on
    // every run. The mask below keeps the value from turning negative as an int.
    for (char c : track.name) serial = serial * 31 + uint8_t(c);
    ogg_stream_init(&os, int(serial & 0x7fffffff));

    auto writePage = [&](const ogg_page& og) {
        bytes.insert(bytes.end(), og.header, og.header + og.header_len);
        bytes.insert(bytes.end(), og.body, og.body + og.body_len);
    };
    ogg_packet header, comments, codebooks;
    // A Vorbis stream must open with these three packets in this order: identification, comments,
    // codebooks.
    vorbis_analysis_headerout(&vd, &vc, &header, &comments, &codebooks);
    ogg_stream_packetin(&os, &header);
    ogg_stream_packetin(&os, &comments);
    ogg_stream_packetin(&os, &codebooks);
    // Flushing, unlike pageout, writes pages that are not full, so the audio starts on a fresh
    // page as the format requires.
    ogg_page og;
    while (ogg_stream_flush(&os, &og) != 0) writePage(og);

    const size_t chunk = 4096;
    size_t pos = 0;
    bool eos = false;
    while (!eos) {
        size_t count = std::min(chunk, track.left.size() - pos);
        if (count == 0) {
            // Writing 0 samples declares the end of the input. The encoder then marks its last
            // packet, and the page carrying it ends the loop; without this call the loop would not
            // finish. An empty track comes here at once.
            vorbis_analysis_wrote(&vd, 0);
        } else {
            // The encoder owns this buffer and takes one array per channel, not interleaved
            // samples. It must be asked for again for every chunk.
            float** buffer = vorbis_analysis_buffer(&vd, int(count));
            std::copy(track.left.begin() + long(pos), track.left.begin() + long(pos + count), buffer[0]);
            std::copy(track.right.begin() + long(pos), track.right.begin() + long(pos + count), buffer[1]);
            vorbis_analysis_wrote(&vd, int(count));
            pos += count;
        }
        // A chunk can yield no block or several, so all that are ready are drained before more
        // input goes in.
        while (vorbis_analysis_blockout(&vd, &vb) == 1) {
            // No packet is taken here, because the bitrate manager hands them out below.
            vorbis_analysis(&vb, nullptr);
            vorbis_bitrate_addblock(&vb);
            ogg_packet op;
            while (vorbis_bitrate_flushpacket(&vd, &op) != 0) {
                ogg_stream_packetin(&os, &op);
                // A page comes out once enough packets have gathered, or at the end of the stream.
                while (ogg_stream_pageout(&os, &og) != 0) {
                    writePage(og);
                    if (ogg_page_eos(&og)) eos = true;
                }
            }
        }
    }
    // Released in reverse order of setup; vi goes last because the encoder state refers to it.
    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    return bytes;
}

}  // namespace resgen

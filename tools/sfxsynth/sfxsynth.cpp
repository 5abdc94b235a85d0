// sfxsynth: turns a plain-text sound recipe (.sfx) into a 16-bit 44.1 kHz WAV.
//
//   usage: sfxsynth RECIPE.sfx OUT.wav
//
// The game's sounds are made at build time from these recipes, so they stay
// small, readable and reviewable in git. Everything it makes is soft on
// purpose: waves are rounded, attacks and releases never go below a few
// milliseconds, the mix is normalised to a peak of -3 dBFS (never clipped),
// and one-shot sounds get short fades at both ends.
//
// Recipe format
// -------------
// One statement per line; words are separated by spaces; '#' at the start of a word
// starts a comment (so sharps such as F#3 are notes).
// Times are seconds unless said otherwise; a PITCH is a note name (C4, F#3,
// Bb5; A4 = 440 Hz) or a frequency in Hz (20..20000).
//
// Whole-sound statements (before the first `voice`):
//   tempo BPM               beats per minute for `seq` (default 120)
//   length SECONDS          total length; default: until the last note has died away
//   loop BARS [BEATS]       a seamless loop of exactly BARS bars of BEATS beats
//                           (default 4): sound that runs past the end wraps
//                           round to the start, so the end joins the start
//   stereo                  two channels (voices may `pan`); default mono
//   peak DB                 loudest sample in dBFS, -40..-1 (default -3)
//
// A voice is an instrument plus its notes; its settings hold for all its notes,
// wherever they are written. Voices are mixed together.
//   voice NAME              starts a voice
//   wave sine|triangle|square|noise   square is rounded (never a hard edge);
//                           noise has no pitch, shape it with lowpass/highpass
//   volume V                0..1, level of this voice in the mix (default 1)
//   adsr A D S R            attack, decay, sustain level 0..1, release
//                           (default 0.01 0.1 0.8 0.1)
//   lowpass HZ [TO_HZ]      soft two-pole low-pass; with TO_HZ the cutoff glides
//                           over each note (a swish)
//   highpass HZ             soft two-pole high-pass
//   vibrato RATE DEPTH      Hz, semitones (0..2)
//   pan P                   -1 (left) .. 1 (right), needs `stereo`
//   gate G                  part of each `seq` step a note is held, 0.05..2
//                           (default 0.9); written before the voice's first `seq`
//   echo DELAY FEEDBACK     repeats DELAY seconds apart, each FEEDBACK (0..0.9) as loud
//   tone AT DUR [PITCH [TO_PITCH]]   a note AT seconds held for DUR; with TO_PITCH
//                           the pitch slides over DUR. Noise voices give no pitch.
//   seq [xN] STEP...        notes on the beat grid, one after another, continuing
//                           where this voice's previous `seq` ended; xN plays the
//                           line N times. A STEP is WHAT[:BEATS] (BEATS default 1):
//                             C5          a note          C4+E4+G4   a chord
//                             C4>G4       a slide         x          a noise hit
//                             r           a rest
//
// Example, a soft pop:
//   peak -6
//   voice pop
//   wave sine
//   adsr 0.002 0.05 0 0.03
//   tone 0 0.06 C6 E5
//
// Errors print "file:line: message" and the program exits with status 1.
// Noise is seeded per note, so the same recipe always gives the same file.

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int kRate = 44100;
constexpr double kMinAttack = 0.002;   // shorter than this is heard as a click
constexpr double kMinRelease = 0.006;
constexpr double kEdgeFade = 0.004;     // fades at both ends of one-shot sounds
constexpr double kMaxSeconds = 120;

struct RecipeError {
    int line;
    std::string message;
};

[[noreturn]] void Fail(int line, const std::string& message) { throw RecipeError{line, message}; }

enum class Wave { Sine, Triangle, Square, Noise };

struct Note {
    double start = 0;  // seconds
    double hold = 0;   // seconds before the release begins
    double from = 0;   // Hz, 0 for an unpitched (noise) note
    double to = 0;
    int line = 0;
};

struct Voice {
    std::string name;
    int line = 0;
    Wave wave = Wave::Sine;
    double volume = 1;
    double attack = 0.01, decay = 0.1, sustain = 0.8, release = 0.1;
    double lowFrom = 0, lowTo = 0;  // 0: no low-pass
    double high = 0;                // 0: no high-pass
    double vibratoRate = 0, vibratoDepth = 0;
    double pan = 0;
    double gate = 0.9;
    double echoDelay = 0, echoFeedback = 0;
    double beat = 0;  // where the next `seq` step starts, in beats
    int gateLine = 0;
    std::vector<Note> notes;
};

struct Recipe {
    double tempo = 120;
    double length = 0;  // 0: as long as the notes need
    int loopBars = 0;   // 0: a one-shot sound
    int beatsPerBar = 4;
    bool stereo = false;
    double peakDb = -3;
    std::vector<Voice> voices;

    bool Loops() const { return loopBars > 0; }
    double Seconds() const { return Loops() ? loopBars * beatsPerBar * 60.0 / tempo : length; }
};

// ---------------------------------------------------------------- parsing

double Number(const std::string& word, int line, const std::string& what, double lo, double hi) {
    double v = 0;
    const char* end = word.data() + word.size();
    auto [p, ec] = std::from_chars(word.data(), end, v);
    if (ec != std::errc() || p != end || !std::isfinite(v))
        Fail(line, what + ": expected a number, got '" + word + "'");
    if (v < lo || v > hi) {
        std::ostringstream s;
        s << what << ": " << word << " is outside " << lo << ".." << hi;
        Fail(line, s.str());
    }
    return v;
}

// A note name (C4, F#3, Bb5, A4 = 440 Hz) or a frequency in Hz.
double Pitch(const std::string& word, int line) {
    if (word.empty()) Fail(line, "empty pitch");
    char letter = word[0];
    if (letter >= 'a' && letter <= 'g') letter = char(letter - 'a' + 'A');
    if (letter >= 'A' && letter <= 'G') {
        static constexpr int kSemitone[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
        int semitone = kSemitone[letter - 'A'];
        size_t i = 1;
        if (i < word.size() && (word[i] == '#' || word[i] == 'b')) semitone += word[i++] == '#' ? 1 : -1;
        int octave = 0;
        const char* end = word.data() + word.size();
        auto [p, ec] = std::from_chars(word.data() + i, end, octave);
        if (i == word.size() || ec != std::errc() || p != end || octave < 0 || octave > 9)
            Fail(line, "bad note '" + word + "' (write e.g. C4, F#3, Bb5)");
        int midi = 12 * (octave + 1) + semitone;
        return 440.0 * std::pow(2.0, (midi - 69) / 12.0);
    }
    if (std::isalpha(static_cast<unsigned char>(letter))) Fail(line, "bad note '" + word + "' (write e.g. C4, F#3, Bb5)");
    return Number(word, line, "pitch in Hz", 20, 20000);
}

void Expect(const std::vector<std::string>& w, size_t lo, size_t hi, int line, const char* form) {
    if (w.size() - 1 < lo || w.size() - 1 > hi) Fail(line, std::string("expected: ") + form);
}

void ParseSeq(Recipe& r, Voice& v, const std::vector<std::string>& w, int line) {
    size_t first = 1;
    int times = 1;
    if (w.size() > 1 && w[1].size() > 1 && w[1][0] == 'x' && std::isdigit(static_cast<unsigned char>(w[1][1]))) {
        times = int(Number(w[1].substr(1), line, "seq repeat", 1, 64));
        first = 2;
    }
    if (first >= w.size()) Fail(line, "seq needs at least one step");
    const double secondsPerBeat = 60.0 / r.tempo;
    for (int t = 0; t < times; ++t) {
        for (size_t i = first; i < w.size(); ++i) {
            const std::string& step = w[i];
            std::string what = step;
            double beats = 1;
            if (auto colon = step.find(':'); colon != std::string::npos) {
                what = step.substr(0, colon);
                beats = Number(step.substr(colon + 1), line, "beats of '" + step + "'", 1.0 / 64, 64);
            }
            if (what.empty()) Fail(line, "step '" + step + "' has nothing before ':'");
            Note n;
            n.start = v.beat * secondsPerBeat;
            n.hold = beats * v.gate * secondsPerBeat;
            n.line = line;
            v.beat += beats;
            if (what == "r") continue;
            if (what == "x") {
                v.notes.push_back(n);
                continue;
            }
            if (auto arrow = what.find('>'); arrow != std::string::npos) {
                n.from = Pitch(what.substr(0, arrow), line);
                n.to = Pitch(what.substr(arrow + 1), line);
                v.notes.push_back(n);
                continue;
            }
            std::stringstream chord(what);
            std::string part;
            while (std::getline(chord, part, '+')) {
                n.from = n.to = Pitch(part, line);
                v.notes.push_back(n);
            }
        }
    }
}

Recipe Parse(std::istream& in) {
    Recipe r;
    std::string text;
    int line = 0;
    bool lengthSet = false;
    while (std::getline(in, text)) {
        ++line;
        // A comment starts with '#' at the start of a word, so sharps ("F#3") still parse.
        for (std::size_t i = 0; i < text.size(); ++i)
          if (text[i] == '#' && (i == 0 || std::isspace(static_cast<unsigned char>(text[i - 1])))) {
            text.erase(i);
            break;
          }
        std::istringstream words(text);
        std::vector<std::string> w;
        for (std::string word; words >> word;) w.push_back(word);
        if (w.empty()) continue;
        const std::string& cmd = w[0];

        if (cmd == "tempo" || cmd == "length" || cmd == "loop" || cmd == "stereo" || cmd == "peak") {
            if (!r.voices.empty()) Fail(line, "'" + cmd + "' belongs before the first voice");
            if (cmd == "tempo") {
                Expect(w, 1, 1, line, "tempo BPM");
                r.tempo = Number(w[1], line, "tempo", 20, 400);
            } else if (cmd == "length") {
                Expect(w, 1, 1, line, "length SECONDS");
                r.length = Number(w[1], line, "length", 0.01, kMaxSeconds);
                lengthSet = true;
            } else if (cmd == "loop") {
                Expect(w, 1, 2, line, "loop BARS [BEATS_PER_BAR]");
                r.loopBars = int(Number(w[1], line, "loop bars", 1, 64));
                if (w.size() > 2) r.beatsPerBar = int(Number(w[2], line, "beats per bar", 1, 16));
                if (r.Seconds() > kMaxSeconds) Fail(line, "the loop is longer than 120 seconds");
            } else if (cmd == "stereo") {
                Expect(w, 0, 0, line, "stereo");
                r.stereo = true;
            } else {
                Expect(w, 1, 1, line, "peak DB");
                r.peakDb = Number(w[1], line, "peak", -40, -1);
            }
            if (lengthSet && r.Loops()) Fail(line, "a loop's length is its bars; drop 'length'");
            continue;
        }
        if (cmd == "voice") {
            Expect(w, 1, 1, line, "voice NAME");
            for (const Voice& other : r.voices)
                if (other.name == w[1]) Fail(line, "voice '" + w[1] + "' is already defined");
            r.voices.push_back(Voice{});
            r.voices.back().name = w[1];
            r.voices.back().line = line;
            continue;
        }
        if (r.voices.empty()) {
            Fail(line, "unknown statement '" + cmd + "'" +
                           (cmd == "wave" || cmd == "tone" || cmd == "seq" ? " here (write 'voice NAME' first)" : ""));
        }
        Voice& v = r.voices.back();
        if (cmd == "wave") {
            Expect(w, 1, 1, line, "wave sine|triangle|square|noise");
            if (w[1] == "sine") v.wave = Wave::Sine;
            else if (w[1] == "triangle") v.wave = Wave::Triangle;
            else if (w[1] == "square") v.wave = Wave::Square;
            else if (w[1] == "noise") v.wave = Wave::Noise;
            else Fail(line, "unknown wave '" + w[1] + "' (sine, triangle, square, noise)");
        } else if (cmd == "volume") {
            Expect(w, 1, 1, line, "volume V");
            v.volume = Number(w[1], line, "volume", 0, 1);
        } else if (cmd == "adsr") {
            Expect(w, 4, 4, line, "adsr ATTACK DECAY SUSTAIN RELEASE");
            v.attack = Number(w[1], line, "attack", 0, 10);
            v.decay = Number(w[2], line, "decay", 0, 10);
            v.sustain = Number(w[3], line, "sustain", 0, 1);
            v.release = Number(w[4], line, "release", 0, 10);
        } else if (cmd == "lowpass") {
            Expect(w, 1, 2, line, "lowpass HZ [TO_HZ]");
            v.lowFrom = v.lowTo = Number(w[1], line, "lowpass", 20, 20000);
            if (w.size() > 2) v.lowTo = Number(w[2], line, "lowpass target", 20, 20000);
        } else if (cmd == "highpass") {
            Expect(w, 1, 1, line, "highpass HZ");
            v.high = Number(w[1], line, "highpass", 20, 20000);
        } else if (cmd == "vibrato") {
            Expect(w, 2, 2, line, "vibrato RATE_HZ DEPTH_SEMITONES");
            v.vibratoRate = Number(w[1], line, "vibrato rate", 0, 20);
            v.vibratoDepth = Number(w[2], line, "vibrato depth", 0, 2);
        } else if (cmd == "pan") {
            Expect(w, 1, 1, line, "pan P");
            if (!r.stereo) Fail(line, "pan needs 'stereo' before the first voice");
            v.pan = Number(w[1], line, "pan", -1, 1);
        } else if (cmd == "gate") {
            Expect(w, 1, 1, line, "gate G");
            if (v.beat > 0) Fail(line, "gate must come before the voice's first seq");
            v.gate = Number(w[1], line, "gate", 0.05, 2);
        } else if (cmd == "echo") {
            Expect(w, 2, 2, line, "echo DELAY FEEDBACK");
            v.echoDelay = Number(w[1], line, "echo delay", 0.01, 2);
            v.echoFeedback = Number(w[2], line, "echo feedback", 0, 0.9);
        } else if (cmd == "tone") {
            Expect(w, 2, 4, line, "tone AT DUR [PITCH [TO_PITCH]]");
            Note n;
            n.line = line;
            n.start = Number(w[1], line, "tone start", 0, kMaxSeconds);
            n.hold = Number(w[2], line, "tone duration", 0.001, kMaxSeconds);
            if (w.size() > 3) n.from = n.to = Pitch(w[3], line);
            if (w.size() > 4) n.to = Pitch(w[4], line);
            v.notes.push_back(n);
        } else if (cmd == "seq") {
            ParseSeq(r, v, w, line);
        } else {
            Fail(line, "unknown statement '" + cmd + "'");
        }
    }

    // Checks that need the whole recipe.
    bool anyNote = false;
    const double end = r.Seconds();
    for (const Voice& v : r.voices) {
        for (const Note& n : v.notes) {
            anyNote = true;
            if (v.wave == Wave::Noise && n.from > 0)
                Fail(n.line, "voice '" + v.name + "' is noise: give no pitch (use x in seq, or shape it with lowpass)");
            if (v.wave != Wave::Noise && n.from == 0)
                Fail(n.line, "voice '" + v.name + "' needs a pitch for this note");
            if (end > 0 && n.start >= end - 1e-9)
                Fail(n.line, r.Loops() ? "note starts after the end of the loop" : "note starts after 'length'");
        }
    }
    if (!anyNote) Fail(line, "the recipe has no notes");
    return r;
}

// -------------------------------------------------------------- rendering

// Topology-preserving state-variable filter: stays stable and smooth while its
// cutoff glides, which a swish needs.
struct Svf {
    double ic1 = 0, ic2 = 0;
    // Returns the low-pass output; high-pass is x - k*band - low.
    void Run(double x, double cutoff, double& low, double& high) {
        const double k = std::numbers::sqrt2;  // Butterworth: no resonant peak
        const double g = std::tan(std::numbers::pi * std::min(cutoff, 0.45 * kRate) / kRate);
        const double a1 = 1 / (1 + g * (g + k)), a2 = g * a1, a3 = g * a2;
        const double v3 = x - ic2;
        const double v1 = a1 * ic1 + a2 * v3;
        const double v2 = ic2 + a2 * ic1 + a3 * v3;
        ic1 = 2 * v1 - ic1;
        ic2 = 2 * v2 - ic2;
        low = v2;
        high = x - k * v1 - v2;
    }
};

double Oscillator(Wave wave, double phase, uint32_t& rng) {
    switch (wave) {
        case Wave::Sine: return std::sin(2 * std::numbers::pi * phase);
        case Wave::Triangle:
            return phase < 0.25 ? 4 * phase : phase < 0.75 ? 2 - 4 * phase : 4 * phase - 4;
        case Wave::Square: {
            // A saturated sine: square-ish, but without the harsh edges.
            static const double kNorm = std::tanh(3.0);
            return std::tanh(3 * std::sin(2 * std::numbers::pi * phase)) / kNorm;
        }
        case Wave::Noise:
            rng ^= rng << 13;  // xorshift32: the same noise on every build
            rng ^= rng >> 17;
            rng ^= rng << 5;
            return rng / 2147483647.5 - 1;
    }
    return 0;
}

size_t Samples(double seconds) { return size_t(std::llround(seconds * kRate)); }

double NoteSeconds(const Voice& v, const Note& n) { return n.hold + std::max(v.release, kMinRelease); }

// One note from silence back to silence.
std::vector<double> RenderNote(const Voice& v, const Note& n, uint32_t seed) {
    const double attack = std::max(v.attack, kMinAttack);
    const double release = std::max(v.release, kMinRelease);
    const size_t count = Samples(NoteSeconds(v, n));
    std::vector<double> out(count);
    auto held = [&](double t) {
        if (t < attack) return t / attack;
        if (t < attack + v.decay) return 1 - (1 - v.sustain) * (t - attack) / v.decay;
        return v.sustain;
    };
    const double levelAtRelease = held(n.hold);
    double phase = 0;
    uint32_t rng = seed | 1;
    Svf low, high;
    for (size_t i = 0; i < count; ++i) {
        const double t = double(i) / kRate;
        double env;
        if (t < n.hold) {
            env = held(t);
        } else {
            const double x = std::min((t - n.hold) / release, 1.0);
            env = levelAtRelease * (1 - x) * (1 - x);
        }
        const double along = std::min(t / n.hold, 1.0);
        double freq = n.from * std::pow(n.to / std::max(n.from, 1e-9), along);
        if (v.vibratoDepth > 0)
            freq *= std::pow(2.0, v.vibratoDepth / 12 * std::sin(2 * std::numbers::pi * v.vibratoRate * t));
        double s = Oscillator(v.wave, phase, rng);
        phase += freq / kRate;
        phase -= std::floor(phase);
        double lo = 0, hi = 0;
        if (v.lowFrom > 0) {
            low.Run(s, v.lowFrom * std::pow(v.lowTo / v.lowFrom, along), lo, hi);
            s = lo;
        }
        if (v.high > 0) {
            high.Run(s, v.high, lo, hi);
            s = hi;
        }
        out[i] = s * env * v.volume;
    }
    return out;
}

// The whole voice, echoes included, starting at time 0.
std::vector<double> RenderVoice(const Voice& v, size_t voiceIndex) {
    size_t end = 0;
    for (const Note& n : v.notes) end = std::max(end, Samples(n.start) + Samples(NoteSeconds(v, n)));
    size_t repeats = 0;
    if (v.echoFeedback > 0) repeats = size_t(std::ceil(std::log(0.001) / std::log(v.echoFeedback)));
    std::vector<double> out(end + repeats * Samples(v.echoDelay));
    for (size_t i = 0; i < v.notes.size(); ++i) {
        const Note& n = v.notes[i];
        std::vector<double> note = RenderNote(v, n, uint32_t(2654435761u * (voiceIndex * 4099 + i + 1)));
        const size_t at = Samples(n.start);
        for (size_t k = 0; k < note.size(); ++k) out[at + k] += note[k];
    }
    if (repeats > 0) {
        const size_t d = Samples(v.echoDelay);
        for (size_t i = d; i < out.size(); ++i) out[i] += v.echoFeedback * out[i - d];
    }
    return out;
}

struct Audio {
    int channels = 1;
    std::vector<double> frames;  // interleaved
};

Audio Render(const Recipe& r) {
    std::vector<std::vector<double>> voices;
    size_t longest = 0;
    for (size_t i = 0; i < r.voices.size(); ++i) {
        voices.push_back(RenderVoice(r.voices[i], i));
        longest = std::max(longest, voices.back().size());
    }
    Audio a;
    a.channels = r.stereo ? 2 : 1;
    const size_t count = r.Seconds() > 0 ? Samples(r.Seconds()) : longest;
    a.frames.assign(count * a.channels, 0.0);
    for (size_t vi = 0; vi < voices.size(); ++vi) {
        const double angle = (r.voices[vi].pan + 1) * std::numbers::pi / 4;
        const double gain[2] = {std::cos(angle), std::sin(angle)};
        const std::vector<double>& s = voices[vi];
        for (size_t i = 0; i < s.size(); ++i) {
            // A loop wraps what runs past its end back to its start, so the last
            // sample flows into the first; a one-shot simply ends.
            size_t at = i;
            if (at >= count) {
                if (!r.Loops()) break;
                at %= count;
            }
            if (a.channels == 1) a.frames[at] += s[i];
            else for (int c = 0; c < 2; ++c) a.frames[at * 2 + c] += s[i] * gain[c];
        }
    }
    if (!r.Loops()) {
        const size_t fade = std::min(Samples(kEdgeFade), count / 2);
        for (size_t i = 0; i < fade; ++i) {
            const double g = double(i) / double(fade);
            for (int c = 0; c < a.channels; ++c) {
                a.frames[i * a.channels + c] *= g;
                a.frames[(count - 1 - i) * a.channels + c] *= g;
            }
        }
    }
    return a;
}

void WriteWav(const Audio& a, double peakDb, const std::string& path) {
    double peak = 0;
    for (double s : a.frames) peak = std::max(peak, std::abs(s));
    if (peak < 1e-6) throw std::runtime_error("the recipe makes no sound (all volumes zero?)");
    const double gain = std::pow(10.0, peakDb / 20) / peak;
    std::string bytes;
    auto u32 = [&](uint32_t v) { for (int i = 0; i < 4; ++i) bytes += char((v >> (8 * i)) & 0xff); };
    auto u16 = [&](uint32_t v) { for (int i = 0; i < 2; ++i) bytes += char((v >> (8 * i)) & 0xff); };
    const uint32_t data = uint32_t(a.frames.size() * 2);
    bytes += "RIFF";
    u32(36 + data);
    bytes += "WAVEfmt ";
    u32(16);
    u16(1);  // PCM
    u16(uint32_t(a.channels));
    u32(kRate);
    u32(uint32_t(kRate * a.channels * 2));
    u16(uint32_t(a.channels * 2));
    u16(16);
    bytes += "data";
    u32(data);
    for (double s : a.frames) {
        const long q = std::clamp(std::lround(s * gain * 32767), -32767L, 32767L);
        u16(uint32_t(q) & 0xffff);
    }
    // Written beside the target and renamed, so a failed run never leaves a
    // half-written sound that a build would take as up to date.
    const std::string tmp = path + ".part";
    {
        std::ofstream out(tmp, std::ios::binary);
        out.write(bytes.data(), std::streamsize(bytes.size()));
        if (!out) throw std::runtime_error("cannot write " + tmp);
    }
    std::filesystem::rename(tmp, path);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: sfxsynth RECIPE.sfx OUT.wav\n";
        return 2;
    }
    const std::string recipePath = argv[1];
    std::ifstream in(recipePath);
    if (!in) {
        std::cerr << recipePath << ": cannot open\n";
        return 1;
    }
    try {
        const Recipe recipe = Parse(in);
        WriteWav(Render(recipe), recipe.peakDb, argv[2]);
    } catch (const RecipeError& e) {
        std::cerr << recipePath << ":" << e.line << ": " << e.message << "\n";
        return 1;
    } catch (const std::exception& e) {
        std::cerr << recipePath << ": " << e.what() << "\n";
        return 1;
    }
    return 0;
}

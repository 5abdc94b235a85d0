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
// The recipe format is described in Recipe.h.
//
// Errors print "file:line: message" and the program exits with status 1.
// Noise is seeded per note, so the same recipe always gives the same file.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <numbers>
#include <string>
#include <vector>

#include "tools/sfxsynth/Recipe.h"

namespace {

using namespace sfxsynth;

constexpr int kRate = 44100;
constexpr double kMinAttack = 0.002;  // shorter than this is heard as a click
constexpr double kMinRelease = 0.006;
constexpr double kEdgeFade = 0.004;  // fades at both ends of one-shot sounds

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
    case Wave::Sine:
      return std::sin(2 * std::numbers::pi * phase);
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
    if (v.vibratoDepth > 0) freq *= std::pow(2.0, v.vibratoDepth / 12 * std::sin(2 * std::numbers::pi * v.vibratoRate * t));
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
      if (a.channels == 1)
        a.frames[at] += s[i];
      else
        for (int c = 0; c < 2; ++c) a.frames[at * 2 + c] += s[i] * gain[c];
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
  auto u32 = [&](uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes += char((v >> (8 * i)) & 0xff);
  };
  auto u16 = [&](uint32_t v) {
    for (int i = 0; i < 2; ++i) bytes += char((v >> (8 * i)) & 0xff);
  };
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

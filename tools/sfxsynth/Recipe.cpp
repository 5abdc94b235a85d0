/*
 * Turns the text of a sound recipe into a Recipe of voices and their notes. Parse takes it line by
 * line: it cuts the comment, splits the words and acts on the first one. Settings for the whole
 * sound come before the first voice, and later statements apply to the voice opened last. Both
 * `tone` and `seq` add their notes through AddNote, which holds the limits, and checks that need
 * all lines run at the end. Errors go through Fail, which throws with a line number, so the caller
 * gets a fully checked recipe or an exception.
 */
#include "tools/sfxsynth/Recipe.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <sstream>

namespace sfxsynth {
namespace {

[[noreturn]] void Fail(int line, const std::string& message) { throw RecipeError{line, message}; }

// The whole word has to be a number, so "12x" fails, and both bounds are allowed values.
// from_chars does not depend on the locale but does read "inf" and "nan", hence the test for a
// finite value.
double Number(const std::string& word, int line, const std::string& what, double lo, double hi) {
  double v = 0;
  const char* end = word.data() + word.size();
  auto [p, ec] = std::from_chars(word.data(), end, v);
  if (ec != std::errc() || p != end || !std::isfinite(v)) Fail(line, what + ": expected a number, got '" + word + "'");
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
  // Only the first letter is folded to upper case, so in "bb4" the first b is the note and the
  // second the flat.
  if (letter >= 'a' && letter <= 'g') letter = char(letter - 'a' + 'A');
  if (letter >= 'A' && letter <= 'G') {
    // Counted up from C, because octave numbers change at C and not at A.
    static constexpr int kSemitone[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    int semitone = kSemitone[letter - 'A'];
    size_t i = 1;
    if (i < word.size() && (word[i] == '#' || word[i] == 'b')) semitone += word[i++] == '#' ? 1 : -1;
    int octave = 0;
    const char* end = word.data() + word.size();
    auto [p, ec] = std::from_chars(word.data() + i, end, octave);
    // The octave is required and has to end the word: "C", "C-1" and "C4x" are all refused.
    if (i == word.size() || ec != std::errc() || p != end || octave < 0 || octave > 9)
      Fail(line, "bad note '" + word + "' (write e.g. C4, F#3, Bb5)");
    // C4 gives 12 * 5 + 0 = 60, nine semitones below A4 at 69, which comes to about 261.6 Hz. A
    // flat on C simply goes below the octave: Cb4 is 59, the same as B3.
    int midi = 12 * (octave + 1) + semitone;
    return 440.0 * std::pow(2.0, (midi - 69) / 12.0);
  }
  // Catches words such as "H4", which would otherwise be reported as a bad number.
  if (std::isalpha(static_cast<unsigned char>(letter))) Fail(line, "bad note '" + word + "' (write e.g. C4, F#3, Bb5)");
  return Number(word, line, "pitch in Hz", 20, 20000);
}

// Every note goes through here, so no statement can expand past the limits: one
// `seq` line of 64 repeats of 64-beat steps once asked for 10 GB of sound.
void AddNote(Recipe& r, Voice& v, const Note& n) {
  if (n.start + n.hold > kMaxSeconds) Fail(n.line, "the sound would last longer than 120 seconds");
  // Counted over all voices together; a recipe with exactly kMaxNotes notes still passes.
  if (++r.noteCount > kMaxNotes) Fail(n.line, "more than " + std::to_string(kMaxNotes) + " notes");
  v.notes.push_back(n);
}

// Bounds the number of words after the command. `w` must not be empty, or the unsigned subtraction
// would wrap; Parse skips blank lines before it gets here.
void Expect(const std::vector<std::string>& w, size_t lo, size_t hi, int line, const char* form) {
  if (w.size() - 1 < lo || w.size() - 1 > hi) Fail(line, std::string("expected: ") + form);
}

// Lays the steps end to end from the voice's current beat, so a further `seq` goes on where the
// last one stopped. At tempo 120 a beat is 0.5 s: with gate 0.5, "seq C4:2 r E4" holds C4 from 0 s
// for 0.5 s, rests over the third beat and starts E4 at 1.5 s.
void ParseSeq(Recipe& r, Voice& v, const std::vector<std::string>& w, int line) {
  size_t first = 1;
  int times = 1;
  // An x counts as a repeat only with a digit behind it. A lone "x" or "x:2" is a step without
  // pitch.
  if (w.size() > 1 && w[1].size() > 1 && w[1][0] == 'x' && std::isdigit(static_cast<unsigned char>(w[1][1]))) {
    // The range is checked before the cast, which drops a fraction: "x2.5" plays twice.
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
        // The lower bound is above zero, so each step moves time forward.
        beats = Number(step.substr(colon + 1), line, "beats of '" + step + "'", 1.0 / 64, 64);
      }
      if (what.empty()) Fail(line, "step '" + step + "' has nothing before ':'");
      Note n;
      n.start = v.beat * secondsPerBeat;
      // The gate changes how long the note is held, not when the next step starts. Above 1, notes
      // overlap their successors.
      n.hold = beats * v.gate * secondsPerBeat;
      n.line = line;
      // Moved on before the kinds of step part ways, so a rest needs nothing more and the notes of
      // a chord share one start.
      v.beat += beats;
      if (what == "r") continue;
      if (what == "x") {
        AddNote(r, v, n);
        continue;
      }
      // Looked for before the chord, so the two cannot be mixed: in "C4>E4+G4" the target "E4+G4"
      // is refused as a bad note.
      if (auto arrow = what.find('>'); arrow != std::string::npos) {
        n.from = Pitch(what.substr(0, arrow), line);
        n.to = Pitch(what.substr(arrow + 1), line);
        AddNote(r, v, n);
        continue;
      }
      std::stringstream chord(what);
      std::string part;
      while (std::getline(chord, part, '+')) {
        n.from = n.to = Pitch(part, line);
        AddNote(r, v, n);
      }
    }
  }
}

}  // namespace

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
      // Notes are placed in seconds as their line is read, using the tempo known then, and `pan`
      // looks at the stereo flag. A later change would not reach what has been parsed already.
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
      // Tested after each of these settings, so `length` and `loop` clash in either order.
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
    // Fetched anew for each line, since adding a voice may move the others in memory.
    Voice& v = r.voices.back();
    if (cmd == "wave") {
      Expect(w, 1, 1, line, "wave sine|triangle|square|noise");
      if (w[1] == "sine")
        v.wave = Wave::Sine;
      else if (w[1] == "triangle")
        v.wave = Wave::Triangle;
      else if (w[1] == "square")
        v.wave = Wave::Square;
      else if (w[1] == "noise")
        v.wave = Wave::Noise;
      else
        Fail(line, "unknown wave '" + w[1] + "' (sine, triangle, square, noise)");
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
      // With one value both ends are equal and the filter stands still; a second value replaces
      // the end it moves to.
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
      // ParseSeq works the gate into each note, so a later gate would leave earlier steps with the
      // old one. A rest moves the beat as well and so also closes this door, while `tone` does
      // not.
      if (v.beat > 0) Fail(line, "gate must come before the voice's first seq");
      v.gate = Number(w[1], line, "gate", 0.05, 2);
    } else if (cmd == "echo") {
      Expect(w, 2, 2, line, "echo DELAY FEEDBACK");
      v.echoDelay = Number(w[1], line, "echo delay", 0.01, 2);
      v.echoFeedback = Number(w[2], line, "echo feedback", 0, 0.9);
    } else if (cmd == "tone") {
      // Times here are seconds, untouched by tempo and gate, and the voice's beat stays where it
      // was. One pitch is held, two make a slide, and none is left for the final checks to judge.
      Expect(w, 2, 4, line, "tone AT DUR [PITCH [TO_PITCH]]");
      Note n;
      n.line = line;
      n.start = Number(w[1], line, "tone start", 0, kMaxSeconds);
      n.hold = Number(w[2], line, "tone duration", 0.001, kMaxSeconds);
      if (w.size() > 3) n.from = n.to = Pitch(w[3], line);
      if (w.size() > 4) n.to = Pitch(w[4], line);
      AddNote(r, v, n);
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
      // The wave may be set after the notes of its voice, so whether a pitch fits can be decided
      // only here.
      if (v.wave == Wave::Noise && n.from > 0)
        Fail(n.line, "voice '" + v.name + "' is noise: give no pitch (use x in seq, or shape it with lowpass)");
      if (v.wave != Wave::Noise && n.from == 0) Fail(n.line, "voice '" + v.name + "' needs a pitch for this note");
      // The small slack refuses a note placed right at the end even when rounding puts it a hair
      // earlier. A note that starts in time but is held beyond the end passes.
      if (end > 0 && n.start >= end - 1e-9)
        Fail(n.line, r.Loops() ? "note starts after the end of the loop" : "note starts after 'length'");
    }
  }
  if (!anyNote) Fail(line, "the recipe has no notes");
  return r;
}

}  // namespace sfxsynth

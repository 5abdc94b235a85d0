#pragma once
// Sound recipes (.sfx): the plain-text format sfxsynth turns into WAV files.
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
#include <istream>
#include <string>
#include <vector>

namespace sfxsynth {

// No sound may be longer or hold more notes, however its notes are written.
constexpr double kMaxSeconds = 120;
constexpr int kMaxNotes = 20000;

struct RecipeError {
  int line;
  std::string message;
};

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
  int noteCount = 0;  // of all voices

  bool Loops() const { return loopBars > 0; }
  double Seconds() const { return Loops() ? loopBars * beatsPerBar * 60.0 / tempo : length; }
};

// Reads a whole recipe; throws RecipeError for the first fault.
Recipe Parse(std::istream& in);

}  // namespace sfxsynth

/*
 * Places a frequency on a log2 scale counted from A4, v = log2(f / 440) + 4, so 440 Hz gives
 * exactly 4. The fraction of v times 1200 is the cents above that octave's A. This is rounded to
 * the nearest semitone, and the octave number steps up at C.
 */
#include "display/note_name.h"

#include <cmath>
#include <cstdio>

namespace {

constexpr double kLog10Of440 = 2.6434526764861874;
constexpr double kLog10Of2 = 0.3010299956639812;

// Semitones above A, in the order they follow A within an octave that starts at A.
constexpr const char* kNoteFormats[12] = {"A %d",  "A#%d", "B %d",  "C %d", "C#%d", "D %d",
                                          "D#%d", "E %d",  "F %d", "F#%d", "G %d",  "G#%d"};

}  // namespace

void FormatNoteName(double frequency, char* name, char* cents, int* octave) {
  std::snprintf(name, kNoteTextSize, "---");
  std::snprintf(cents, kNoteTextSize, "---");
  if (octave) *octave = 0;
  if (!(frequency >= 10.0 && frequency <= 20000.0)) return;

  const double v = (std::log10(frequency) - kLog10Of440) / kLog10Of2 + 4.0;
  int oct = int(std::floor(v));
  const double c = (v - double(oct)) * 1200.0;
  int note = 0;
  double deviation = c;
  // Within 50 cents of the next A, the note wraps to that A: c = 1180 gives A of oct + 1 at -20C.
  // At c = 320, note 3 is C, counted in octave oct + 1.
  if (c >= 1150.0) {
    ++oct;
    deviation = c - 1200.0;
  } else if (c >= 50.0) {
    note = int(std::floor(c / 100.0 + 0.5));
    if (note >= 3) ++oct;  // C starts the octave
    deviation = c - 100.0 * note;
  }

  std::snprintf(name, kNoteTextSize, kNoteFormats[note], oct);
  const int r = int(std::floor(deviation + 0.5));
  const char* format = r <= -10 ? "%dC" : r < 0 ? " %dC" : r < 10 ? " +%dC" : "+%dC";
  std::snprintf(cents, kNoteTextSize, format, r);
  if (octave) *octave = oct;
}

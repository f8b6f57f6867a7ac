// Note names and cents of frequencies, against the examples and across the keyboard
// against MIDI note numbers.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "display/note_name.h"

namespace {

// Holds what FormatNoteName writes: the note name, the cents text and the octave.
struct Named {
  std::string name, cents;
  int octave;
};

Named Name(double hz) {
  char name[kNoteTextSize], cents[kNoteTextSize];
  // Starts at −99, which no expected octave uses, so a call that left it unwritten would fail the
  // check.
  int octave = -99;
  FormatNoteName(hz, name, cents, &octave);
  return {name, cents, octave};
}

TEST(NoteName, Examples) {
  // Worked example: 1000 Hz is MIDI 69 + 12·log2(1000/440) ≈ 83.21, which is note 83, B in octave
  // 5, at +21 cents.
  struct Case { double hz; const char* name; const char* cents; int octave; };
  const Case cases[] = {
      {440.0, "A 4", " +0C", 4},     {261.63, "C 4", " +0C", 4},  {1000.0, "B 5", "+21C", 5},
      {100.0, "G 2", "+35C", 2},     {10.0, "D#-1", "+49C", -1},  {20000.0, "D#10", " +8C", 10},
      {27.5, "A 0", " +0C", 0},      {430.0, "A 4", "-40C", 4},   {435.0, "A 4", "-20C", 4},
      {438.0, "A 4", " -8C", 4},     {452.0, "A 4", "+47C", 4},   {16.35, "C 0", " +0C", 0},
  };
  for (const Case& c : cases) {
    const Named n = Name(c.hz);
    EXPECT_EQ(n.name, c.name) << c.hz;
    EXPECT_EQ(n.cents, c.cents) << c.hz;
    EXPECT_EQ(n.octave, c.octave) << c.hz;
  }
}

TEST(NoteName, OutsideTheRangeIsDashes) {
  // Below 10 Hz, above 20 kHz, zero, negative and NaN all give dashes and octave 0.
  for (double hz : {9.99, 20000.1, 0.0, -440.0, std::nan("")}) {
    const Named n = Name(hz);
    EXPECT_EQ(n.name, "---") << hz;
    EXPECT_EQ(n.cents, "---") << hz;
    EXPECT_EQ(n.octave, 0) << hz;
  }
}

// MIDI: note 69 is A4; the nearest note and the cents from it, in scientific pitch.
TEST(NoteName, AcrossTheKeyboardAsTheNearestMidiNote) {
  static const char* kNames[12] = {"C ", "C#", "D ", "D#", "E ", "F ", "F#", "G ", "G#", "A ", "A#", "B "};
  // Each step multiplies the frequency by 1.0137, about 23.6 cents, so every note in range is met
  // several times.
  for (double hz = 10.0; hz <= 20000.0; hz *= 1.0137) {
    const double midi = 69.0 + 12.0 * std::log2(hz / 440.0);
    const int note = int(std::floor(midi + 0.5));
    const double cents = (midi - note) * 100.0;
    if (std::fabs(std::fabs(cents) - 50.0) < 1e-6) continue;  // a tie between two notes
    // Floored division keeps negative notes right: note 3, about 10 Hz, is D# in octave −1.
    const int octave = int(std::floor(note / 12.0)) - 1;
    const int pc = note - 12 * int(std::floor(note / 12.0));
    const Named n = Name(hz);
    EXPECT_EQ(n.name, std::string(kNames[pc]) + std::to_string(octave)) << hz;
    EXPECT_EQ(n.octave, octave) << hz;
    const int r = int(std::floor(cents + 0.5));
    char expected[16];
    // Cents take four characters with an explicit sign: −40 as "-40C", −8 as " -8C", 0 as " +0C"
    // and 21 as "+21C".
    std::snprintf(expected, sizeof expected, r <= -10 ? "%dC" : r < 0 ? " %dC" : r < 10 ? " +%dC" : "+%dC", r);
    EXPECT_EQ(n.cents, expected) << hz;
  }
}

}  // namespace

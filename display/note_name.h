// The musical note nearest to a frequency (A4 = 440 Hz) and its deviation in cents.
#pragma once

// Room the two texts need, with the terminating NUL.
constexpr int kNoteTextSize = 16;

// Writes the note ("A 4", "C#5", "D#-1") into name and the cents ("+21C", " -5C") into
// cents, each of at least kNoteTextSize bytes, and the octave into *octave (may be
// null). Outside 10 .. 20000 Hz (and for a frequency that is not a number) both texts
// are "---" and the octave 0.
void FormatNoteName(double frequency, char* name, char* cents, int* octave);

// One second-order recursive section in direct form I: its memory, its raw and
// normalised coefficients, a snapshot of the raw ones for response queries, and the
// design that produced them.
//
// Contract:
// - A default-constructed section is zeroed (normalised a0 = 1): it passes nothing,
//   its output is the 1e-24 offset alone.
// - Design() replaces the coefficients and records the design; it never touches the
//   memory or the snapshot, so a running section can be redesigned without a click.
//   Owners clear the memory themselves (ClearMemory()).
// - Process() is real-time safe: no allocation, no branch beyond the design test.
//   1e-24 is added to every input and output so that denormals never reach the
//   recursion.
// - MagnitudeDb() with a negative frequency copies the raw coefficients into the
//   snapshot and returns 0; any other frequency evaluates the snapshot only, so a
//   reader sees one consistent set while the owner redesigns.
#pragma once

#include <cstdint>

enum BiquadDesign : std::uint32_t {
  kDesign_Peak = 0,
  kDesign_HighPass = 1,
  kDesign_LowPass = 2,
  kDesign_HighShelf = 3,
  kDesign_LowShelf = 4,
  kDesign_BandPassSkirt = 5,
  kDesign_BandPass = 6,
  kDesign_Notch = 7,
  kDesign_AllPass = 8,
  kDesign_PeakNyquistMatched = 9,
  kDesign_BandPassNyquistMatched = 10,
  kDesign_NotchNyquistMatched = 11,
  kDesign_LowPassDoubleRate = 12,
  kDesign_HighPass1 = 13,
  kDesign_LowPass1 = 14,
  kDesign_LowPass1DoubleRate = 15,
  kDesign_Identity = 16,
  kDesign_PeakMatched = 17,
  kDesign_HighPassMatched = 18,
  kDesign_LowPassMatched = 19,
  kDesign_BandPassMatched = 20,
  kDesign_Gain = 21,
};

// Designs whose Process takes two steps per call, at twice the rate.
constexpr bool TakesTwoSteps(std::uint32_t design) {
  return design == kDesign_LowPassDoubleRate || design == kDesign_LowPass1DoubleRate;
}

// Offset added to the input and the output of every section step.
constexpr double kSectionDenormalOffset = 1e-24;

struct BiquadSection {
  // Memory: previous input, the one before it, the current (last) input; same for outputs.
  double x1 = 0, x2 = 0, x0 = 0;
  double y1 = 0, y2 = 0, y0 = 0;
  // Raw coefficients as designed, before normalisation.
  double a0 = 0, a1 = 0, a2 = 0, b0 = 0, b1 = 0, b2 = 0;
  // Copy of the raw coefficients (a0, a1, a2, b0, b1, b2), read only by MagnitudeDb.
  double snapshot[6] = {0, 0, 0, 0, 0, 0};
  // a0/a0, a1/a0, a2/a0, b0/a0, b1/a0, b2/a0: what Process runs.
  double normalised[6] = {1, 0, 0, 0, 0, 0};
  std::uint32_t design = 0;

  // Computes the coefficients of `design` (a BiquadDesign; values above 21 leave a
  // silent section). Returns the raw a0 when the set was normalised, else 0.
  double Design(std::uint32_t design, double frequency, double gain, double q, double sampleRate);

  double Process(double x);

  // frequency < 0: take the snapshot, return 0. Otherwise the snapshot's magnitude in dB.
  double MagnitudeDb(double frequency, double sampleRate);

  // Clears the six memory values; coefficients and snapshot stay.
  void ClearMemory();
};

// Index of the normalised coefficients.
enum BiquadCoefficient : int { kCoefA0 = 0, kCoefA1, kCoefA2, kCoefB0, kCoefB1, kCoefB2 };

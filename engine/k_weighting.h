// K-weighting of the loudness meters: a high-shelf pre-filter followed by a high-pass,
// each a second-order section designed for any sample rate from shelf parameters
// (at 48 kHz the coefficients are those of ITU-R BS.1770).
//
// Sections run in direct form I; a constant 1e-25 is added to each section's input and
// output (the output kept in the memory) so that silence never decays into denormals.
#pragma once

struct KWeightingSection {
  // Memory: last two inputs and outputs.
  double x1 = 0.0, x2 = 0.0, y1 = 0.0, y2 = 0.0;
  // Design parameters and intermediate terms.
  double sampleRate = 0.0, f0 = 0.0;
  double vl = 0.0, vb = 0.0, vh = 0.0, q = 0.0;
  double k = 0.0, k2 = 0.0, a0 = 0.0;
  // Normalised coefficients (a0 = 1).
  double b0 = 1.0, b1 = 0.0, b2 = 0.0, a1 = 0.0, a2 = 0.0;

  // K = tan(pi f0/fs); b = (Vh + Vb K/Q + Vl K^2, 2 (Vl K^2 - Vh), Vh - Vb K/Q + Vl K^2)/a0,
  // a = (2 (K^2 - 1), 1 - K/Q + K^2)/a0 with a0 = 1 + K/Q + K^2. Clears the memory.
  void Design(double f0Hz, double quality, double highGain, double bandGain, double lowGain,
              double rate);
  void Clear() { x1 = x2 = y1 = y2 = 0.0; }

  double Process(double x) {
    const double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2 + 1e-25;
    x2 = x1;
    x1 = x;
    y2 = y1;
    y1 = y;
    return y;
  }
};

// Pre-filter then high-pass, for one channel.
struct KWeighting {
  KWeightingSection preFilter;
  KWeightingSection highPass;

  void Design(double sampleRate);
  void Clear() {
    preFilter.Clear();
    highPass.Clear();
  }
  double Process(double x) {
    return highPass.Process(preFilter.Process(x + 1e-25) + 1e-25);
  }
};

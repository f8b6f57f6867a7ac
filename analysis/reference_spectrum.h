// The reference curve drawn beside the live spectra: linear magnitudes at fixed
// point frequencies. Its default is the R40 series from 10 Hz (134 points, the
// last at 22050 Hz) at -18 dB everywhere, the same at every sample rate.
// Main thread only.
#pragma once

#include <vector>

struct ReferenceSpectrum {
  int mNumPoints = 0;
  std::vector<double> mFrequencies;  // Hz, ascending
  std::vector<double> mValues;       // linear magnitudes
};

// -18 dB.
constexpr double kReferenceDefaultValue = 0.1258925411794219;

// Sets the reference to its default, taking the frequencies from a band analyser
// configured as the engine reset does.
void InitReferenceSpectrum(ReferenceSpectrum& reference, double sampleRate);

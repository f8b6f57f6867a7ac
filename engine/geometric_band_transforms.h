// Band transforms whose edges lie geometrically symmetric around the centre: at centre * r and
// centre / r with r = 1 + 1/width, so a band keeps its shape on a log-frequency axis.
//
// Edges are held inside the rate (upper <= rate - 1 Hz, lower >= 1 Hz; as angles the lower
// at least 1e-8 and the upper at most pi - 0.001). The band-pass transform maps an analog
// low-pass-style prototype onto the band; the band-stop transform onto its complement.
#pragma once

#include <utility>

#include "platform/filterkit/filterkit.h"

// The two band-edge angles (radians per sample) after the limits.
struct BandEdges {
  double wc;   // upper
  double wc2;  // lower
};
BandEdges GeometricBandEdges(double sampleRate, double centre, double width);

class GeometricBandPassTransform {
 public:
  GeometricBandPassTransform(double sampleRate, double centre, double width);
  // Fills digital from analog; normalisation at the band's centre with the prototype's gain.
  void Transform(const filterkit::Layout& analog, filterkit::Layout& digital) const;
  std::pair<filterkit::Complex, filterkit::Complex> TransformPoint(filterkit::Complex c) const;

 private:
  double mWc, mWc2;
  double mA, mB, mA2, mB2, mAb, mAb2;
  double mAa1;  // a^2 - 1
};

class GeometricBandStopTransform {
 public:
  GeometricBandStopTransform(double sampleRate, double centre, double width);
  // Normalisation at pi for a centre below a quarter of the rate, else at DC.
  void Transform(const filterkit::Layout& analog, filterkit::Layout& digital) const;
  std::pair<filterkit::Complex, filterkit::Complex> TransformPoint(filterkit::Complex c) const;

 private:
  double mWc, mWc2;
  double mA, mB, mA2, mB2;
  double mAa1;  // a^2 - 1
  double mNormalW;
};

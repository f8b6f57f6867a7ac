// ListenFilter: the band-pass the user hears while listening to a band on the display,
// two second-order band-pass stages per channel (bilinear, bandwidth m, Q = 1/m), each
// followed by the listen gain.
#pragma once

struct ListenStage {
  double w1 = 0.0, w2 = 0.0;  // memory, scaled by b0
  double m = 0.0;             // bandwidth
  double K = 0.0;
  double norm = 0.0;
  double a1 = 0.0, a2 = 0.0, b0 = 0.0;
  double gain = 1.0;          // linear
  double lastIntermediate = 0.0;
  double lastOutput = 0.0;

  double Process(double x) {
    const double e = b0 * x - a2 * w2 - a1 * w1;
    double y = e - w2;
    w2 = w1;
    w1 = e;
    y = y * gain;
    lastIntermediate = e;
    lastOutput = y;
    return y;
  }
};

struct ListenFilter {
  enum { kLeft1 = 0, kRight1 = 1, kLeft2 = 2, kRight2 = 3 };
  ListenStage stages[4];
  double width = 0.5;   // 0..1
  double centre = 10.0; // Hz
  double gainDb = 0.0;
  bool listening = false;

  // Coefficients from the listen settings at the processing rate; memory is kept. The
  // centre is held below 22 kHz and below the processing Nyquist, where the band-pass
  // would turn unstable.
  void Setup(double processingRate);
  // Listening starts: fresh memory, coefficients for the rate.
  void Start(double processingRate);
  // Clears every stage's memory and sets its gain to 1.
  void ClearStages();
  // Clears every stage's memory; the settings and coefficients stay.
  void ClearHistory();

  double ProcessLeft(double x) { return stages[kLeft2].Process(stages[kLeft1].Process(x)); }
  double ProcessRight(double x) { return stages[kRight2].Process(stages[kRight1].Process(x)); }
};

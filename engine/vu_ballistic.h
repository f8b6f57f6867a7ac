// VU ballistic: a damped second-order low-pass of the rectified signal.
//
// r1 and r2 are two one-pole stages with coefficient u; r2 is fed back into r1 by 100/201,
// which sets the damping (about 1.2 % overshoot on a step). The output r2 x 3 pi/4
// reads a sine's amplitude (to +0.17 %: the rectified mean 2/pi, the loop's DC gain 201/301).
#pragma once

#include <algorithm>

struct VuBallistic {
  double r1 = 0.0;
  double r2 = 0.0;
  double u = 0.0;
  double scale = 2.356194490192345;  // 3 pi/4
  double factor = 1.0;

  void Clear() { r1 = r2 = 0.0; }
  // x is the rectified input (abs(a) + abs(b))/2.
  double Process(double x) {
    r1 = std::max(0.0, (x + 1e-15 - 0.49751243781094534 * r2 - r1) * u + r1);
    r2 = std::max(0.0, (r1 - r2) * u + r2);
    return r2 * scale * factor;
  }
};

#include "display/drawn_curve_key.h"

#include <algorithm>
#include <cstring>

namespace {

uint32_t Bits(float v) {
  uint32_t b;
  std::memcpy(&b, &v, sizeof b);
  return b;
}

// A y that is not a number is taken as shown.
bool Hidden(float y, float hiddenBelow) { return y > hiddenBelow; }

// Bezier segment j (1 .. count - 1) reaches the plot when one of its control points does:
// the segment lies inside their hull.
bool BezierSegmentShown(const float* ys, int count, int j, float hiddenBelow) {
  const int q0 = std::max(j - 2, 0), q1 = j - 1, q2 = j, q3 = std::min(j + 1, count - 1);
  const float c1 = ys[q1] + (ys[q2] - ys[q0]) / 4.f;
  const float c2 = ys[q2] - (ys[q3] - ys[q1]) / 4.f;
  return !Hidden(ys[q1], hiddenBelow) || !Hidden(c1, hiddenBelow) || !Hidden(c2, hiddenBelow) ||
         !Hidden(ys[q2], hiddenBelow);
}

// Whether point i's place shows: the point itself (a path's first and last points also
// close its fill) or a segment it shapes.
bool PointShown(const float* ys, int count, int i, bool bezier, float hiddenBelow) {
  if (!Hidden(ys[i], hiddenBelow)) return true;
  if (!bezier) {
    return (i > 0 && !Hidden(ys[i - 1], hiddenBelow)) || (i + 1 < count && !Hidden(ys[i + 1], hiddenBelow));
  }
  // Segment j takes its control points from points j - 2 .. j + 1.
  for (int j = std::max(1, i - 1); j <= std::min(count - 1, i + 2); ++j)
    if (BezierSegmentShown(ys, count, j, hiddenBelow)) return true;
  return false;
}

}  // namespace

void AddPathKey(CurveKey& key, const float* xs, const float* ys, int count, bool bezier, float hiddenBelow) {
  key.push_back(uint32_t(count));
  for (int i = 0; i < count; ++i) {
    if (!PointShown(ys, count, i, bezier, hiddenBelow)) {
      key.push_back(0);
      continue;
    }
    key.push_back(1);
    key.push_back(Bits(xs[i]));
    key.push_back(Bits(ys[i]));
  }
}

void AddBarsKey(CurveKey& key, const float* ys, const uint8_t* drawn, int count, float hiddenBelow) {
  key.push_back(uint32_t(count));
  for (int b = 0; b < count; ++b) {
    if (!drawn[b]) {
      key.push_back(0);
    } else if (Hidden(ys[b], hiddenBelow)) {
      key.push_back(1);
    } else {
      key.push_back(2);
      key.push_back(Bits(ys[b]));
    }
  }
}

void AddColumnsKey(CurveKey& key, const IColor* colors, const uint8_t* drawn, int count) {
  key.push_back(uint32_t(count));
  for (int c = 0; c < count; ++c) {
    const IColor& k = colors[c];
    if (!drawn[c] || k.A <= 0) {
      key.push_back(0);
      continue;
    }
    for (int v : {1, k.A, k.R, k.G, k.B}) key.push_back(uint32_t(v));
  }
}

// Pole/zero layouts and the point at infinity.
#include <cmath>
#include <limits>

#include "platform/filterkit/filterkit.h"

namespace filterkit {

// Only the real part is infinite; the imaginary part stays 0.
Complex Infinity() { return {std::numeric_limits<double>::infinity(), 0.0}; }

// A point counts as infinite when either part is infinite, so Infinity() matches, and so does any
// point with an infinite imaginary part.
bool IsInfinite(Complex c) { return std::isinf(c.real()) || std::isinf(c.imag()); }

// Keeps the order within 1..kMaxOrder: 0 gives 1, and kMaxOrder + 3 gives kMaxOrder.
int ClampOrder(int order) { return order < 1 ? 1 : (order > kMaxOrder ? kMaxOrder : order); }

void Layout::Clear() {
  count_ = 0;
  normalW = 0;
  normalGain = 1;
}

void Layout::AddSingle(Complex pole, Complex zero) {
  // A full layout drops the new stage without any signal, as AddPair does.
  if (count_ >= kMaxStages) return;
  PoleZeroPair& pair = pairs_[count_++];
  pair.pole[0] = pole;
  pair.zero[0] = zero;
  // A single stage leaves its second pole and zero at 0.
  pair.pole[1] = 0.0;
  pair.zero[1] = 0.0;
  pair.single = true;
}

void Layout::AddConjugatePairs(Complex pole, Complex zero) {
  AddPair(pole, zero, std::conj(pole), std::conj(zero));
}

void Layout::AddPair(Complex pole1, Complex zero1, Complex pole2, Complex zero2) {
  if (count_ >= kMaxStages) return;
  PoleZeroPair& pair = pairs_[count_++];
  pair.pole[0] = pole1;
  pair.zero[0] = zero1;
  pair.pole[1] = pole2;
  pair.zero[1] = zero2;
  pair.single = false;
}

}  // namespace filterkit

#include "engine/level_meter.h"

#include <algorithm>
#include <cmath>

#include "engine/ballistic_coefficient.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

struct ModeSetup {
  int32_t type;
  double windowSeconds;
  double releaseSeconds;
  double offsetDb;
};

// Indexed by MeterMode.
constexpr ModeSetup kModeSetups[] = {
    {kMeterTypePeak, 0.0, 0.3, 0.0},        // "Peak"
    {kMeterTypeRms, 0.6, 0.0, -3.0},        // "RMS"
    {kMeterTypeLoudnessM, 0.4, 0.0, 0.0},   // "EBU ML"
    {kMeterTypeLoudnessS, 3.0, 0.0, 0.0},   // "EBU SL"
    {kMeterTypeVu, 0.27, 0.0, -18.0},       // "VU"
};

// The slower ballistics of the averaging types use base 345 instead of 10.
double Base345Coefficient(double seconds, double sampleRate) {
  const double samples = seconds * sampleRate;
  if (!(samples > 0.0)) return 0.0;
  return std::pow(345.0, -1.0 / samples);
}

// One step of the level's ballistics towards h: a rise follows at the attack, a fall
// first holds for holdLength samples, then follows at the release. state: 0 after a rise,
// 1 holding, 2 releasing.
inline double StepBallistics(double v, double h, double attack, double release, int32_t holdLength,
                             int32_t& state, int32_t& counter) {
  if (h > v) {
    state = 0;
    return (v - h) * attack + h;
  }
  if (state == 0) {
    state = 1;
    counter = 1;
    if (holdLength > 0) return v;
    state = 2;
  } else if (state == 1) {
    if (counter++ < holdLength) return v;
    state = 2;
  }
  return (v - h) * release + h;
}

}  // namespace

LevelMeter::LevelMeter() { Setup(kMeterTypeMeanSquare, 0.0, 0.3, 0.0, 0.3, 0.0, 44100.0, 0.0); }

void LevelMeter::Setup(int32_t type, double windowSeconds, double attackSeconds,
                       double holdSeconds, double releaseSeconds, double offsetDb,
                       double sampleRate, double delayMs) {
  const double fs = sampleRate;
  mType = type;
  mMainWindow.Configure(0.4, fs, 0.75, 0);
  mSecondWindow.Configure(0.3, fs, 0.75, 0);
  mVu.u = (1.0 - std::exp(-27.31819698773733 / fs)) * 0.5;
  mFastVu.u = mVu.u;
  mAttack = mRelease = 0.0;
  mHoldLength = 0;

  switch (type) {
    case kMeterTypeMeanSquare:
    case kMeterTypeRms:
      mAttack = BallisticCoefficient(attackSeconds, fs);
      mRelease = BallisticCoefficient(releaseSeconds, fs);
      mMainWindow.Configure(windowSeconds, fs, 1.0, type == kMeterTypeRms ? 1 : 0);
      break;
    case kMeterTypeVu:
      mVu.u = (1.0 - std::exp(-2.0 * kPi / (windowSeconds * fs))) * 0.5;
      break;
    case kMeterTypeAverage:
      mAttack = Base345Coefficient(attackSeconds, fs);
      mRelease = Base345Coefficient(releaseSeconds, fs);
      mSecondWindow.Configure(windowSeconds, fs, 1.0, 0);
      break;
    case kMeterTypePeak:
      mAttack = BallisticCoefficient(attackSeconds, fs);
      mRelease = BallisticCoefficient(releaseSeconds, fs);
      break;
    case kMeterTypeFastVu:
      mAttack = Base345Coefficient(attackSeconds, fs);
      mRelease = Base345Coefficient(releaseSeconds, fs);
      mFastVu.u = (1.0 - std::exp(-628.3185307179587 / fs)) * 0.5;
      break;
    default:  // the loudness windows: a value every 0.1 s
      mMainWindow.Configure(windowSeconds, fs, 1.0 - 100.0 / (1000.0 * windowSeconds), 0);
      break;
  }
  mHoldLength = static_cast<int32_t>(holdSeconds * fs);
  double power = 1.0;
  for (int k = kRun - 1; k >= 0; --k) {
    mReleaseRun[k] = (1.0 - mRelease) * power;
    power *= mRelease;
    if (k == kRun / 2) mReleaseHalfRunStart = power;
  }
  mReleaseRunStart = power;

  mWeightA.Design(fs);
  mWeightB.Design(fs);

  mLoudnessDbFactor = 8.685889638065037;
  mDisplayScale.store(offsetDb >= 144.0 ? 0.0 : std::pow(10.0, -offsetDb / 20.0),
                      std::memory_order_relaxed);

  const int32_t capacity = std::max(1, static_cast<int32_t>(fs));
  const int32_t delay = static_cast<int32_t>(delayMs / 1000.0 * fs);
  // A mode change runs under the audio thread's lock: the delays keep their memory.
  mDelayA.Reuse(capacity, delay);
  mDelayB.Reuse(capacity, delay);

  ClearFollowers();
}

void LevelMeter::SetMode(int32_t meterMode, double sampleRate, double /*unused*/) {
  const ModeSetup& m = kModeSetups[meterMode >= 1 && meterMode <= 4 ? meterMode : 0];
  Setup(m.type, m.windowSeconds, 0.0, 0.0, m.releaseSeconds, m.offsetDb, sampleRate, 0.0);
  mHold.Setup(BallisticCoefficient(0.0, sampleRate), BallisticCoefficient(0.0, sampleRate),
              static_cast<int32_t>(3.0 * sampleRate));
}

void LevelMeter::ClearFollowers() {
  mBallisticState = 0;
  mHoldCounter = 0;
  mSmoothed = 0.0;
  mLevel.store(0.0, std::memory_order_relaxed);
  mWeightA.Clear();
  mWeightB.Clear();
  mWindowLevel = 0.0;
  mAverageLevel = 0.0;
  mVu.Clear();
  mFastVu.Clear();
}

void LevelMeter::Reset() {
  ClearFollowers();
  mMainWindow.Clear();
  mSecondWindow.Clear();
  mHold.Clear();
}

double LevelMeter::WindowLevel() const {
  const double meanSquare = mMainWindow.MeanSquare();
  if (mType == kMeterTypeMeanSquare || mType == kMeterTypeRms) return std::sqrt(meanSquare);
  // Loudness in LUFS, then back to an amplitude; a silent window gives 0.
  const double loudness = std::log(meanSquare) * 4.342944819 - 0.691;
  return std::exp(loudness / mLoudnessDbFactor);
}

void LevelMeter::Process(int32_t select, double a, double b) {
  a = mDelayA.Step(a);
  b = mDelayB.Step(b);
  const bool firstOnly = select == kMeterSelectLeft || select == kMeterSelectMid;
  const bool secondOnly = select == kMeterSelectRight || select == kMeterSelectSide;

  double h = 0.0;
  switch (mType) {
    case kMeterTypeMeanSquare:
      if (mMainWindow.Add(secondOnly ? 0.0 : a, firstOnly ? 0.0 : b)) mWindowLevel = WindowLevel();
      h = mWindowLevel;
      break;
    case kMeterTypeRms:
      if (firstOnly) b = a;
      if (secondOnly) a = b;
      if (mMainWindow.Add(a, b)) mWindowLevel = WindowLevel();
      h = mWindowLevel;
      break;
    case kMeterTypeVu:
    case kMeterTypeAverage:
    case kMeterTypeFastVu: {
      if (firstOnly) b = a;
      if (secondOnly) a = b;
      const double x = (std::fabs(a) + std::fabs(b)) * 0.5;
      if (mType == kMeterTypeVu) {
        h = mVu.Process(x);
      } else if (mType == kMeterTypeFastVu) {
        h = mFastVu.Process(x);
      } else {
        if (mSecondWindow.AddValue(x)) mAverageLevel = mSecondWindow.MeanSquare() * (kPi / 2.0);
        h = mAverageLevel;
      }
      break;
    }
    case kMeterTypePeak:
      if (firstOnly) b = 0.0;
      if (secondOnly) a = 0.0;
      h = std::max(std::fabs(a), std::fabs(b));
      break;
    default:  // loudness
      if (firstOnly) b = 0.0;
      if (secondOnly) a = 0.0;
      a = mWeightA.Process(a);
      b = mWeightB.Process(b);
      if (firstOnly) b = 0.0;
      if (secondOnly) a = 0.0;
      if (mMainWindow.Add(a, b)) mWindowLevel = WindowLevel();
      h = mWindowLevel;
      break;
  }

  mSmoothed = StepBallistics(mSmoothed, h, mAttack, mRelease, mHoldLength, mBallisticState, mHoldCounter);
  mLevel.store(mSmoothed, std::memory_order_relaxed);
}

void LevelMeter::UpdateHoldAndOver(PeakHoldEnvelope& over) {
  const double shown = Level() * DisplayScale();
  mHold.Update(std::fabs(shown));
  over.Update(shown > 1.0 ? 1.0 : 0.0);
}

void LevelMeter::ProcessBlock(int32_t select, const double* a, const double* b, int n, PeakHoldEnvelope& over) {
  if (mType != kMeterTypePeak || mDelayA.Length() > 0 || mDelayB.Length() > 0) {
    for (int i = 0; i < n; ++i) {
      Process(select, a[i], b[i]);
      UpdateHoldAndOver(over);
    }
    return;
  }
  const bool firstOnly = select == kMeterSelectLeft || select == kMeterSelectMid;
  const bool secondOnly = select == kMeterSelectRight || select == kMeterSelectSide;
  const double scale = DisplayScale();
  double v = mSmoothed;
  int32_t state = mBallisticState;
  int32_t counter = mHoldCounter;
  int i = 0;
  // Runs only where a fall is a plain release ("Peak": instant rise, no hold).
  if (mAttack == 0.0 && mHoldLength <= 0 && scale >= 0.0) {
    // Two lanes (every x86-64 has them), two of each sum so that no chain is long; |x|
    // by its sign bit, times 0 or 1 to pick the channels exactly.
    typedef double Pair __attribute__((vector_size(16)));
    typedef long long PairBits __attribute__((vector_size(16)));
    const auto absolute = [](Pair x) {
      PairBits bits;
      __builtin_memcpy(&bits, &x, sizeof bits);
      bits &= PairBits{} + 0x7FFFFFFFFFFFFFFFLL;
      __builtin_memcpy(&x, &bits, sizeof x);
      return x;
    };
    const Pair useA = Pair{} + (secondOnly ? 0.0 : 1.0), useB = Pair{} + (firstOnly ? 0.0 : 1.0);
    // Takes the `length` (kRun or kRun / 2) pairs at `at` at once if the level only falls
    // there; the weights of a shorter run are the table's last ones.
    const auto takeFallingRun = [&](int at, int length) {
      const double* weights = mReleaseRun + (kRun - length);
      Pair sums[2] = {Pair{}, Pair{}}, tops[2] = {Pair{}, Pair{}};
      Pair head = Pair{};
      for (int k = 0; k < length / 2; ++k) {
        Pair x, y, w;
        __builtin_memcpy(&x, a + at + 2 * k, sizeof x);
        __builtin_memcpy(&y, b + at + 2 * k, sizeof y);
        __builtin_memcpy(&w, weights + 2 * k, sizeof w);
        const Pair ax = useA * absolute(x), by = useB * absolute(y);
        const Pair h = ax > by ? ax : by;
        if (k == 0) head = h;
        sums[k & 1] += w * h;
        tops[k & 1] = tops[k & 1] > h ? tops[k & 1] : h;
      }
      const Pair sum = sums[0] + sums[1];
      const Pair highest = tops[0] > tops[1] ? tops[0] : tops[1];
      const double h0 = head[0];
      const double start = length == kRun ? mReleaseRunStart : mReleaseHalfRunStart;
      const double end = start * v + (sum[0] + sum[1]);
      const double top = std::max(highest[0], highest[1]);
      // Without a rise the level only falls, so nothing above its end means no rise.
      const double first = (v - h0) * mRelease + h0;
      const bool falls = top <= end && first * scale <= 1.0;  // and the over indicator sees 0 only
      if (!falls || !mHold.TakeFallingRun(first * scale, end * scale, length)) return false;
      over.TakeFallingRun(0.0, 0.0, length);
      v = end;
      counter = state == 0 ? 1 : state == 1 ? counter + 1 : counter;
      state = 2;
      return true;
    };
    for (; i + kRun <= n; i += kRun) {
      if (takeFallingRun(i, kRun)) continue;
      // A rise is rare: the half without one still goes at once.
      for (int half = i; half < i + kRun; half += kRun / 2) {
        if (!takeFallingRun(half, kRun / 2))
          PeakBlockStepwise(firstOnly, secondOnly, a + half, b + half, kRun / 2, over, v, state, counter);
      }
    }
  }
  PeakBlockStepwise(firstOnly, secondOnly, a + i, b + i, n - i, over, v, state, counter);
  mSmoothed = v;
  mBallisticState = state;
  mHoldCounter = counter;
  mLevel.store(v, std::memory_order_relaxed);
}

// The peak meter's steps one sample at a time, its state kept in registers: Process and
// UpdateHoldAndOver exactly.
void LevelMeter::PeakBlockStepwise(bool firstOnly, bool secondOnly, const double* a, const double* b, int n,
                                   PeakHoldEnvelope& over, double& v, int32_t& state, int32_t& counter) {
  const double scale = DisplayScale();
  for (int i = 0; i < n; ++i) {
    const double h = std::max(secondOnly ? 0.0 : std::fabs(a[i]), firstOnly ? 0.0 : std::fabs(b[i]));
    v = StepBallistics(v, h, mAttack, mRelease, mHoldLength, state, counter);
    const double shown = v * scale;
    mHold.Update(std::fabs(shown));
    over.Update(shown > 1.0 ? 1.0 : 0.0);
  }
}

/*
 * Produces per-channel smoothed and peak-held magnitude spectra from audio cut into hops. Each
 * channel's last 2 x bins samples live in a ring of hop-long slots. AnalyseFrame joins the slots
 * oldest to newest through mFrameOrder, windows them and runs RealFft. It then tilts and offsets
 * each bin's level, moves the smoothed value toward it by attack or release, raises the peak, and
 * rotates the order. Configure must come first; bit c of the changed masks reports channel c for
 * the first 32 channels.
 */
#include "analysis/spectrum_analyser.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

namespace {

constexpr float kTwoPi = 6.2831855f;
constexpr float kPi = 3.14159265f;
constexpr float kDbPerNeper = 8.685889f;       // 20 / ln 10
constexpr float kNeperPerDb = 0.115129255f;    // ln 10 / 20
constexpr float kSilentDb = -758.5956f;        // level of the smallest normal float
// Tilt is slope x (log2 f - log2 1000), so 1 kHz is unchanged and each octave above adds slope dB.
constexpr float kLog2Of1000 = 9.965784f;       // tilt pivot
constexpr float kLog10Of2 = 0.30103f;
constexpr float kDeltaFloorDb = -120.0f;
constexpr float kDeltaBoostCapDb = 120.0f;

bool IsPowerOfTwo(int n) { return n > 0 && (n & (n - 1)) == 0; }

// Linear gain that lifts the window's spread back to the display's level, by bin count.
float GainForBins(int bins) {
  // The listed sizes step 3 dB per doubling from 7 dB at 2048 bins; any other count gets 4 dB.
  switch (bins) {
    case 2048: return 2.2387211f;   // 7 dB
    case 4096: return 3.1622777f;   // 10 dB
    case 8192: return 4.4668355f;   // 13 dB
    case 16384: return 6.3095737f;  // 16 dB
    case 32768: return 8.9125099f;  // 19 dB
    default: return 1.5848932f;     // 4 dB
  }
}

float LevelDb(float x) { return x > 0.0f ? std::log(std::fabs(x)) * kDbPerNeper : kSilentDb; }

// 10^(-1 / (seconds x g)); no time (or no rate) follows the input at once.
float SmoothingCoeff(float ms, float g) {
  // With g = fs x 0.02 x factor, 100 ms at 48 kHz and factor 1 give frames = 96 and a coefficient
  // of 10^(-1/96), about 0.976; the negated test sends NaN to 0 too.
  const float frames = (ms / 1000.0f) * g;
  if (!(frames > 0.0f)) return 0.0f;
  return std::pow(10.0f, -1.0f / frames);
}

void MarkChanged(uint32_t& mask, int channel, bool changed) {
  // Channels from 32 up have no bit; bits are only set here, and the caller clears the mask.
  if (channel >= 32) return;
  if (changed) mask |= uint32_t(1) << channel;
}

}  // namespace

void SpectrumAnalyser::Configure(int channels, int hop, int bins) {
  // Unchanged sizes keep the history and spectra; Free first means refused sizes leave the
  // analyser empty.
  if (channels == mNumChannels && hop == mHopSize && bins == mNumBins) return;
  Free();
  // The frame must be a whole number of hops: 4096 bins with hop 1024 give an FFT of 8192 and 8
  // slots.
  if (channels < 1 || hop < 1 || bins < 2 || !IsPowerOfTwo(bins) || bins > (1 << 28) ||
      (2 * bins) % hop != 0) {
    return;
  }
  mNumChannels = channels;
  mHopSize = hop;
  mNumBins = bins;
  mFftSize = 2 * bins;
  mNumFrames = mFftSize / hop;

  mChannelOn.assign(channels, false);
  mQuietFrames.assign(channels, 0);
  mFrames.assign(static_cast<size_t>(mNumFrames) * channels * hop, 0.0f);
  mFrameOrder.resize(mNumFrames);
  for (int k = 0; k < mNumFrames; ++k) mFrameOrder[k] = k;
  mWindow.assign(mFftSize, 0.0f);
  mFftBuffer.assign(mFftSize + 2, 0.0f);
  mSmoothed.assign(channels, std::vector<float>(bins, 0.0f));
  mPeak.assign(channels, std::vector<float>(bins, 0.0f));
  mDelta.assign(bins, 1.0f);
  mDeltaOn = false;
  mDeltaBoost = false;

  Reset();

  float sum = 0.0f;
  for (int i = 0; i < mFftSize; ++i) {
    // A symmetric five-term cosine window over mFftSize - 1 intervals; its coefficients sum to
    // zero at both ends.
    const float p = (kTwoPi / static_cast<float>(mFftSize - 1)) * static_cast<float>(i);
    const float w = 1.0f - 1.93f * std::cos(p) + 1.29f * std::cos(2.0f * p) -
                    0.388f * std::cos(3.0f * p) + 0.028f * std::cos(4.0f * p);
    mWindow[i] = w;
    sum += w;
  }
  // Scaling to unit sum makes a constant input of 1 give a DC magnitude of 1 before mGain,
  // whatever the size.
  const float norm = 1.0f / sum;
  for (float& w : mWindow) w *= norm;

  mGain = GainForBins(bins);
  UpdateCoefficients();
}

void SpectrumAnalyser::Free() {
  mNumChannels = mNumFrames = mHopSize = mFftSize = mNumBins = 0;
  mDeltaOn = mDeltaBoost = false;
  mChannelOn = {};
  mQuietFrames = {};
  mFrames = {};
  mFrameOrder = {};
  mWindow = {};
  mFftBuffer = {};
  mSmoothed = {};
  mPeak = {};
  mDelta = {};
}

void SpectrumAnalyser::Reset() {
  std::fill(mFrames.begin(), mFrames.end(), 0.0f);
  for (auto& s : mSmoothed) std::fill(s.begin(), s.end(), 0.0f);
  for (auto& p : mPeak) std::fill(p.begin(), p.end(), 0.0f);
  std::fill(mDelta.begin(), mDelta.end(), 1.0f);
  std::fill(mQuietFrames.begin(), mQuietFrames.end(), 0);
  // All bits set makes no channel count as settled in the next frame, so none is skipped.
  mSmoothedChanged = mPeakChanged = ~0u;
}

void SpectrumAnalyser::ResetChannel(int channel) {
  if (channel < 0 || channel >= mNumChannels) return;
  for (int slot = 0; slot < mNumFrames; ++slot) std::fill_n(SlotSamples(slot, channel), mHopSize, 0.0f);
  std::fill(mSmoothed[channel].begin(), mSmoothed[channel].end(), 0.0f);
  std::fill(mPeak[channel].begin(), mPeak[channel].end(), 0.0f);
  mQuietFrames[channel] = 0;
  MarkChanged(mSmoothedChanged, channel, true);
  MarkChanged(mPeakChanged, channel, true);
}

void SpectrumAnalyser::UpdateCoefficients() {
  float factor = 1.0f;
  const int extra = mHopSize - 1024;
  // Hops of 1024 to 8192 in steps of 1024 take kAnalyserHopFactor[0..7], so 3072 takes entry 2;
  // other hops use 1.
  if (extra >= 0 && extra % 1024 == 0 && extra / 1024 <= 7) factor = kAnalyserHopFactor[extra / 1024];
  const float g = mSampleRate * 0.02f * factor;
  mAttackCoeff = SmoothingCoeff(mAttackMs, g);
  mReleaseCoeff = SmoothingCoeff(mReleaseMs, g);
}

float* SpectrumAnalyser::SlotSamples(int slot, int channel) {
  // Slot-major, then channel: with 2 channels and hop 1024, slot 2 channel 1 starts at (2 x 2 + 1)
  // x 1024 = 5120.
  return mFrames.data() + (static_cast<size_t>(slot) * mNumChannels + channel) * mHopSize;
}

float* SpectrumAnalyser::NewestFrame(int channel) {
  if (mNumFrames < 1) return nullptr;
  return SlotSamples(mFrameOrder[mNumFrames - 1], channel);
}

void SpectrumAnalyser::AnalyseFrame(float slope, float offset) {
  if (mNumFrames < 1) return;
  const Settings settings{mAttackCoeff, mReleaseCoeff, mGain, mSampleRate, slope, offset};
  // Any change in coefficients, gain, rate, slope or offset alters every target, so no channel may
  // be skipped then.
  const bool sameSettings = std::memcmp(&settings, &mLastSettings, sizeof settings) == 0;
  mLastSettings = settings;
  // Settled means neither smoothed values nor peaks changed in the previous run.
  const uint32_t settledSmoothed = ~mSmoothedChanged, settledPeak = ~mPeakChanged;
  mSmoothedChanged = 0;
  mPeakChanged = 0;
  const float binHz = mSampleRate * 0.5f / static_cast<float>(mNumBins - 1);
  for (int c = 0; c < mNumChannels; ++c) {
    if (!mChannelOn[c]) {
      mQuietFrames[c] = 0;  // its slots are not written while it is off
      continue;
    }
    const float* newest = NewestFrame(c);
    const bool quiet = std::all_of(newest, newest + mHopSize, [](float v) { return v == 0.0f; });
    // Counts consecutive all-zero hops, capped at mNumFrames + 1; with 8 slots the 8th quiet hop
    // makes the whole window zero, and later ones may skip the channel once a run changed nothing.
    mQuietFrames[c] = quiet ? std::min(mQuietFrames[c] + 1, mNumFrames + 1) : 0;
    // The last run had a window of zeros too and changed nothing: this one would not either.
    const bool settled = c < 32 && ((settledSmoothed & settledPeak) >> c & 1u) != 0;
    if (sameSettings && settled && mQuietFrames[c] > mNumFrames) continue;
    // A window of zeros transforms to zeros: every bin's magnitude is 0 without the FFT.
    const bool zeros = mQuietFrames[c] >= mNumFrames;
    float* buf = mFftBuffer.data();
    if (!zeros) {
      // The slots laid end to end give mFftSize samples, oldest first, which are then windowed.
      for (int k = 0; k < mNumFrames; ++k) {
        const float* src = SlotSamples(mFrameOrder[k], c);
        std::copy(src, src + mHopSize, buf + static_cast<size_t>(k) * mHopSize);
      }
      for (int i = 0; i < mFftSize; ++i) buf[i] *= mWindow[i];
      buf[mFftSize] = 0.0f;
      buf[mFftSize + 1] = 0.0f;
      RealFft(buf, mFftSize);
    }
    // Converts to dB (kSilentDb for 0), adds tilt and offset, and returns to linear; slope 3 at
    // 2000 Hz adds 3 dB.
    const auto target = [&](int j, float m) {
      const float hz = std::max(1.0f, static_cast<float>(j) * binHz);
      const float level = (m > 0.0f ? std::log(m) * kDbPerNeper : kSilentDb) +
                          slope * (std::log10(hz) / kLog10Of2 - kLog2Of1000) + offset;
      return std::exp(level * kNeperPerDb);
    };
    // Untilted (and with every bin's tilt a number), a magnitude of 0 has one target.
    const bool sameSilence = zeros && slope == 0.0f && std::isfinite(binHz * static_cast<float>(mNumBins));
    const float silence = target(0, 0.0f);

    float* smoothed = mSmoothed[c].data();
    float* peak = mPeak[c].data();
    bool smoothedChanged = false, peakChanged = false;
    for (int j = 0; j < mNumBins; ++j) {
      float mt;
      if (!zeros) {
        const float re = buf[2 * j], im = buf[2 * j + 1];
        mt = target(j, std::sqrt(re * re + im * im) * mGain);
      } else {
        mt = sameSilence ? silence : target(j, 0.0f);
      }
      const float s = smoothed[j];
      // Attack applies while the target lies above the smoothed value, release otherwise; a
      // coefficient of 0 jumps straight to the target.
      const float a = mt > s ? mAttackCoeff : mReleaseCoeff;
      const float next = (s - mt) * a + mt;
      smoothedChanged |= !(next == s);  // a value that is not a number always counts
      smoothed[j] = next;
      if (mt >= peak[j]) {
        peakChanged |= !(mt == peak[j]);
        peak[j] = mt;
      }
    }
    MarkChanged(mSmoothedChanged, c, smoothedChanged);
    MarkChanged(mPeakChanged, c, peakChanged);
  }

  // Each level is floored at -120 dB and channel 2 over channel 0 is capped at 0 dB, or 120 dB
  // with boost: -20 over -30 dB gives 1.0, or about 3.16 with boost.
  if (mDeltaOn && mNumChannels >= 3) {
    const float cap = mDeltaBoost ? kDeltaBoostCapDb : 0.0f;
    const float* out = mSmoothed[2].data();
    const float* in = mSmoothed[0].data();
    for (int j = 0; j < mNumBins; ++j) {
      const float a = std::max(kDeltaFloorDb, LevelDb(out[j]));
      const float b = std::max(kDeltaFloorDb, LevelDb(in[j]));
      mDelta[j] = std::exp(std::min(cap, a - b) * kNeperPerDb);
    }
  }

  // Moves the oldest slot to the end, where NewestFrame points, so the oldest samples are the ones
  // replaced next.
  std::rotate(mFrameOrder.begin(), mFrameOrder.begin() + 1, mFrameOrder.end());
  mNewData = true;
}

void SpectrumAnalyser::ComplexFft(float* data, int n) {
  // An in-place radix-2 transform of n interleaved complex values, n a power of two, with twiddles
  // of positive exponent; this loop first puts them in bit-reversed order.
  for (int i = 0, j = 0; i < n; ++i) {
    if (j > i) {
      std::swap(data[2 * i], data[2 * j]);
      std::swap(data[2 * i + 1], data[2 * j + 1]);
    }
    int bit = n >> 1;
    while (bit >= 1 && (j & bit)) {
      j ^= bit;
      bit >>= 1;
    }
    j |= bit;
  }
  // Twiddles by the recurrence w *= e^(i t), written with 1 - 2 sin^2(t/2) so that the
  // rounding does not accumulate.
  for (int span = 2; span <= n; span <<= 1) {
    const float t = kTwoPi / static_cast<float>(span);
    const float s = std::sin(t * 0.5f);
    const float wpr = -2.0f * s * s;
    const float wpi = std::sin(t);
    float wr = 1.0f, wi = 0.0f;
    const int half = span >> 1;
    for (int m = 0; m < half; ++m) {
      for (int i = m; i < n; i += span) {
        const int j = i + half;
        const float tr = wr * data[2 * j] - wi * data[2 * j + 1];
        const float ti = wr * data[2 * j + 1] + wi * data[2 * j];
        data[2 * j] = data[2 * i] - tr;
        data[2 * j + 1] = data[2 * i + 1] - ti;
        data[2 * i] += tr;
        data[2 * i + 1] += ti;
      }
      const float old = wr;
      wr = wr * wpr - wi * wpi + wr;
      wi = wi * wpr + old * wpi + wi;
    }
  }
}

void SpectrumAnalyser::RealFft(float* data, int n) {
  const int half = n / 2;
  ComplexFft(data, half);
  const float theta = kPi / static_cast<float>(half);
  const float s = std::sin(0.5f * theta);
  const float wpr = -2.0f * s * s;
  const float wpi = std::sin(theta);
  float wr = 1.0f + wpr;
  float wi = wpi;
  // Separates the two interleaved half-length spectra, pair (k, n/2 - k) at a time.
  for (int k = 1; k < n / 4; ++k) {
    const int i1 = 2 * k, i2 = i1 + 1;
    const int i3 = n - i1, i4 = i3 + 1;
    const float h1r = 0.5f * (data[i1] + data[i3]);
    const float h1i = 0.5f * (data[i2] - data[i4]);
    const float h2r = 0.5f * (data[i2] + data[i4]);
    const float h2i = -0.5f * (data[i1] - data[i3]);
    data[i1] = h1r + wr * h2r - wi * h2i;
    data[i2] = h1i + wr * h2i + wi * h2r;
    data[i3] = h1r - wr * h2r + wi * h2i;
    data[i4] = -h1i + wr * h2i + wi * h2r;
    const float old = wr;
    wr = wr * wpr - wi * wpi + wr;
    wi = wi * wpr + old * wpi + wi;
  }
  // DC and Nyquist are the sum and difference of the first complex value's parts, both real; the
  // Nyquist pair needs the array's two extra floats.
  const float re0 = data[0], im0 = data[1];
  data[0] = re0 + im0;
  data[n] = re0 - im0;
  data[1] = 0.0f;
  data[n + 1] = 0.0f;
}

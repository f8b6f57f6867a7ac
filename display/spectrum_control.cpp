// The display control's construction, frame reception, linked values, geometry and
// analyser settings.
#include "display/spectrum_control.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <utility>

#include "display/note_name.h"
#include "platform/plug/iparam.h"

namespace {

// ApplySettings overwrites these per shown channel: the line colour at c and its fill
// kMaxDisplayChannels further on. Entry 6 also colours the accent text.
constexpr std::array<IColor, kNumDisplayColors> kDefaultColors = {{
    IColor(255, 0, 0, 0),       IColor(255, 0, 0, 0),       IColor(255, 0, 0, 0),
    IColor(127, 0, 0, 0),       IColor(127, 0, 0, 0),       IColor(127, 0, 0, 0),
    IColor(255, 245, 186, 43),  IColor(223, 170, 170, 255), IColor(223, 255, 170, 170),
    IColor(223, 255, 255, 170), IColor(223, 170, 255, 170), IColor(255, 205, 124, 35),
    IColor(255, 1, 143, 183),   IColor(255, 243, 101, 101), IColor(255, 25, 26, 29)}};

// Width of the level, frequency and gain strips along the plot's left, bottom and right edges, in
// pixels.
constexpr float kStripSize = 32.f;
constexpr int kFillAlpha = 255 - 128;  // the fills below the spectrum lines
// Bars the system asks for at most (1/48 octave over the full window), plus one.
constexpr int kMinBucketScratch = 160;

}  // namespace

SpectrumControlBase::SpectrumControlBase(int mode, const IRECT& bounds, std::initializer_list<int> params,
                                         SpectrumResponseFunc response, ReferencePointFunc reference,
                                         float sampleRate, SpareDisplayFunc spare, const BandDataView* bandView,
                                         TypeIndexFunc typeIndex, IPlugAU* plugin, const char* label,
                                         const IVStyle& style, bool showGrid, bool drawStyleBackground,
                                         int channels, int hop, int analyserBins)
    : IControl(bounds, params),
      IVectorBase(style),
      mMode(mode),
      mSampleRate(sampleRate),
      mLevelAxis(MakeLevelAxis()),
      mGainAxis(MakeGainAxis()),
      mFreqAxis(MakeDisplayFrequencyAxis()),
      mShowGrid(showGrid),
      mDrawStyleBackground(drawStyleBackground),
      mColors(kDefaultColors),
      mResponseFunc(std::move(response)),
      mReferenceFunc(std::move(reference)),
      mTypeIndexFunc(std::move(typeIndex)),
      mSpareFunc(std::move(spare)),
      mPlugin(plugin),
      mFrameChannels(channels),
      mFrameHop(hop) {
  AttachIControl(this, label);
  SetWantsRightClicks(true);
  // The rectangles must exist before ResizePixelBuffers at the end reads the plot width.
  ComputeRects();

  mAnalyser.Configure(channels, hop, analyserBins);
  // The coefficients depend on the rate, so the rate is set before UpdateCoefficients.
  mAnalyser.mSampleRate = mSampleRate;
  mAnalyser.UpdateCoefficients();

  mCheatSheets = BuildCheatSheets();

  // The band arrays are copied as a view, and the hover and hit state start empty.
  if (bandView) {
    mBandView = *bandView;
    mBandView.hitBand = -1;
    mBandView.lastHitBand = -1;
    mBandView.mouseMod = IMouseMod();
    mBandView.present = true;
  }

  ApplyFrequencyWindow(mFreqAxis, mFreqScale, mFreqOffset);
  ApplyWindow(mLevelAxis, mLevelScale, mLevelOffset);
  ApplyWindow(mGainAxis, mGainScale, mGainOffset);

  const IText& label_ = mStyle.labelText;
  const IColor& hl = mStyle.colors[kHL];
  mTextCentre = label_.WithAlign(EAlign::Center);
  mTextCentreHL = mTextCentre.WithFGColor(hl);
  mTextRight = label_.WithAlign(EAlign::Far);
  mTextRightHL = mTextRight.WithFGColor(hl);
  mTextRightAccent = mTextRight.WithFGColor(mColors[6]);
  mTextNearHL = label_.WithAlign(EAlign::Near).WithFGColor(hl);
  mCheatText = IText(15.f, IColor(255, 151, 151, 151), "Roboto-Regular", EAlign::Near, EVAlign::Middle);
  mCheatTextHL = mCheatText.WithFGColor(COLOR_WHITE);

  // Sized last, once mPlotRect is known. This also sizes the bucket scratch whose length
  // ReserveCurveKeys reads.
  ResizePixelBuffers();
  ClearHandleRects();
}

SpectrumControlBase::~SpectrumControlBase() { mAnalyser.Free(); }

void SpectrumControlBase::ComputeRects() {
  const IRECT widget = MakeWidgetRect(mRECT);
  SetWidgetBounds(widget);
  mPlotRect = widget.GetPadded(-mPadding);
  const IRECT& p = mPlotRect;
  // The level and gain strips stop kStripSize above the bottom, so they never overlap the
  // frequency strip in the corners.
  mLevelStripRect = IRECT(p.L, p.T, p.L + kStripSize, p.B - kStripSize);
  mFreqStripRect = IRECT(p.L, p.B - kStripSize, p.R, p.B);
  mGainStripRect = IRECT(p.R - kStripSize, p.T, p.R, p.B - kStripSize);
}

void SpectrumControlBase::OnResize() {
  ComputeRects();
  ResizePixelBuffers();
  SetDirty(false);
}

void SpectrumControlBase::ResizePixelBuffers() {
  // A negative width gives no columns. A 300-pixel plot gives 300 columns and bucket scratch of
  // max(301, 160) = 301.
  const int w = std::max(0, int(mPlotRect.R - mPlotRect.L));
  mColumnMax.assign(size_t(w), 0.f);
  mColumnFreq.assign(size_t(w), 0.f);
  mColumnHasData.assign(size_t(w), 0);
  mInplaceColors.assign(size_t(w), IColor());
  mColumnCount = w;
  EnsureBucketScratch(std::max(w + 1, kMinBucketScratch));
  ReserveCurveKeys();
}

void SpectrumControlBase::EnsureBucketScratch(int count) {
  // The scratch only grows, so shrinking the plot never reallocates.
  if (count <= int(mBucketValue.size())) return;
  mBucketValue.resize(size_t(count));
  mBucketFreq.resize(size_t(count));
  mBucketHasData.resize(size_t(count));
  mCurveX.resize(size_t(count));
  mCurveY.resize(size_t(count));
  ReserveCurveKeys();
}

void SpectrumControlBase::ReserveCurveKeys() {
  // A count and three words a point or bar, a count and five words an in-place column.
  const size_t most = 2 + 3 * mCurveX.size() + 5 * size_t(std::max<int64_t>(0, mColumnCount));
  for (auto& channel : mDrawnKeys)
    for (CurveKey& key : channel) key.reserve(most);
  mFrameKey.reserve(most);
}

void SpectrumControlBase::AnalyseFrameSamples(const float* const* channels, int numChannels, float sampleRate) {
  // A new rate updates the analyser before the frame is analysed and always forces a redraw.
  const bool newRate = sampleRate != mSampleRate || std::isnan(sampleRate) || std::isnan(mSampleRate);
  if (newRate) {
    mSampleRate = sampleRate;
    mAnalyser.mSampleRate = sampleRate;
    mAnalyser.UpdateCoefficients();
  }
  // Copies are limited by the frame, the analyser and the display. Hidden channels skip the copy
  // unless the delta curve needs them.
  const int n = std::min({numChannels, int(mAnalyser.mNumChannels), kMaxDisplayChannels});
  const int hop = std::min(mFrameHop, int(mAnalyser.mHopSize));
  for (int c = 0; c < n; ++c) {
    if (!mShowChannel[c] && !mShowDelta) continue;
    // A null slot skips that channel.
    if (float* slot = mAnalyser.NewestFrame(c)) std::copy(channels[c], channels[c] + hop, slot);
  }
  mAnalyser.AnalyseFrame(0.f, 0.f);
  if (newRate || FrameChangesPicture()) SetDirty(false);
}

bool SpectrumControlBase::FrameChangesPicture() {
  // A redraw is due anyway, and its curves are not those the keys were made of.
  if (IsDirty()) return true;
  // The delta curve is a ratio of two spectra: tiny changes of both can move it.
  if (mShowDelta) return true;
  const int analysed = std::min(int(mAnalyser.mNumChannels), kMaxDisplayChannels);
  if (mShowSpectrogram) {
    // Every frame scrolls the image, which shows nothing new only while all its rows are
    // the same and the frame's row would be that row too.
    if (mBypassed || !mShowChannel[2] || analysed < 3 || mSpectrogram.Width() < 1 || !(mSampleRate > 0.f) ||
        !std::isfinite(mSampleRate))
      return true;
    SpectrogramRowSource src;
    // The candidate row is built from channel 2's smoothed spectrum, with the level window, tilt
    // and colour choice in force.
    src.data = mAnalyser.mSmoothed[2].data();
    src.count = mAnalyser.mNumBins;
    src.sampleRate = mSampleRate;
    src.levelMax = mLevelAxis.visMax;
    src.levelMin = mLevelAxis.visMin;
    src.slope = mSlope;
    src.scheme = mSpectrogramColorSet;
    src.invert = mSpectrogramInverted;
    return !mSpectrogram.RowWouldRepeat(src, mFreqAxis, mColorMaps);
  }
  // Outside the spectrogram, a bypassed display is never marked dirty by a frame.
  if (mBypassed) return false;
  float* smoothed[kMaxDisplayChannels] = {};
  float* peaks[kMaxDisplayChannels] = {};
  for (int c = 0; c < analysed; ++c) {
    smoothed[c] = mAnalyser.mSmoothed[size_t(c)].data();
    peaks[c] = mAnalyser.mPeak[size_t(c)].data();
  }
  // Unchanged values draw what they drew; changed ones may still draw the same pixels.
  for (int c = 0; c < analysed; ++c) {
    if (!mShowChannel[c]) continue;
    for (const bool peak : {true, false}) {
      // A curve is keyed only when the analyser reports its values changed. The peak hold is keyed
      // only while mShowMax is on.
      if (peak ? !mShowMax || !mAnalyser.PeakChanged(c) : !mAnalyser.SmoothedChanged(c)) continue;
      if (!CurveKeyOf(LiveCurve(c, peak, smoothed, peaks), mFrameKey) || mFrameKey != mDrawnKeys[c][peak ? 1 : 0]) {
        return true;
      }
    }
  }
  return false;
}

void SpectrumControlBase::SetRealValue(int valueIndex, float realValue) {
  const IParam* p = GetParam(valueIndex);
  if (!p) {
    // Without a parameter the linked value is a percentage, so 50 becomes 0.5.
    SetValue(std::clamp(realValue / 100.f, 0.f, 1.f), valueIndex);
    return;
  }
  const float lo = float(p->Min()), hi = float(p->Max());
  double v = realValue >= lo ? (realValue <= hi ? realValue : hi) : lo;  // NaN takes the minimum
  if (p->IsStepped() && p->Step() > 0.0) {
    // With a step of 0.5, 1.3 rounds to round(2.6) x 0.5 = 1.5. Rounding can pass a bound, which
    // the next clamp undoes.
    v = std::round(v / p->Step()) * p->Step();
    v = std::clamp(v, p->Min(), p->Max());
  }
  SetValue(std::clamp(p->ToNormalized(v), 0.0, 1.0), valueIndex);
}

float SpectrumControlBase::RealValue(int valueIndex) const {
  const IParam* p = GetParam(valueIndex);
  // The inverse of SetRealValue's percentage case, so 0.5 gives 50.
  if (!p) return float(GetValue(valueIndex) * 100.0);
  return float(p->Constrain(p->FromNormalized(GetValue(valueIndex))));
}

void SpectrumControlBase::ApplySettings(const SpectrumDisplaySettings& s) {
  for (int c = 0; c < kMaxDisplayChannels; ++c) {
    mColors[size_t(c)] = s.lineColors[c];
    // Fills take the line colour at alpha 127, which is why Settings returns only the line
    // colours.
    mColors[size_t(c + kMaxDisplayChannels)] = s.lineColors[c].WithAlpha(kFillAlpha);
    mShowChannel[c] = s.showChannel[c];
  }
  mShowResponse = s.showResponse;
  std::copy(std::begin(s.showSum), std::end(s.showSum), mShowSum);
  mShowBandCurves = s.showBandCurves;
  mShowBandInfo = s.showBandInfo;
  mShowReference = s.showReference;
  mShowDelta = s.showDelta;
  mReferenceOffset = s.referenceOffset;
  mSlope = s.slope;
  mShowMax = s.showMax;
  mCurveStyle = s.curveStyle;
  mCurveResolution = s.curveResolution;
  mInplaceMode = s.inplaceMode;
  mShowSpectrogram = s.showSpectrogram;
  mSpectrogramColorSet = s.spectrogramColorSet;
  mSpectrogramInverted = s.spectrogramInverted;
  mShowGrid = s.showGrid;
  mCheatSheetIndex = s.cheatSheetIndex;
  mBandView.selectedBand = s.selectedBand;
  mBypassed = s.bypassed;
  // The fields above are set first because ApplyAnalyserSettings reads mShowSpectrogram,
  // mShowChannel and mShowDelta.
  SetReleaseTime(s.releaseMs);
  // A bin count of zero or less keeps the current resolution.
  if (s.analyserBins > 0) SetAnalyserResolution(s.analyserBins);
  SetDirty(false);
}

void SpectrumControlBase::SetReleaseTime(float releaseMs) {
  mAnalyserReleaseMs = releaseMs;
  ApplyAnalyserSettings();
}

void SpectrumControlBase::SetAnalyserResolution(int bins) {
  // The frame shape is the one fixed at construction.
  mAnalyser.Configure(mFrameChannels, mFrameHop, bins);
  ApplyAnalyserSettings();
}

void SpectrumControlBase::ApplyAnalyserSettings() {
  // The spectrogram follows every frame; the curves rise fast and fall at the chosen speed.
  mAnalyser.mAttackMs = mShowSpectrogram ? 0.f : 5.f;
  mAnalyser.mReleaseMs = mShowSpectrogram ? 1.f : mAnalyserReleaseMs;
  mAnalyser.UpdateCoefficients();
  // Frame channel 1 is never shown. A channel shown again starts from what it hears now:
  // what it held was heard before it was hidden.
  for (int c = 0; c < int(mAnalyser.mNumChannels); ++c) {
    // Channels at or past kMaxDisplayChannels stay off.
    const bool on = c < kMaxDisplayChannels && c != 1 && mShowChannel[c];
    if (on && !mAnalyser.mChannelOn[size_t(c)]) mAnalyser.ResetChannel(c);
    mAnalyser.mChannelOn[size_t(c)] = on;
  }
  mAnalyser.mDeltaOn = mShowDelta;
}

SpectrumDisplaySettings SpectrumControlBase::Settings() const {
  SpectrumDisplaySettings s;
  for (int c = 0; c < kMaxDisplayChannels; ++c) {
    s.lineColors[c] = mColors[size_t(c)];
    s.showChannel[c] = mShowChannel[c];
  }
  s.showResponse = mShowResponse;
  std::copy(std::begin(mShowSum), std::end(mShowSum), s.showSum);
  s.showBandCurves = mShowBandCurves;
  s.showBandInfo = mShowBandInfo;
  s.showReference = mShowReference;
  s.showDelta = mShowDelta;
  s.referenceOffset = mReferenceOffset;
  // The stored release time is returned, not the analyser's, which is 1 ms while the spectrogram
  // is shown.
  s.releaseMs = mAnalyserReleaseMs;
  s.slope = mSlope;
  s.showMax = mShowMax;
  s.curveStyle = mCurveStyle;
  s.curveResolution = mCurveResolution;
  s.inplaceMode = mInplaceMode;
  s.showSpectrogram = mShowSpectrogram;
  s.spectrogramColorSet = mSpectrogramColorSet;
  s.spectrogramInverted = mSpectrogramInverted;
  s.showGrid = mShowGrid;
  s.cheatSheetIndex = mCheatSheetIndex;
  s.selectedBand = mBandView.selectedBand;
  s.analyserBins = mAnalyser.mNumBins;
  s.bypassed = mBypassed;
  return s;
}

void SpectrumControlBase::ResetAnalyser() {
  mAnalyser.Reset();
  SetDirty(false);
}

int SpectrumControlBase::TakeMenuAction() {
  const int action = mEvent.menuAction;
  // Clearing to -1 makes a second read of the same event find no choice.
  mEvent.menuAction = -1;
  return action;
}

void SpectrumControlBase::FormatNoteName(double frequency, char* name, char* cents, int* octave) {
  ::FormatNoteName(frequency, name, cents, octave);
}

// This explicit instantiation matches the header's extern template declaration.
template class IVSpectrumControlExt<3, 1024>;

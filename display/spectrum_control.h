// IVSpectrumControlExt: the editor's central display. It shows the live spectra before
// and after the equaliser (or a scrolling spectrogram), the reference curve, the summed
// and per-band equaliser curves with the band handles, the axis scales, a pointer
// readout and the cheat sheets, and turns mouse input into axis changes (its five linked
// parameters: FOffset, FScale, GOffset, GScale, EQ Scale) and into band events that it
// reports to the plug-in as the display-event command.
//
// Contract:
//   - The plug-in owns the band arrays the BandDataView points to; the control reads
//     them and writes only the handle rectangles. It never changes a band: the plug-in
//     reads the event fields back while it handles the command.
//   - The plug-in's settings push hands the control one SpectrumDisplaySettings value;
//     ApplySettings takes all of it (fields, analyser, redraw) and nothing else writes
//     those fields. A channel it shows again starts empty, as in a display opened now:
//     what the analyser held of it was heard before it was hidden.
//   - Frames arrive through OnDelegateMessage (message tag 0), each copied whole and
//     analysed at once; a frame marks the control dirty only when it changes what the
//     display shows in pixels: a live curve's key (drawn_curve_key.h; a spectrum that
//     falls on below the plot draws nothing new), the sample rate, or the spectrogram's
//     image. What is on the screen is therefore always what a full redraw would draw.
//   - Nothing allocates per frame: the analyser, the per-column and per-bucket scratch
//     arrays, the curve keys and the spectrogram image are sized at construction, on
//     resize and when the analyser resolution changes; the bins' grouping on the plot is
//     made again only when the bins, the frequency window or the plot's width change, and
//     grows only with them. Only display mode 0 is built.
//
// Threads: the editor's main thread only (construction, frames through the idle tick,
// settings, input, drawing).
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <vector>

#include "analysis/spectrum_analyser.h"
#include "display/axis_model.h"
#include "display/band_data_view.h"
#include "display/bin_groups.h"
#include "display/cheat_sheets.h"
#include "display/curve_style.h"
#include "display/drawn_curve_key.h"
#include "display/spectrogram_color_maps.h"
#include "display/spectrogram_image.h"
#include "display/spectrum_callbacks.h"
#include "display/spectrum_display_event.h"
#include "display/spectrum_display_settings.h"
#include "platform/graphics/ibitmap.h"
#include "platform/graphics/icontrol.h"
#include "platform/graphics/ipopup_menu.h"

class IGraphics;

constexpr int kNumDisplayColors = 15;

// Indices of the control's linked values.
enum SpectrumLinkedValue {
  kLinkedFOffset = 0,
  kLinkedFScale = 1,
  kLinkedGOffset = 2,
  kLinkedGScale = 3,
  kLinkedEQScale = 4,
};

// Everything of the display that does not depend on the frames' shape.
class SpectrumControlBase : public IControl, public IVectorBase {
 public:
  SpectrumControlBase(int mode, const IRECT& bounds, std::initializer_list<int> params,
                      SpectrumResponseFunc response, ReferencePointFunc reference, float sampleRate,
                      SpareDisplayFunc spare, const BandDataView* bandView, TypeIndexFunc typeIndex,
                      IPlugAU* plugin, const char* label, const IVStyle& style, bool showGrid,
                      bool drawStyleBackground, int channels, int hop, int analyserBins);
  ~SpectrumControlBase() override;

  // ---- Mouse model and band menu (mouse_model.cpp, band_menu.cpp) ----
  void OnMouseDown(float x, float y, const IMouseMod& mod) override;
  void OnMouseUp(float x, float y, const IMouseMod& mod) override;
  void OnMouseDrag(float x, float y, float dX, float dY, const IMouseMod& mod) override;
  void OnMouseDoubleClick(float x, float y, const IMouseMod& mod) override;
  void OnMouseWheel(float x, float y, const IMouseMod& mod, float d) override;
  void OnMouseOver(float x, float y, const IMouseMod& mod) override;
  void OnMouseOut() override;
  void OnResize() override;
  void OnPopupSelection(IPopupMenu* menu, int valIdx) override;
  IPopupMenu& BandMenu() { return mBandMenu; }

  // ---- Drawing (drawing_pipeline.cpp, display_overlays.cpp, curve_renderer.cpp,
  // band_handles.cpp, spectrogram_layer.cpp) ----
  void Draw(IGraphics& g) override;
  void DrawWidget(IGraphics& g) override;
  void UpdateViewRanges();
  void DrawFrequencyGrid(IGraphics& g, bool grid, bool background);
  void DrawGainScale(IGraphics& g, bool grid, bool background);
  void DrawLevelScale(IGraphics& g, bool grid, bool background);
  void DrawCheatSheet(IGraphics& g, bool highlightPass);
  void DrawCursorReadout(IGraphics& g, bool spectrogramShown);
  void DrawBandInfo(IGraphics& g, int band, bool spectrogramShown);
  void DrawFrequencyMarker(IGraphics& g);
  void DrawLevelOverlay(IGraphics& g);
  // One curve into the plot; `data` holds per-channel arrays of numBins linear
  // magnitudes, `points` two arrays (Hz, linear) of numPoints. Leaves the clip on the plot.
  void DrawCurve(IGraphics& g, float** data, int numBins, float** points, int numPoints, float slope, float offset,
                 float width, const IColor& color, int channel, int style, bool fill, int resolution,
                 bool peakCurve, int eqChannel, int band);
  void DrawSpectrogram(IGraphics& g, float** data, int count, float levelMax, float levelMin, float slope, int channel,
                       int scheme, bool invert, bool newData);
  void DrawBandHandles(IGraphics& g, bool showConnectors);
  void DrawBandHandle(IGraphics& g, const IRECT& plot, const IColor& color, int active, float x, float y,
                      float radius, bool selected, int band);

  // ---- Values, geometry, settings (spectrum_control.cpp) ----
  // Sets a linked value from a value in its parameter's unit (clamped, stepped,
  // normalised); neither redraws nor tells the plug-in.
  void SetRealValue(int valueIndex, float realValue);
  // A linked value in its parameter's unit (stepped, clamped).
  float RealValue(int valueIndex) const;
  void ResizePixelBuffers();
  static void FormatNoteName(double frequency, char* name, char* cents, int* octave);
  // Takes the whole value: the display's fields, the analyser's channels, times and
  // resolution; marks the control dirty.
  void ApplySettings(const SpectrumDisplaySettings& settings);
  // The settings in force, read back from the fields (a round trip changes nothing).
  SpectrumDisplaySettings Settings() const;
  // Clears the analyser's history and redraws.
  void ResetAnalyser();
  // The plug-in's listen filter runs from the display's gesture; the plot says so.
  void SetListening(bool on) { mListening = on; }
  bool Listening() const { return mListening; }

  // ---- What the plug-in and tests read back ----
  const SpectrumDisplayEvent& Event() const { return mEvent; }
  // The menu choice of the last event, once: a later report of the same event finds -1.
  int TakeMenuAction();
  const BandDataView& BandView() const { return mBandView; }
  const SpectrumAnalyser& Analyser() const { return mAnalyser; }
  const IRECT& PlotRect() const { return mPlotRect; }
  const FrequencyAxis& FreqAxis() const { return mFreqAxis; }
  const AxisRange& GainAxis() const { return mGainAxis; }
  const AxisRange& LevelAxis() const { return mLevelAxis; }
  const IColor& Color(int index) const { return mColors[size_t(index)]; }

 protected:
  // Frame reception after the copy: the rate, the shown channels into the ring, one
  // analysis step. `channels` holds the frame's channel arrays of `hop` samples.
  void AnalyseFrameSamples(const float* const* channels, int numChannels, float sampleRate);
  // Whether the frame just analysed changes what the display draws: a settled analyser
  // (silence, or a steady tone) leaves the picture as it is.
  bool FrameChangesPicture();

 private:
  // The steps of ApplySettings that reach the analyser: the release time outside the
  // spectrogram, the bin count; each sets the times, coefficients and channels anew.
  void SetReleaseTime(float releaseMs);
  void SetAnalyserResolution(int bins);
  // The analyser's times and channels for the display fields in force.
  void ApplyAnalyserSettings();
  // Tests reach the pointer, hit and analyser state through it.
  friend struct SpectrumControlProbe;

  // ---- Settings (ApplySettings) and state ----
  int32_t mMode = 0;
  float mSampleRate = 44100.f;
  SpectrumAnalyser mAnalyser;
  AxisRange mLevelAxis;
  AxisRange mGainAxis;
  FrequencyAxis mFreqAxis;
  int64_t mColumnCount = 0;
  std::vector<float> mColumnMax;
  std::vector<float> mColumnFreq;
  std::vector<uint8_t> mColumnHasData;
  float mPadding = 4.f;
  float mLineThickness = 1.f;
  IRECT mPlotRect;
  IRECT mFreqStripRect, mLevelStripRect, mGainStripRect;
  bool mOverLevelStrip = false, mOverFreqStrip = false, mOverGainStrip = false, mOverPlot = false;
  float mPointerX = 0.f, mPointerY = 0.f;
  bool mShowReadout = true;
  bool mShowGrid = true;
  bool mDrawStyleBackground = false;
  std::array<IColor, kNumDisplayColors> mColors;
  bool mShowChannel[kMaxDisplayChannels] = {};
  bool mShowResponse = true;
  bool mShowBandCurves = false;
  bool mShowSum[5] = {true, true, true, false, false};  // All, Left, Right, Mid, Side
  bool mShowReference = false;
  bool mShowDelta = false;
  bool mDeltaAltColor = false;
  bool mShowBandInfo = false;
  float mFreqScale = 100.f, mFreqOffset = 0.f;
  float mLevelScale = 100.f, mLevelOffset = 0.f;
  float mGainScale = 100.f;
  float mGainOffset = 41.666664f;
  float mSlope = 0.f;
  float mAnalyserReleaseMs = 80.f;
  bool mShowMax = false;
  bool mBarsStyle = false;
  float mReferenceOffset = -72.f;
  int32_t mCurveStyle = 1;
  int32_t mCurveResolution = 12;
  bool mBypassed = false;
  bool mShowSpectrogram = false;
  int32_t mSpectrogramColorSet = 0;
  bool mSpectrogramInverted = false;
  SpectrogramColorMaps mColorMaps;
  SpectrogramImage mSpectrogram;
  ILayerPtr mSpectrogramLayer;
  float mSpectrogramScale = 0.f;  // the total scale the layer was made at
  bool mSpectrogramLayerCurrent = false;  // the layer holds the image's whole store
  int32_t mInplaceMode = 0;
  int32_t mCheatSheetIndex = 0;
  std::vector<CheatSheet> mCheatSheets;
  BandDataView mBandView;
  SpectrumDisplayEvent mEvent;
  bool mShowMarker = false;
  int32_t mMarkerMode = 0;
  float mMarkerFreq = 1000.f, mMarkerLow = 500.f, mMarkerHigh = 2000.f;
  bool mShowLevelOverlay = false;
  float mOverlayGainReduction = 0.f, mOverlayLoudness = -200.f;
  bool mListening = false;
  SpectrumResponseFunc mResponseFunc;
  ReferencePointFunc mReferenceFunc;
  TypeIndexFunc mTypeIndexFunc;
  SpareDisplayFunc mSpareFunc;
  IPlugAU* mPlugin = nullptr;

  // mouse_model.cpp
  void HitTest(float x, float y);
  void HandleBandClick(const IMouseMod& mod, float x, float y);
  void HandleBandDrag(const IMouseMod& mod, float x, float y, float dX, float dY);
  void Notify();
  void ResetLinkedToDefault(int valueIndex);
  // pivot: log10 Hz on the frequency axis, dB on the level axis.
  void ZoomAxis(bool frequency, float pivot, float scale, float newScale, float pan);
  bool ResetStripAxis();
  float FrequencyOffsetOf(float logLow, float logHigh) const;
  float LevelOffsetOf(float low, float high) const;
  void ComputeRects();
  // band_menu.cpp
  void OpenBandMenu(int band);
  // band_handles.cpp
  void ClearHandleRects();
  // curve_renderer.cpp
  void EnsureBucketScratch(int count);
  // What a curve is drawn from, as DrawCurve takes it.
  struct CurveInput {
    float** data;
    int numBins;
    float** points;
    int numPoints;
    float slope, offset;
    int channel, style, resolution;
  };
  // DrawCurve; with `key`, also what the curve leaves on the plot (empty: nothing).
  void DrawCurve(IGraphics& g, const CurveInput& in, float width, const IColor& color, bool fill, int eqChannel,
                 int band, CurveKey* key);
  // The key DrawCurve would give, without drawing; false for a style that gives none.
  bool CurveKeyOf(const CurveInput& in, CurveKey& key);
  // The shape of a curve of the column, bucket and bar styles into the scratch, as the
  // control's windows place it: path points in mCurveX/mCurveY, or bar b's top in
  // mCurveY[b] (drawn when mBucketHasData[b]); with the in-place band of styles 1 to 3 in
  // mInplaceColors. Returns the count of points or bars; lastX: where a fill closes.
  int ShapeCurve(const CurveInput& in, float& lastX);
  void MakeCurveKey(const CurveInput& in, int count, CurveKey& key) const;
  // The in-place spectrogram band's colours of styles 1 to 3 (columns with data in
  // mColumnHasData); columnsReady: style 1 left its columns.
  void ShapeInplaceColumns(const CurveInput& in, bool columnsReady, float peak, float peakFreq);
  bool InplaceShown(const CurveInput& in) const;
  void DrawInplaceColumns(IGraphics& g, int channel);
  // Whether DrawCurve draws anything of `in` (its arrays and the sample rate).
  bool InputUsable(const CurveInput& in) const;
  // A y below which nothing a live curve draws reaches the plot.
  float HiddenBelow() const;
  void ReserveCurveKeys();
  // drawing_pipeline.cpp
  // The live curve of a channel (its peak hold with `peak`) as the pipeline draws it.
  CurveInput LiveCurve(int channel, bool peak, float** smoothed, float** peaks) const;
  void DrawLabel(IGraphics& g, const IText& text, const char* str, const IRECT& r);

  int mFrameChannels = kMaxDisplayChannels;  // the frames' shape, also the analyser's
  int mFrameHop = 1024;

  IPopupMenu mBandMenu;
  int mMenuTitleItem = -1, mMenuSoloItem = -1, mMenuResetItem = -1;
  int mMenuInvertItem = -1, mMenuInvertAllItem = -1, mMenuMoveOutItem = -1;
  int mMenuTypeItem = -1, mMenuChannelItem = -1, mMenuSlopeItem = -1;

  // Scratch of the bucket and bar styles, sized with the plot.
  std::vector<float> mBucketValue;
  std::vector<float> mBucketFreq;
  std::vector<uint8_t> mBucketHasData;
  std::vector<float> mCurveX;  // a curve's shape (ShapeCurve)
  std::vector<float> mCurveY;
  std::vector<IColor> mInplaceColors;  // per pixel column
  // The bins' pixel columns (styles 1 and 6, the in-place band) and the live curve's
  // buckets or bars, kept from one curve to the next.
  BinGroups mColumnGroups, mCurveGroups;

  // What the live curves the last drawing drew leave on the plot ([channel][peak hold]),
  // and the same for a new frame.
  CurveKey mDrawnKeys[kMaxDisplayChannels][2];
  CurveKey mFrameKey;

  // Text styles made once from the style's label text.
  IText mTextCentre, mTextCentreHL, mTextRight, mTextRightHL, mTextRightAccent, mTextNearHL;
  IText mCheatText, mCheatTextHL;
};

// The frame the audio thread queues for the display: MAXNC channels of MAXBUF samples.
template <int MAXNC, int MAXBUF>
struct alignas(8) ISpectrumFrame {
  int32_t controlTag = -1;
  int32_t channelCount = MAXNC;
  int32_t channelOffset = 0;
  float samples[MAXNC][MAXBUF] = {};
  int32_t size1 = -1;
  int32_t size2 = -1;
  float sampleRate = -1.f;  // -1: no data yet
  uint8_t flag = 0;
};

template <int MAXNC, int MAXBUF>
class IVSpectrumControlExt : public SpectrumControlBase {
 public:
  static_assert(MAXNC >= 1 && MAXNC <= kMaxDisplayChannels, "the display shows up to three channels");
  using Frame = ISpectrumFrame<MAXNC, MAXBUF>;

  IVSpectrumControlExt(int mode, const IRECT& bounds, std::initializer_list<int> params, SpectrumResponseFunc response,
                       ReferencePointFunc reference, float sampleRate, SpareDisplayFunc spare, BandDataView* bandView,
                       TypeIndexFunc typeIndex, IPlugAU* plugin, const char* label, const IVStyle& style,
                       bool showGrid, bool drawStyleBackground, int analyserBins)
      : SpectrumControlBase(mode, bounds, params, std::move(response), std::move(reference), sampleRate,
                            std::move(spare), bandView, std::move(typeIndex), plugin, label, style, showGrid,
                            drawStyleBackground, MAXNC, MAXBUF, analyserBins) {}

  // One frame from the idle tick (message tag 0); a shorter message keeps the frame held.
  void OnDelegateMessage(int msgTag, int dataSize, const void* data) override;

  Frame mFrame;
};

template <int MAXNC, int MAXBUF>
void IVSpectrumControlExt<MAXNC, MAXBUF>::OnDelegateMessage(int msgTag, int dataSize, const void* data) {
  if (msgTag != 0 || IsDisabled()) return;
  if (data && dataSize >= int(sizeof(Frame))) std::memcpy(&mFrame, data, sizeof(Frame));
  if (mFrame.sampleRate == -1.f) return;
  const float* channels[MAXNC];
  for (int c = 0; c < MAXNC; ++c) channels[c] = mFrame.samples[c];
  AnalyseFrameSamples(channels, MAXNC, mFrame.sampleRate);
}

extern template class IVSpectrumControlExt<3, 1024>;
using SpectrumDisplayControl = IVSpectrumControlExt<3, 1024>;

// PlendorV4: the plug-in object a host creates, one per instance.
//
// Construction defines the 158 host parameters and the editor-only "Fixed GUI Scale",
// makes the user's folders and reads "plugin.ini". The host then initialises it (every
// parameter replayed with kFromInitialize, then ResetAudio and ClearAudioHistory), renders
// (resetting it on a stop or a jump, or setting a new rate: ResetAudio and
// ClearAudioHistory), opens and closes the editor any number of times, and destroys it.
//
// Threads: the host's main thread for everything but ProcessAudio (audio thread). The
// plug-in mutex guards the engine's state: processing holds it for a whole block, and
// ResetAudio, ClearAudioHistory and every engine change of the parameter-change handler
// take it. The heavy set-up (FIR impulses and their engine, the oversampler's stages) is
// built before the mutex is taken and only swapped in under it, so a block waits for no
// build. While the mutex is held the heap's own lock may be taken (meter and band set-ups
// may allocate), never FFTW's planner lock, a lock of the plug-in's or one of the host's.
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "analysis/mfft.h"
#include "analysis/reference_spectrum.h"
#include "core/latency_handover.h"
#include "core/message_box_request.h"
#include "core/param_cache.h"
#include "core/relaxed_atomic.h"
#include "editor/reposition_list.h"
#include "engine/band_fade.h"
#include "engine/band_switches.h"
#include "engine/channel_buffers.h"
#include "engine/db_gain.h"
#include "engine/delay_line.h"
#include "engine/eq_band.h"
#include "engine/fir_modes.h"
#include "engine/level_meter.h"
#include "engine/listen_filter.h"
#include "engine/loudness_matcher.h"
#include "engine/oversampler.h"
#include "engine/section_cascade.h"
#include "engine/peak_hold_envelope.h"
#include "engine/spectrum_frame.h"
#include "engine/spectrum_response_command.h"
#include "platform/plug/iplug_au.h"
#include "state/plug_paths.h"
#include "state/preset_files.h"
#include "state/preset_library.h"
#include "state/preset_xml.h"
#include "state/undo_redo.h"

// The editor's and the display's types stay out of this header, so that the audio road
// does not recompile with them.
class IControl;
class IGraphics;
struct IColor;
struct IVStyle;
template <int MAXNC, int MAXBUF>
class IVSpectrumControlExt;
struct BandDataView;
struct EditorControlIndices;
struct SpectrumDisplayEvent;

class PlendorV4 : public IPlugAU,
                  public IMPlugPaths,
                  public IExtPDCHandler,
                  public IXMLPreset,
                  public IXMLParameters,
                  public IExtGuiRePosHelper,
                  public CMUndoRedo,
                  public ICMessageBox {
 public:
  explicit PlendorV4(const InstanceInfo& info);
  ~PlendorV4() override;

  void EditorOpened() override;
  void EditorClosed() override;
  void HandleParamChange(int paramIdx, int source, int sampleOffset) override;
  void GestureBegin() override;
  void GestureEnd() override;
  void ResetAudio() override;
  // Under the mutex, without a rebuild or an allocation. The meters keep their readings
  // and fall by their ballistics; the loudness matcher keeps its gain. The next block
  // starts at the settings it finds (SettleToSettings).
  void ClearAudioHistory() override;
  void BypassChanged(bool bypassed) override;
  void ProcessAudio(double** inputs, double** outputs, int nFrames) override;
  void IdleTick() override;
  // A replay of every parameter (initialise, restored state, preset, Init, Reset to
  // default) builds the FIR impulses once, after its last parameter.
  void OnParamReplayBegin(int source) override;
  void OnParamReplayEnd(int source) override;
  int IdentifyHostName(const char* name) override;

  // ---- Saved state (state/state_container.cpp) ----
  // Appends one complete container (settings and reference curve); false when the settings
  // text could not be printed.
  bool WriteState(IByteChunk& chunk) override;
  // Reads a container starting at `startPos`. The whole frame is checked and the settings
  // parsed before anything is applied; any fault returns 0 and changes nothing. A document of
  // another maker or product changes no parameter but its curve still loads; a curve of
  // another point count is skipped. Returns the container's end. The framework replays the
  // parameters afterwards.
  int ReadState(const IByteChunk& chunk, int startPos) override;

  // ---- Presets (state/preset_makers.cpp) ----
  PresetLibrary& Presets() { return mPresets; }
  const PresetLibrary& Presets() const { return mPresets; }
  // Fills `record` (nothing for null) from a preset file: initialised, the file's preset
  // name, a container of every parameter (values the file does not give at their defaults).
  // False, the record untouched, when the file cannot be read.
  bool MakePresetFromFile(PresetRecord* record, const std::string& path, bool namedOnly);
  // The preset makers: the pairs set parameters by index (a later pair for the same index
  // wins); every other parameter is at its default. The first fills `record`, the others
  // append a new record (tag -1, or the given tag) to the factory list and return it.
  void MakePresetRecordFromNamedParams(PresetRecord* record, const char* name, int count,
                                       const PresetParamValue* pairs);
  PresetRecord* MakePresetFromNamedParams(const char* name, int count, const PresetParamValue* pairs);
  PresetRecord* MakeTaggedPresetFromNamedParams(const char* name, int tag, int count,
                                                const PresetParamValue* pairs);
  // Copies the record's container and name into the framework's preset slot and marks it
  // initialised (the slot has no tag).
  void CopyPresetToSlot(const PresetRecord& record, int slot);
  // Rebuilds the library's folder list from the files of the product folder whose names
  // end in ".qvp" (in any letter case), each file once; a file unchanged since the last
  // rescan is not read again.
  void RescanUserPresets();
  // True once after command 166 or 167 saved the preset menu's file or the default preset
  // (the browser reports a save that failed).
  bool TakeMenuPresetSaved();
  // Why the last command 165, 166 or 167 failed, in plain words; "" after a success.
  const std::string& MenuPresetError() const { return mMenuPresetError; }
  // The file command 167 writes.
  std::string DefaultPresetFilePath() const { return DefaultPresetPath(PresetFolder()); }

  // Sets a parameter as the plug-in does itself: rounded and clamped, the host told and
  // the controls updated; nothing when it already has the value. Never calls the handler.
  void SetParamFromUi(int index, bool normalized, double value);

  // Magnitude in dB of one band (0..11) or of the sum (-1) for a channel routing, from
  // the left design bank at twice the sample rate; a negative frequency takes the
  // sections' snapshots and returns 0.
  double EqResponseDb(int command, int channel, int band, double frequency);

  // ---- Factory presets (state/make_factory_presets.cpp) ----
  // Fills the library's Init record, appends "Init" and the fifteen named presets to its
  // factory list, puts Init into preset slot 0 and returns the number of factory records.
  int MakeFactoryPresets();

  // ---- Presets applied as the preset browser does (core/host_presets.cpp) ----
  // Copies the record into slot 0 and recalls it (with `namedOnly`, only the parameters a
  // preset carries change), tells the host, then clears the undo history.
  void RecallPresetAsBrowser(const PresetRecord& record, bool namedOnly);
  // The browser's "Reset to default": every parameter back to its default.
  void ResetToDefault();
  bool RecallFactoryPresetByName(const char* name) override;
  bool LoadPresetFileFromHost(const char* path) override;
  std::string PresetListText() override;

  // ---- The editor (editor/) ----
  // The two callbacks the framework runs when the host opens the editor: the graphics
  // context at the cached size, frame rate and scale; then the layout, which builds every
  // control the first time and only moves them after a resize.
  IGraphics* MakeEditorGraphics();
  void LayoutEditor(IGraphics* graphics);
  // A colour from "#rrggbb" (the first character is skipped whatever it is) and an alpha.
  static IColor ColorFromHexString(const char* text, int alpha);
  // The editor scale of an entry of "Fixed GUI Scale"; the default of "GUI Scale" for
  // an entry outside the list.
  double FixedGuiScaleFactor(int choice) const;
  bool EditorBuilt() const { return mEditorBuilt; }
  const EditorControlIndices& EditorIndices() const { return *mEditorIndices; }
  // True once after command 165 loaded the preset menu's file (the browser then clears
  // the undo history; a failed or cancelled load keeps it).
  bool TakeMenuPresetLoaded();

  // The editor-only parameter with the given index (kFixedGuiScale), or null.
  IParam* GetEditorOnlyParam(int index);

  const ParamCache& Cache() const { return mCache; }
  bool EditorIsOpen() const { return mEditorOpen; }
  double EditorScale() const { return mEditorScale; }
  int EditorWidth() const { return mEditorWidth; }
  int EditorHeight() const { return mEditorHeight; }
  int ComputedLatency() const { return mComputedLatency; }
  int PendingLatency() const { return mPendingLatency; }
  const LevelMeter& MeterA() const { return mMeterA; }
  const LevelMeter& MeterB() const { return mMeterB; }
  const LoudnessMatcher& Matcher() const { return mMatcher; }
  const ReferenceSpectrum& Reference() const { return mReference; }

  // ---- Reference curves (core/reference_commands.cpp) ----
  // Loads a curve file into the reference; false, the reference unchanged, when the file
  // cannot be read or holds no complete, valid curve of the reference's point count;
  // `why` (when given) then says why in plain words.
  bool ReadReferenceFile(const char* path, std::string* why = nullptr);
  // Writes the reference as a curve file; false when it could not be written completely.
  bool WriteReferenceFile(const char* path, std::string* why = nullptr);
  // Reads and analyses a recording, sets the result text and returns the analyser, or null.
  std::unique_ptr<CMFFT> AnalyseReferenceAudio(const char* path);
  // The analysis of a recording and its conversion into the reference; false when the
  // path is empty or the analysis failed (the result text says why).
  bool LoadReferenceFromAudio(const std::string& path);
  const std::string& ReferenceResultText() const { return mReferenceResultText; }
  const FirModes& Fir() const { return mFir; }
  // ---- The spectrum display (display/) ----
  // The display control as the layout makes it, unattached: mode 0 at its place in the
  // editor, the five axis parameters, the plug-in's callbacks and band view, 4096 bins.
  IVSpectrumControlExt<3, 1024>* MakeSpectrumControl(const IVStyle& style);
  // The band arrays of the cache, and the handle boxes the display writes.
  BandDataView MakeBandDataView();
  // For tests that build the display without the editor's layout: the settings push, the
  // curve switches and the listen start act as once the layout has run.
  void SetEditorBuiltForTesting() { mEditorBuilt = true; }
  bool ListenActive() const { return mCache.listenActive; }
  const ListenFilter& Listen() const { return mListen; }

  // The bypass fade's state: 0 processed, 1 dry (read it between blocks).
  double BypassFadeState() const { return mBypass.state; }

  // Flags the audio thread raises for the idle tick.
  bool MeterRefreshPending() const { return mMeterRefresh; }
  bool LedRefreshPending() const { return mLedRefresh; }

 protected:
  // The path the editor's preset menu last chose for commands 165 and 166; "" for none
  // (editor/menu_hooks.cpp).
  virtual std::string PresetMenuPath() const;
  // The path the editor's analyser options menu holds for command 174 (save, the item
  // "Save Reference File (ref)") or 175 (load, "Load Reference File (ref/wav/aiff)");
  // "" for none.
  virtual std::string ReferenceMenuPath(bool save) const;

 private:
  // Services of the undo history, the presets, the reference curves, the display and the
  // editor's controls, which the handler and the idle tick call (core/undo_commands.cpp,
  // state/preset_source_dump.cpp, state/preset_makers.cpp, core/reference_commands.cpp,
  // display/display_settings.cpp, editor/editor_glue.cpp).
  void ClearUndo();
  void Undo();
  void Redo();
  void DumpPresetSource();
  void LoadPresetFromMenu();
  void SavePresetFromMenu();
  void SaveDefaultPreset();
  void SaveReferenceFromMenu();
  // True when the reference curve changed.
  bool LoadReferenceFromMenu();
  void ResetDisplayAnalyser();
  // Marks the display for redrawing after a change of what it reads of the plug-in (the
  // bands, their response, the reference curve) that no settings push follows.
  void RedrawDisplay();
  void UpdateSpectrumSettings();
  void SyncCurveVisibility(int band);
  void UpdateBandControlStates();
  void UpdateEditorLayout();
  // Frames the selected band in the compact view's strip, unframing the others.
  void UpdateBandFrames();
  void UpdateMeterDisplays();
  // ---- The editor's build and glue (editor/) ----
  void InitPlugControls();
  void BuildEditor(IGraphics& g);
  // The gate of the editor updates: graphics exist, the editor is built and has controls.
  IGraphics* BuiltEditor() const;
  IControl* EditorControl(int index) const;
  void UpdateBandControlState(int band, unsigned type);
  void SetSpectrumViewRect(IGraphics& g) const;
  void UpdateMeterDisplay(int meter, const LevelMeter& level, const PeakHoldEnvelope& over);
  // Editor size and scale: the graphics' size (kCmdGuiResized) and scale (kCmdGuiRescaled).
  void TakeGuiSizeFromEditor();
  void TakeGuiScaleFromEditor();
  void SetGuiSize(int width, int height);
  // The idle tick's editor steps: resize, update icon, bypass switch, undo and redo
  // buttons, loudness LED.
  void IdleResize();
  void IdleUpdateIndicator();
  void IdleBypassIndicator();
  void IdleUndoRedoButtons();
  void IdleLevmatchLed();
  void DeliverSpectrumFrame(const SpectrumFrame& frame);
  // True when the undo (kCmdUndo) or redo (kCmdRedo) button was Shift-clicked.
  bool UndoRedoButtonShiftClicked(int command) const;

  // ---- Band editing from the display (display/band_editing.cpp, display/display_settings.cpp) ----
  // What a band action asks of the handler's tails: redesign, display, for one band or all (-1).
  struct BandActionResult {
    bool redesign = false;
    bool display = false;
    int band = -1;
  };
  IVSpectrumControlExt<3, 1024>* DisplayControl() const;
  BandActionResult PerformDisplayEvent();
  void StartListenFromDisplay(const SpectrumDisplayEvent& event);
  void StopListening();
  // `action`: the display's menu choice, taken from it (a choice acts once).
  BandActionResult DispatchBandMenuAction(int band, int action, int value);
  BandActionResult ToggleBandActive(int band);
  BandActionResult SetBandType(int band, int value);
  BandActionResult SetBandChannel(int band, int value);
  BandActionResult SetBandSlope(int band, int value);
  BandActionResult InvertBandGain(int band);
  BandActionResult InvertAllBandGains();
  BandActionResult ResetBand(int band);
  BandActionResult MoveBandOut(int band);
  BandActionResult ToggleBandSolo(int band);
  int DragBandGain(int band, float dragGain, bool fine);
  int DragBandFreq(int band, float dragFrequency, bool fine);
  BandActionResult WheelBandQ(int band, float wheel, bool fine);
  BandActionResult StepBandChannel(int band, float wheel);
  BandActionResult StepBandSlope(int band, float wheel);
  // Sets a band parameter from the editor (host told, controls updated) and stores it in the cache.
  void SetBandParam(int index, double value);
  void SetBandListParam(int index, int value);
  BandActionResult BandResult(int band) const;

  void DefineParams();
  void SetupPresetTables();
  // Builds a record's container from a value array (kUnsetParamValue entries take defaults).
  void FillPresetRecord(PresetRecord& record, const char* name, std::vector<double> values);

  // Engine set-up.
  void InitDsp();
  void ResetDsp();
  // The heavy parts of a rebuild for a new rate or block size (the oversampler's stages, the
  // FIR engine), made before ResetAudio takes the mutex; ResetDsp swaps them in under it and
  // ReleaseRebuild frees what they replaced after it.
  void StageRebuild(double rate, int block);
  void ReleaseRebuild();
  int ComputeLatency() const;
  void SetupProcessingBand(int band, int factor);
  // The cache's band switches become the road's (under the mutex, with the designs they go
  // with); the check is the main thread's, which alone writes both.
  void CommitBandSwitches();
  bool BandSwitchesCommitted() const;
  void SetupDesignBand(int band);
  void BuildFirImpulses(double hostRate);
  // Builds the impulses and stages their engine, without the mutex; false when a replay
  // defers the build to its end (the latency moves ahead at once). The commit, under the
  // mutex, switches the road to the cached filter mode with that engine and sets the dry
  // delays; the engine it replaced is released after the mutex (FirModes::ReleaseRetired).
  bool StageFirImpulses(bool reset, bool force, double hostRate);
  void CommitFirImpulses();
  void SetDryDelays();
  void FinishDeferredFirBuild();
  void SetMeterDelays();
  // Clears, without the mutex, what the delays' lengths for this latency and the FIR's
  // will expose, so that setting them under it costs nothing.
  void PrepareDelays(int latency);
  // The plug-in's latency with the oversampler at `factor` (ComputeLatency: the current one).
  int LatencyAt(int factor) const;

  // Processing road.
  void ProcessPiece(double** inputs, double** outputs, int frames);
  void ProcessEq(double** in, double** out, int frames, int inputChannels, int outputChannels);
  void ProcessEqZeroLatency(double** in, double** out, int frames, int outputChannels);
  void ProcessEqFir(double** in, double** out, int frames, int inputChannels, int outputChannels);
  // The band is heard: on, and soloed while any band is.
  bool BandOn(int band, bool anySolo) const;
  void StepBandFade(int band, bool anySolo);
  bool BandsAreSettled(bool anySolo) const;
  void RunBandsAsBlock(double** in, double** out, int frames, bool anySolo, const int* routing);
  void RunPassAsBlock(EqBand* bankA, EqBand* bankB, int routeA, int routeB, int routeBoth, const bool* on,
                      const int* routing, double* a, double* b, int frames);
  void FeedAnalyser(double preA, double preB, double postA, double postB);
  void CountMeterRefresh(int frames);
  bool BypassTarget() const;
  // The band fades, the bypass fade and any band gliding towards its settings are at their
  // targets at once: audio that starts afresh is what the settings say from its first
  // sample, wherever they were set since. Under the mutex; never allocates.
  void SettleToSettings();

  // Parameter-change handler (core/param_change_handler.cpp).
  // What a change asks of the handler's tails: the processing filters to redesign under
  // the mutex and the design filters to refresh for the display, each for one band or for
  // all (-1); a mode change also reshapes the FIR and the delays, and the oversampling's
  // starts every band's state and fade over. `redraw`: the change alters what the display
  // draws from the plug-in's data (the bands, the reference curve); the tail marks it, as
  // it does after a design refresh.
  struct ChangeEffects {
    bool redesign = false;
    int redesignBand = -1;
    bool display = false;
    int displayBand = -1;
    bool modeChange = false;
    bool resetBands = false;
    bool redraw = false;
  };
  // `fromEditor`: the change comes from a control of the editor, the only one that may
  // switch its band on (AutoActivateBand).
  ChangeEffects HandleBandParamChange(int index, bool fromEditor);
  // Stores a host parameter's current value in the cache; true when the cache changed.
  bool StoreParamInCache(int index);
  ChangeEffects HandleGlobalParamChange(int index);
  ChangeEffects HandleCommand(int command);
  int AutoActivateBand(int changedIndex, int band);
  ChangeEffects HandleModeChange(bool resetBands);
  void RedesignBands(const ChangeEffects& effects);
  void RefreshDesignBands(int band);
  void ApplyLevmatchGain();
  void SetGuiScale(double scale);

  // Engine parameters as last seen by the engine.
  double mCachedSampleRate = 0.0;
  int mCachedBlockSize = 0;
  int mCachedInChannels = 0;
  int mComputedLatency = 0;

  std::mutex mMutex;

  double mFrameRate = 60.0;
  bool mAboutRequested = false;
  bool mUpdateCheckNowRequested = false;
  RelaxedAtomic<bool> mMeterRefresh{false};
  RelaxedAtomic<bool> mLedRefresh{false};

  int mReferenceLoadState = 0;
  std::string mReferencePath;
  int mReferenceLoadTicks = 0;
  std::string mReferenceResultText;
  bool mMenuPresetSaved = false;
  std::string mMenuPresetError;

  double mEditorScale = 1.0;
  int mEditorWidth = kEditorBaseWidth;
  int mEditorHeight = kEditorBaseHeight;
  bool mResizePending = false;

  ParamCache mCache;
  PresetLibrary mPresets;

  int mFirstEditorOnlyIndex = 0;
  std::vector<std::unique_ptr<IParam>> mEditorOnlyParams;

  bool mEditorBuilt = false;
  std::unique_ptr<EditorControlIndices> mEditorIndices;
  float mBandHandleRects[kNumBands][4] = {};  // written by the display, read by its hit tests
  bool mMenuPresetLoaded = false;
  RelaxedAtomic<bool> mEditorOpen{false};

  // ---- Engine ----
  EqBand mBandsL[kNumBands];
  EqBand mBandsR[kNumBands];
  EqBand mDesignL[kNumBands];  // kept at twice the host rate; the display's responses
  EqBand mDesignR[kNumBands];
  BandFade mFades[kNumBands];
  BandSwitches mSwitches;  // what the road acts on: the cache's, committed under the mutex
  SectionCascade mCascade;
  ListenFilter mListen;
  CachedDbGain mManualGain, mOutputGain, mOutputLGain, mOutputRGain;  // the audio thread's
  BypassFade mBypass;
  // No block has run since the audio started afresh (under the mutex).
  bool mAudioAfresh = true;

  DelayLine mDryDelayL, mDryDelayR;
  DelayLine mInMeterDelayL, mInMeterDelayR;
  DelayLine mAnalyserDelay;

  ChannelBuffers mInputWork;   // four channels of one host block
  ChannelBuffers mOutputWork;

  LevelMeter mMeterA, mMeterB;
  PeakHoldEnvelope mOverA, mOverB;
  LoudnessMatcher mMatcher;
  Oversampler mOversampler;
  Oversampler mNextOversampler;  // a rebuild's stages until ResetDsp swaps them in
  struct StagedRebuild {
    bool oversampler = false;
    bool fir = false;
  } mStagedRebuild;
  FirModes mFir;
  int mEngineFilterMode = 0;  // the mode the road runs: switched with mFir's engine, under the mutex
  int mReplayDepth = 0;
  struct DeferredFirBuild {
    bool pending = false;
    bool reset = false;
  } mDeferredFir;
  ReferenceSpectrum mReference;

  SpectrumFrame mFillFrame;    // the audio thread fills it
  int mFillCount = 0;
  SpectrumFrame mTakeFrame;    // the idle tick takes frames into it
  SpectrumFrameQueue mFrameQueue;
  int mMeterRefreshCounter = 0, mLedRefreshCounter = 0;
  int mMeterRefreshPeriod = 1, mLedRefreshPeriod = 1;
  double mFrameTimeMs = 1000.0 / 60.0;
};

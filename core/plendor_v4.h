// PlendorV4: the plug-in object a host creates, one per instance.
//
// Construction defines the 158 host parameters and the editor-only "Fixed GUI Scale",
// makes the user's folders and reads "plugin.ini". The host then initialises it (every
// parameter replayed with kFromInitialize, then ResetAudio), renders, opens and closes
// the editor any number of times, and destroys it.
//
// Threads: the host's main thread for everything but ProcessAudio (audio thread). The
// plug-in mutex guards the engine's state: processing holds it for a whole block, and
// ResetAudio and every engine change of the parameter-change handler take it; nothing
// holds it while taking another lock.
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "core/latency_handover.h"
#include "core/message_box_request.h"
#include "core/param_cache.h"
#include "core/relaxed_atomic.h"
#include "platform/plug/iplug_au.h"
#include "state/plug_paths.h"

class PlendorV4 : public IPlugAU,
                  public IMPlugPaths,
                  public IExtPDCHandler,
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
  void BypassChanged(bool bypassed) override;
  int IdentifyHostName(const char* name) override;

  // The editor-only parameter with the given index (kFixedGuiScale), or null.
  IParam* GetEditorOnlyParam(int index);

  const ParamCache& Cache() const { return mCache; }
  bool EditorIsOpen() const { return mEditorOpen; }
  double EditorScale() const { return mEditorScale; }
  int EditorWidth() const { return mEditorWidth; }
  int EditorHeight() const { return mEditorHeight; }
  int ComputedLatency() const { return mComputedLatency; }

 private:
  void DefineParams();
  // Rebuilds the engine for the cached sample rate and block size.
  void ResetDsp();
  // Pushes the display settings to the display control.
  void UpdateSpectrumSettings();

  // Engine parameters as last seen by the engine.
  double mCachedSampleRate = 0.0;
  int mCachedBlockSize = 0;
  int mCachedInChannels = 0;
  int mCachedOutChannels = 0;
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

  double mEditorScale = 1.0;
  int mEditorWidth = 872;
  int mEditorHeight = 632;
  bool mResizePending = false;

  ParamCache mCache;
  bool mParamSmoothing = false;

  int mFirstEditorOnlyIndex = 0;
  std::vector<std::unique_ptr<IParam>> mEditorOnlyParams;

  bool mEditorBuilt = false;
  RelaxedAtomic<bool> mEditorOpen{false};
};

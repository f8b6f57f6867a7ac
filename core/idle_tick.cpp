// The plug-in's periodic main-thread work: the latency hand-over, and while the editor
// is open, what the handler and the audio thread only requested.
#include "core/host_identification.h"
#include "core/plendor_v4.h"
#include "core/reference_load_state.h"
#include "platform/graphics/igraphics.h"

namespace {

// A large audio buffer brings its frames in bursts, and frames taken in one tick make one
// picture. The newest of a burst waits for the next tick, so a burst of two shows as two
// pictures, but only while the ring keeps room for another burst as large: a held frame
// never makes a later one drop, and a full ring, a backlog, drains at once.
int FramesForThisTick(int waiting) {
  const bool roomForAnotherBurst = 1 + waiting <= SpectrumFrameQueue::kSlots - 1;
  return waiting >= 2 && roomForAnotherBurst ? waiting - 1 : waiting;
}

}  // namespace

void PlendorV4::IdleTick() {
  if (GetHost() != kHostProTools && mPendingLatency != GetLatency()) ReportLatency(mPendingLatency);
  if (!mEditorOpen) return;

  IdleResize();
  // The parameter itself, as the host reads it: a host's change of it, which the handler
  // ignores, still switches the check.
  AutomaticUpdateCheck(GetParam(kOnlineUpdateCheck)->Value() > 0.0);
  if (mAboutRequested) {
    mAboutRequested = false;
    ShowAbout();
  }
  if (mUpdateCheckNowRequested) {
    mUpdateCheckNowRequested = false;
    UpdateCheckNow();
  }
  IdleUpdateIndicator();
  if (mMessagePending) {
    mMessagePending = false;
    if (IGraphics* ui = GetUI()) ui->ShowMessageBox(mMessageText.c_str(), mMessageTitle.c_str(), kMB_OK);
  }

  switch (mReferenceLoadState) {
    case kReferenceLoadWaiting:
      if (mReferenceLoadTicks == 0) {
        mReferenceLoadTicks = 1;
        break;
      }
      mReferenceLoadTicks = 0;
      mReferenceLoadState = kReferenceLoadDue;
      [[fallthrough]];
    case kReferenceLoadDue:
      mReferenceLoadState = kReferenceLoadRunning;
      if (LoadReferenceFromAudio(mReferencePath)) RedrawDisplay();
      if (IGraphics* ui = GetUI())
        ui->ShowMessageBox(mReferenceResultText.c_str(), mReferencePath.c_str(), kMB_OK);
      mReferenceLoadState = kReferenceLoadIdle;
      mReferencePath.clear();
      break;
    default:
      break;
  }

  IdleBypassIndicator();
  if (mMeterRefresh) {
    mMeterRefresh = false;
    UpdateMeterDisplays();
    IdleUndoRedoButtons();
  }
  if (mLedRefresh) {
    mLedRefresh = false;
    IdleLevmatchLed();
  }

  if (mFrameQueue.TakeDiscardRequest()) {
    mFrameQueue.DropAll();
  } else {
    // Only the frames waiting as the tick starts: a render faster than real time refills
    // the ring as fast as the display empties it, and the tick must end. What comes later
    // waits for the next tick, or finds the ring full and is dropped.
    for (int n = FramesForThisTick(mFrameQueue.Waiting()); n > 0 && mFrameQueue.Pop(mTakeFrame); --n)
      DeliverSpectrumFrame(mTakeFrame);
  }
}

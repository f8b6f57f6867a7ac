/*
 * Keeps the host-facing state of one plug-in instance: the editor's dirty rectangle, and the
 * registration tables through which the plug-in's change reports reach the host. Each report
 * method is a single Notify for its property and element. Notify, Any and the removals give the
 * table the plug-in's RenderingOnThisThread() answer, while CallRenderNotifies passes true.
 */
#include "platform/component/au_host_link.h"

#include <algorithm>

// Empty rectangles are ignored. When no region is held the new one is taken whole; otherwise the
// bounding box of both is kept, so (0,0,10,10) then (20,5,30,8) gives (0,0,30,10).
void AUEditorLink::AddDirty(int x0, int y0, int x1, int y1) {
  if (x1 <= x0 || y1 <= y0) return;
  // dirtyX1 <= dirtyX0 marks that no region is held, as after ClearDirty, so the min/max below
  // never merges with the zeroed corners.
  if (dirtyX1 <= dirtyX0) {
    dirtyX0 = x0, dirtyY0 = y0, dirtyX1 = x1, dirtyY1 = y1;
    return;
  }
  dirtyX0 = std::min(dirtyX0, x0);
  dirtyY0 = std::min(dirtyY0, y0);
  dirtyX1 = std::max(dirtyX1, x1);
  dirtyY1 = std::max(dirtyY1, y1);
}

void AUHostLink::ParameterChanged(int paramIdx) {
  Notify(kPvPropertyParameterChanged, kPvScopeGlobal, PvElement(paramIdx));
}

// True when at least one registration listens to kPvPropertyLatency.
bool AUHostLink::HasLatencyListener() const {
  return mListeners.Any(mPlug.RenderingOnThisThread(),
                        [](const PropertyListener& l) { return l.property == kPvPropertyLatency; });
}

void AUHostLink::LatencyChanged() { Notify(kPvPropertyLatency, kPvScopeGlobal, 0); }

void AUHostLink::PresetChanged() { Notify(kPvPropertyPresentPreset, kPvScopeGlobal, 0); }

void AUHostLink::BeginParamGesture(int paramIdx) {
  Notify(kPvPropertyBeginParameterGesture, kPvScopeGlobal, PvElement(paramIdx));
}

void AUHostLink::EndParamGesture(int paramIdx) {
  Notify(kPvPropertyEndParameterGesture, kPvScopeGlobal, PvElement(paramIdx));
}

void AUHostLink::Notify(PvPropertyId property, PvScope scope, PvElement element) {
  mListeners.ForEach(mPlug.RenderingOnThisThread(), [&](const PropertyListener& l) {
    // Only listeners of the matching property are called, each with the host's instance handle.
    if (l.property == property) l.proc(l.userData, mInstance, property, scope, element);
  });
}

PvStatus AUHostLink::AddListener(PvPropertyId property, PvPropertyListenerProc proc, void* userData) {
  if (!proc) return kPvErrParam;
  // kPvErrParam also when the table refuses the entry.
  return mListeners.Add({property, proc, userData}) ? kPvNoErr : kPvErrParam;
}

// With matchUser false any userData matches. Removing a registration that is absent still returns
// kPvNoErr.
PvStatus AUHostLink::RemoveListener(PvPropertyId property, PvPropertyListenerProc proc, bool matchUser,
                                    void* userData) {
  mListeners.Remove(mPlug.RenderingOnThisThread(), [&](const PropertyListener& l) {
    return l.property == property && l.proc == proc && (!matchUser || l.userData == userData);
  });
  return kPvNoErr;
}

PvStatus AUHostLink::AddRenderNotify(PvRenderNotifyProc proc, void* userData) {
  if (!proc) return kPvErrParam;
  return mRenderNotifies.Add({proc, userData}) ? kPvNoErr : kPvErrParam;
}

PvStatus AUHostLink::RemoveRenderNotify(PvRenderNotifyProc proc, void* userData) {
  mRenderNotifies.Remove(mPlug.RenderingOnThisThread(),
                         [&](const RenderNotify& n) { return n.proc == proc && n.userData == userData; });
  return kPvNoErr;
}

void AUHostLink::CallRenderNotifies(uint32_t flags, const PvTimeStamp* ts, uint32_t frames, PvBufferList* data) {
  // Each notification gets its own copy of the flags, so one cannot change what the next sees, and
  // bus is always 0.
  mRenderNotifies.ForEach(true, [&](const RenderNotify& n) {
    uint32_t f = flags;
    n.proc(n.userData, &f, ts, 0, frames, data);
  });
}

// The host's side of one opened plug-in: the host's component instance, the property
// listeners and render notifications it registered, and what the editor keeps for its
// host (the callbacks the host gave, the pointer state, the region redrawn since the host
// last read the surface).
//
// Listeners and render notifications live in fixed tables (16 each, registration_table.h)
// so that calling them takes no lock and never allocates: render notifications are called
// by the render, and the latency may be handed over from the audio thread, while the host
// adds and removes them. Everything of the editor is main-thread only.
#pragma once

#include <cstdint>

#include "platform/component/component_abi.h"
#include "platform/component/registration_table.h"
#include "platform/plug/iplug_au.h"

// The editor's part of the host link.
struct AUEditorLink {
  PvEditorHostCallbacks callbacks{};
  uint32_t cursorFlags = 0;
  // Device pixels redrawn since the host last read the surface (x0 == x1: none).
  int dirtyX0 = 0, dirtyY0 = 0, dirtyX1 = 0, dirtyY1 = 0;

  void AddDirty(int x0, int y0, int x1, int y1);
  void ClearDirty() { dirtyX0 = dirtyY0 = dirtyX1 = dirtyY1 = 0; }
};

class AUHostLink final : public IPlugHostLink {
 public:
  static constexpr int kMaxListeners = 16;

  AUHostLink(const IPlugAU& plug, PvComponentInstance instance) : mPlug(plug), mInstance(instance) {}

  void ParameterChanged(int paramIdx) override;
  bool HasLatencyListener() const override;
  void LatencyChanged() override;
  void PresetChanged() override;
  void BeginParamGesture(int paramIdx) override;
  void EndParamGesture(int paramIdx) override;

  // Tells the listeners of `property`.
  void Notify(PvPropertyId property, PvScope scope, PvElement element);

  PvStatus AddListener(PvPropertyId property, PvPropertyListenerProc proc, void* userData);
  PvStatus RemoveListener(PvPropertyId property, PvPropertyListenerProc proc, bool matchUser, void* userData);
  PvStatus AddRenderNotify(PvRenderNotifyProc proc, void* userData);
  PvStatus RemoveRenderNotify(PvRenderNotifyProc proc, void* userData);
  // From the render only.
  void CallRenderNotifies(uint32_t flags, const PvTimeStamp* ts, uint32_t frames, PvBufferList* data);

  AUEditorLink& Editor() { return mEditor; }

 private:
  struct PropertyListener {
    PvPropertyId property = 0;
    PvPropertyListenerProc proc = nullptr;
    void* userData = nullptr;
  };
  struct RenderNotify {
    PvRenderNotifyProc proc = nullptr;
    void* userData = nullptr;
  };

  const IPlugAU& mPlug;
  PvComponentInstance mInstance;
  // Mutable: reading a registration takes a count on its slot.
  mutable RegistrationTable<PropertyListener, kMaxListeners> mListeners;
  RegistrationTable<RenderNotify, kMaxListeners> mRenderNotifies;
  AUEditorLink mEditor;
};

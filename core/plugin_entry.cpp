// The component entry: what a host finds in the plug-in library. Only PlendorV4_Entry
// and PlendorV4_Factory are exported.
#include <cstddef>
#include <cstdlib>
#include <new>

#include "core/plendor_v4.h"
#include "platform/component/au_component.h"
#include "platform/component/component_abi.h"
#include "platform/graphics/system_libraries.h"

namespace {

using ConstructHook = PvStatus (*)(void* storage, PvComponentInstance instance);
using DestructHook = void (*)(void* storage);

// The block the factory hands to the host: the interface record and its hooks, then
// the plug-in object.
struct PluginBlock {
  PvPlugInInterface iface;
  ConstructHook construct;
  DestructHook destruct;
  void* reserved[2];
  alignas(PlendorV4) unsigned char storage[sizeof(PlendorV4)];
};
static_assert(offsetof(PluginBlock, storage) == kAUBlockHeaderSize,
              "the plug-in object follows a header of eight pointers");

PlendorV4* CreatePluginInstance(void* storage) {
  InstanceInfo info;
  info.viewFactoryClassName = "PlendorV4_View";
  if (storage) return new (storage) PlendorV4(info);
  return new PlendorV4(info);
}

PvStatus ComponentConstruct(void* storage, PvComponentInstance instance) {
  (void)instance;
  try {
    CreatePluginInstance(storage);
  } catch (const std::bad_alloc&) {
    return kPvErrMemFull;
  } catch (...) {
    return kPvErrFailedInitialization;
  }
  return kPvNoErr;
}

void ComponentDestruct(void* storage) { static_cast<PlendorV4*>(storage)->~PlendorV4(); }

PvStatus ComponentOpen(void* self, PvComponentInstance instance) {
  auto* block = static_cast<PluginBlock*>(self);
  const PvStatus status = block->construct(block->storage, instance);
  if (status != kPvNoErr) return status;
  auto* plug = reinterpret_cast<PlendorV4*>(block->storage);
  // The component layer reaches the framework base at the start of the storage.
  if (static_cast<IPlugAU*>(plug) != AUPlugFromSelf(self)) {
    block->destruct(block->storage);
    return kPvErrFailedInitialization;
  }
  try {
    AUAttach(plug, instance);
  } catch (...) {
    // Nothing throws across the host's call: the plug-in is undone and the host told.
    block->destruct(block->storage);
    return kPvErrMemFull;
  }
  plug->PruneUninitializedPresets();
  return kPvNoErr;
}

PvStatus ComponentClose(void* self) {
  auto* block = static_cast<PluginBlock*>(self);
  auto* plug = reinterpret_cast<PlendorV4*>(block->storage);
  AUDetach(plug);
  block->destruct(block->storage);
  std::free(block);
  return kPvNoErr;
}

PvMethod ComponentLookup(int16_t selector) {
  switch (selector) {
    case kPvSelectInitialize:
    case kPvSelectUninitialize:
    case kPvSelectGetPropertyInfo:
    case kPvSelectGetProperty:
    case kPvSelectSetProperty:
    case kPvSelectGetParameter:
    case kPvSelectSetParameter:
    case kPvSelectReset:
    case kPvSelectAddPropertyListener:
    case kPvSelectRemovePropertyListener:
    case kPvSelectRender:
    case kPvSelectAddRenderNotify:
    case kPvSelectRemoveRenderNotify:
    case kPvSelectScheduleParameters:
    case kPvSelectRemovePropertyListenerWithUserData:
      return AUMethodLookup(selector);
    default:
      return nullptr;
  }
}

// A scanner loads and unloads the library without calling it: the drawing libraries are
// kept from the load on, or each load would leave their setup behind.
__attribute__((constructor)) void OnLibraryLoad() { KeepGraphicsLibrariesLoaded(); }

}  // namespace

extern "C" __attribute__((visibility("default"))) PvStatus PlendorV4_Entry(
    PvComponentParameters* params, void* self) {
  return AUDispatch(params, self);
}

extern "C" __attribute__((visibility("default"))) void* PlendorV4_Factory(
    const PvComponentDescription* description) {
  (void)description;
  static_assert(sizeof(PluginBlock) % alignof(PluginBlock) == 0, "aligned_alloc needs whole units");
  auto* block = static_cast<PluginBlock*>(std::aligned_alloc(alignof(PluginBlock), sizeof(PluginBlock)));
  if (!block) return nullptr;
  block->iface.Open = &ComponentOpen;
  block->iface.Close = &ComponentClose;
  block->iface.Lookup = &ComponentLookup;
  block->iface.reserved = nullptr;
  block->construct = &ComponentConstruct;
  block->destruct = &ComponentDestruct;
  block->reserved[0] = nullptr;
  block->reserved[1] = nullptr;
  return block;
}

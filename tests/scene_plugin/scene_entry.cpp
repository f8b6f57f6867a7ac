// ScenePlug's component entry: the same shape of block and the same exported names as
// PlendorV4's, so that hosts load it as they load PlendorV4.
#include <cstddef>
#include <cstdlib>
#include <new>

#include "platform/component/au_component.h"
#include "tests/scene_plugin/scene_plug.h"

namespace {

// This is the block the factory hands to the host. The interface comes first, then the hook slots,
// then raw storage in which Open builds the ScenePlug.
struct SceneBlock {
  PvPlugInInterface iface;
  void* hooks[4];
  alignas(ScenePlug) unsigned char storage[sizeof(ScenePlug)];
};
// The plug-in's storage must start exactly at the header size that the component layer uses for
// its blocks.
static_assert(offsetof(SceneBlock, storage) == kAUBlockHeaderSize, "the plug-in follows the header");

PvStatus Open(void* self, PvComponentInstance instance) {
  auto* block = static_cast<SceneBlock*>(self);
  InstanceInfo info;
  info.viewFactoryClassName = "ScenePlug_View";
  // The plug-in is built in place inside the block the factory allocated. Close therefore destroys
  // it by hand and frees the whole block, rather than deleting it.
  auto* plug = new (block->storage) ScenePlug(info);
  AUAttach(plug, instance);
  return kPvNoErr;
}

PvStatus Close(void* self) {
  auto* block = static_cast<SceneBlock*>(self);
  auto* plug = reinterpret_cast<ScenePlug*>(block->storage);
  AUDetach(plug);
  // The plug-in is detached first so the component layer stops reaching it. It must be destroyed
  // before the block is freed, because its storage is part of that block.
  plug->~ScenePlug();
  std::free(block);
  return kPvNoErr;
}

}  // namespace

extern "C" __attribute__((visibility("default"))) PvStatus PlendorV4_Entry(PvComponentParameters* params,
                                                                            void* self) {
  return AUDispatch(params, self);
}

extern "C" __attribute__((visibility("default"))) void* PlendorV4_Factory(const PvComponentDescription*) {
  // The block is aligned for its strictest member, the ScenePlug storage. If allocation fails,
  // null goes back to the host.
  auto* block = static_cast<SceneBlock*>(std::aligned_alloc(alignof(SceneBlock), sizeof(SceneBlock)));
  if (!block) return nullptr;
  // Only the interface is filled in here; the plug-in itself is built later, in Open.
  block->iface = PvPlugInInterface{&Open, &Close, &AUMethodLookup, nullptr};
  return block;
}

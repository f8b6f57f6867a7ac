// The block loop of a host that renders a file: the audio goes through the component's
// render selector block by block while the host's main-thread timer fires once per 1/60 s
// of rendered audio. Shared by `render` and by `editor --render`.
//
// Ticks fall after every ceil(rate / 60 / block) blocks in every mode.
// kFree (render's default): a render thread renders as fast as it can and publishes its
// progress; the calling thread fires the timer as another tick's worth is rendered (ticks
// it is too busy to fire in time fold into one, as a host's timer does), never making the
// render thread wait. kPaced (the editor's default): the same two threads, but the render
// thread waits at each tick's position for the tick's idle call and renders the next
// tick's audio during the redraw, so that the editor sees every tick as it would while
// the audio plays. kDeterministic: everything on the calling thread, so
// that runs repeat exactly.
#pragma once

#include <cstddef>
#include <functional>
#include <vector>

#include "hosts/common/plugin_instance.h"
#include "hosts/plendor_host/parameter_text.h"
#include "hosts/plendor_host/render_stream.h"

// The host's main-thread timer: sets the swept parameters for the rendered position, lets
// the plug-in run its idle tick, runs `afterIdle` (given to Fire), then runs `afterTick`
// (the editor's redraw, for instance).
class IdleTimer {
 public:
  IdleTimer(PluginInstance& plugin, const std::vector<Automation>& automations, size_t total,
            std::function<void()> afterTick = nullptr);
  void Fire(size_t rendered, const std::function<void()>& afterIdle = nullptr);
  int Ticks() const { return mTicks; }

 private:
  PluginInstance& mPlugin;
  const std::vector<Automation>& mAutomations;
  size_t mTotal;
  std::function<void()> mAfterTick;
  int mTicks = 0;
};

// Renders the stream's frames, all `stream.Total()` of them, and returns the thread CPU
// seconds spent inside the render calls. Throws std::runtime_error when the plug-in refuses a
// block, or when the stream cannot read or write its file (on the caller's thread, once the
// render thread has stopped).
enum class RenderMode { kFree, kPaced, kDeterministic };

double RenderWithTicks(PluginInstance& plugin, RenderStream& stream, unsigned block, RenderMode mode,
                       IdleTimer& timer);

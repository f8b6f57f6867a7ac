#include "hosts/plendor_host/render_command.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <stdexcept>

#include "hosts/common/audio_file.h"
#include "hosts/plendor_host/parameter_text.h"
#include "hosts/common/plugin_instance.h"
#include "hosts/plendor_host/render_loop.h"

namespace {

// May run on the audio thread (the plug-in hands some hosts the latency from there).
void CountLatencyChange(void* userData, PvComponentInstance, PvPropertyId, PvScope, PvElement) {
  static_cast<std::atomic<int>*>(userData)->fetch_add(1, std::memory_order_relaxed);
}

}  // namespace

AudioData ReadAudioToRender(const std::string& path) {
  AudioData audio = ReadAudioFile(path);
  if (audio.Frames() == 0)
    throw std::runtime_error("audio file '" + path + "' holds no audio frames: there is nothing to render");
  const std::string header = HeaderSizeText(path, audio);
  if (!header.empty()) std::fprintf(stderr, "plendor-host: warning: %s; the frames read are rendered\n", header.c_str());
  return audio;
}

void RunRender(const RenderOptions& o) {
  AudioData input = ReadAudioToRender(o.input);
  FloatWavOutput output(o.output);
  const size_t frames = input.Frames();
  const int channels = int(input.channels.size());

  std::atomic<int> latencyChanges{0};  // outlives the plug-in, which may call the listener
  PluginInstance plugin(o.plugin);
  plugin.AddPropertyListener(kPvPropertyLatency, &CountLatencyChange, &latencyChanges);
  SetUpPlugin(plugin, o, input.rate, channels);
  std::vector<Automation> automations;
  for (const auto& s : o.automations) automations.push_back(ParseAutomation(plugin, s));
  for (const auto& a : automations) {
    plugin.SetParameter(a.index, a.from);
    TellNotes(a.notes);
  }
  plugin.RunIdle();
  const int latency = plugin.Latency();
  const int changesBefore = latencyChanges.load(std::memory_order_relaxed);
  std::printf("latency\t%d\n", latency);
  std::fflush(stdout);

  // With compensation the input runs on by the latency in silence, so that the last input
  // sample still comes out; the front that only holds the delay is dropped below.
  const size_t total = frames + (o.latencyCompensate ? size_t(std::max(latency, 0)) : 0);
  for (auto& c : input.channels) c.resize(total, 0.0f);
  AudioData rendered;
  rendered.rate = input.rate;
  rendered.channels.assign(input.channels.size(), std::vector<float>(total, 0.0f));

  IdleTimer timer(plugin, automations, total);
  const double cpu = RenderWithTicks(plugin, input, rendered, o.block,
                                     o.deterministic ? RenderMode::kDeterministic : RenderMode::kFree, timer);

  if (o.latencyCompensate && latencyChanges.load(std::memory_order_relaxed) != changesBefore) {
    const int now = plugin.Latency();
    if (now != latency)
      std::fprintf(stderr, "plendor-host: the latency changed during the render (%d to %d samples); "
                   "the output is compensated by %d\n", latency, now, latency);
  }
  plugin.RemovePropertyListener(kPvPropertyLatency, &CountLatencyChange, &latencyChanges);
  if (!o.stateOut.empty()) SaveStateFile(plugin, o.stateOut);
  plugin.Uninitialize();

  output.Commit(rendered, total - frames, frames);
  if (o.stats) {
    const double seconds = double(total) / input.rate;
    std::printf("render cpu seconds\t%.6f\nreal-time factor\t%.1f\nidle ticks while rendering\t%d\n", cpu,
                cpu > 0 ? seconds / cpu : 0.0, timer.Ticks());
  }
}

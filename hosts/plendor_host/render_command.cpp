#include "hosts/plendor_host/render_command.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <memory>
#include <stdexcept>

#include "hosts/common/audio_file.h"
#include "hosts/common/float_wav_output.h"
#include "hosts/plendor_host/parameter_text.h"
#include "hosts/common/plugin_instance.h"
#include "hosts/plendor_host/render_loop.h"
#include "platform/files/link_chain.h"

namespace {

// May run on the audio thread (the plug-in hands some hosts the latency from there).
void CountLatencyChange(void* userData, PvComponentInstance, PvPropertyId, PvScope, PvElement) {
  static_cast<std::atomic<int>*>(userData)->fetch_add(1, std::memory_order_relaxed);
}

}  // namespace

AudioFileSource OpenAudioToRender(const std::string& path) {
  AudioFileSource audio(path);
  if (audio.Frames() == 0)
    throw std::runtime_error("audio file '" + path + "' holds no audio frames: there is nothing to render");
  const std::string header = HeaderSizeText(audio);
  if (!header.empty()) std::fprintf(stderr, "plendor-host: warning: %s; the frames read are rendered\n", header.c_str());
  return audio;
}

void RunRender(const RenderOptions& o) {
  // The outputs are checked before any work. The output is a WAV file as the input may be,
  // and the state file is named freely: neither kind tells them apart.
  if (SameFile(o.output, o.input))
    throw std::runtime_error("cannot write '" + o.output + "': it is the input file" +
                             (o.output == o.input ? "" : " '" + o.input + "'") +
                             ", which render never writes over; name another output");
  if (!o.stateOut.empty() && SameFile(o.stateOut, o.output))
    throw std::runtime_error("cannot write state file '" + o.stateOut + "': it is the output file '" + o.output +
                             "' as well; name another file");
  FloatWavOutput output(o.output);
  AudioFileSource input = OpenAudioToRender(o.input);
  const size_t frames = input.Frames();
  const int channels = input.Channels();

  std::atomic<int> latencyChanges{0};  // outlives the plug-in, which may call the listener
  PluginInstance plugin(o.plugin);
  plugin.AddPropertyListener(kPvPropertyLatency, &CountLatencyChange, &latencyChanges);
  SetUpPlugin(plugin, o, input.Rate(), channels);
  std::unique_ptr<PendingFile> stateOut;
  if (!o.stateOut.empty()) stateOut = std::make_unique<PendingFile>(o.stateOut, StateFileKind(plugin), "state file");
  std::vector<Automation> automations;
  for (const auto& s : o.automations) automations.push_back(ParseAutomation(plugin, s));
  for (const auto& a : automations) {
    plugin.SetParameter(a.index, a.from);
    TellNotes(a.notes);
  }
  plugin.RunIdle();
  const int latency = plugin.Latency();
  const int changesBefore = latencyChanges.load(std::memory_order_relaxed);

  // With compensation the input runs on by the latency in silence, so that the last input
  // sample still comes out, and the front that only holds the delay is dropped.
  const size_t total = frames + (o.latencyCompensate ? size_t(std::max(latency, 0)) : 0);
  output.Begin(input.Rate(), channels);
  RenderStream stream(input, total, &output, total - frames);
  IdleTimer timer(plugin, automations, total);
  const double cpu =
      RenderWithTicks(plugin, stream, o.block, o.deterministic ? RenderMode::kDeterministic : RenderMode::kFree, timer);
  stream.Flush();

  if (o.latencyCompensate && latencyChanges.load(std::memory_order_relaxed) != changesBefore) {
    const int now = plugin.Latency();
    if (now != latency)
      std::fprintf(stderr, "plendor-host: the latency changed during the render (%d to %d samples); "
                   "the output is compensated by %d\n", latency, now, latency);
  }
  plugin.RemovePropertyListener(kPvPropertyLatency, &CountLatencyChange, &latencyChanges);
  if (stateOut) SaveStateFile(plugin, *stateOut);
  plugin.Uninitialize();

  output.Commit();
  // Said once the output is in place, so that nothing reads as success before a failure.
  std::printf("latency\t%d\n", latency);
  if (o.stats) {
    const double seconds = double(total) / input.Rate();
    std::printf("render cpu seconds\t%.6f\nreal-time factor\t%.1f\nidle ticks while rendering\t%d\n", cpu,
                cpu > 0 ? seconds / cpu : 0.0, timer.Ticks());
  }
}

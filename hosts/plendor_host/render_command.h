// plendor-host render: one audio file through the plug-in into a 32-bit float WAV, driven
// as a host drives it. Parameters are set from the main thread through the component's
// set-parameter selector, the latency is learnt through a listener and the idle tick, and
// the audio goes through the render selector on a render thread while the main thread
// runs the idle tick once per 1/60 s of rendered audio (following the render thread's
// progress; the render thread never waits for it).
#pragma once

#include <string>
#include <vector>

#include "hosts/common/audio_file.h"
#include "hosts/plendor_host/plugin_setup.h"

struct RenderOptions : PluginSetup {
  std::string input;
  std::string output;
  std::vector<std::string> automations;  // "NAME=FROM:TO", swept over the render
  bool stats = false;                    // print the CPU time inside the render calls
  bool latencyCompensate = false;        // drop the latency from the front, keep the length
  bool deterministic = false;            // no render thread: idle ticks between blocks
  std::string stateOut;                  // the state saved after the render
};

// The input is read and the output written in blocks as the render goes, so that the memory
// it takes does not grow with the file; the output appears whole once the render is done.
// Then prints "latency\t<samples>" (and with stats the render CPU time and the real-time
// factor) on stdout. Throws std::runtime_error naming the file or parameter at fault (also
// when the input cannot be read to its end); no output file exists then. The output
// replaces only a WAV file that is not the input, the state only a state of the plug-in.
void RunRender(const RenderOptions& options);

// The audio file a command renders, open to read in blocks: refused when it holds no
// frames, with a warning on stderr when its header's size was wrong (HeaderSizeText).
AudioFileSource OpenAudioToRender(const std::string& path);

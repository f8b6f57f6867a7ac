/*
 * Builds the multi-line About text from the plug-in's configuration, build constants and current
 * host state, and shows it in a message box with one OK button. ShowAbout does nothing when it has
 * no owner or the owner has no UI. Otherwise MakeAboutText reads every value from the plug-in at
 * the time of the call.
 */
#include "state/about_text.h"

#include <algorithm>
#include <charconv>
#include <cstdio>

#include "core/plugin_config.h"
#include "platform/graphics/igraphics.h"
#include "platform/plug/build_info.h"
#include "platform/plug/iplug_au.h"
#include "state/host_display_names.h"
#include "state/plug_paths.h"

namespace {

constexpr const char* kAboutBoxTitle = "About";

// printf's "%.<decimals>f" in the C locale (the host may have set another).
std::string Fixed(double value, int decimals) {
  char text[64];
  // to_chars writes no terminator, so the string is built from text up to r.ptr. The 64 chars hold
  // a value such as 44100.00 with room to spare.
  const auto r = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, decimals);
  return std::string(text, r.ptr);
}

// "Format: AU x64 (INTEL, CAIRO, IMAGE)": interface, architecture, the build's flags, then
// the drawing layer's library and back-end.
std::string FormatLine(const char* api) {
  std::string line = "Format: ";
  line += api;
  line += " ";
  line += kBuildArchName;
  line += " (";
  bool first = true;
  for (const char* flag : kBuildFlags) {
    if (!first) line += ", ";
    line += flag;
    first = false;
  }
  return line + ", " + kGraphicsLibraryName + ", " + kGraphicsBackendName + ")";
}

}  // namespace

std::string MakeAboutText(const IPlugAU& plug) {
  const IPlugConfig& config = plug.Config();
  // The widest channel layout the plug-in offers.
  int maxIn = 0, maxOut = 0;
  // Maxima are taken per side, so pairs (1,2) and (2,1) print as 2-2 even though no single pair
  // offers that.
  for (const auto& pair : plug.SupportedChannelPairs()) {
    maxIn = std::max(maxIn, pair.first);
    maxOut = std::max(maxOut, pair.second);
  }
  char channels[64];
  std::snprintf(channels, sizeof channels, "%d-%d (%d-%d)", plug.NInChansConnected(),
                plug.NOutChansConnected(), maxIn, maxOut);
  const int latency = plug.GetLatency();

  std::string t;
  t += std::string("Manufacturer: ") + config.mfrName + "\n";
  t += std::string("Plugin name: ") + config.pluginName + "\n";
  t += std::string("Version: ") + kPluginVersionText + "\n";
  // These compile-time macros give the time this file was compiled.
  t += "Build date: " __DATE__ "\n";
  t += "Build time: " __TIME__ "\n";
  t += "\n";
  t += FormatLine(plug.GetAPIStr()) + "\n";
  t += std::string("Host: ") + HostDisplayName(plug.GetHost()) + "\n";
  t += std::string("Channels: ") + channels + "\n";
  // Latency in samples becomes milliseconds: for example, 441 smp at 44100 Hz gives 10.0 ms.
  t += "Plugin delay: " + std::to_string(latency) + " smp (" +
       Fixed(latency * 1000.0 / plug.GetSampleRate(), 1) + " ms)\n";
  t += "Sample Rate: " + Fixed(plug.GetSampleRate(), 2) + " Hz\n";
  t += "Block Size: " + std::to_string(plug.GetBlockSize()) + " smp\n";
  t += "\n\n";
  t += "Trademarks:\n";
  t += "VST/VST3: Steinberg Media Technologies GmbH\n";
  t += "AAX: Avid Technology Inc.\n";
  t += "AU: Apple Inc.\n";
  return t;
}

void IMPlugPaths::ShowAbout() const {
  if (!mPathsOwner) return;
  IGraphics* ui = mPathsOwner->GetUI();
  if (!ui) return;
  const std::string text = MakeAboutText(*mPathsOwner);
  ui->ShowMessageBox(text.c_str(), kAboutBoxTitle, kMB_OK);
}

// The configuration record a plug-in hands to the framework, and the instance
// information the component layer passes to the plug-in's constructor.
#pragma once

#include <cstdint>

struct IPlugConfig {
  int nParams = 0;
  int nPresets = 0;
  const char* channelIOStr = "";  // space-separated "in-out" pairs, e.g. "1-1 2-2"
  const char* pluginName = "";
  const char* productName = "";
  const char* mfrName = "";
  int vendorVersion = 0;          // major * 65536 + minor * 256 + patch
  uint32_t uniqueID = 0;          // four characters
  uint32_t mfrID = 0;             // four characters
  int latency = 0;
  bool plugDoesMidiIn = false;
  bool plugDoesMidiOut = false;
  bool plugDoesMPE = false;
  bool plugDoesChunks = false;
  int plugType = 0;               // 0: effect
  bool plugHasUI = false;
  int plugWidth = 0, plugHeight = 0;
  int plugMinWidth = 0, plugMaxWidth = 0;
  int plugMinHeight = 0, plugMaxHeight = 0;
  bool plugHostResize = false;
  const char* bundleID = "";
  // The sample rates the processor runs, in Hz (0: no limit).
  double minSampleRate = 0.0, maxSampleRate = 0.0;
};

// What the component layer knows when it creates a plug-in instance.
struct InstanceInfo {
  const char* viewFactoryClassName = "";
};

constexpr uint32_t FourCC(const char (&s)[5]) {
  return (uint32_t(uint8_t(s[0])) << 24) | (uint32_t(uint8_t(s[1])) << 16) |
         (uint32_t(uint8_t(s[2])) << 8) | uint32_t(uint8_t(s[3]));
}

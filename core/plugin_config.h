// The configuration record the plug-in hands to the framework.
#pragma once

#include "core/editor_size.h"
#include "platform/plug/plug_config.h"

constexpr const char* kPluginVersionText = "4.4.16";
// The host sample rates the plug-in runs (Hz). The engine's memory grows with the rate:
// at the top, with 4x oversampling, it runs at 3.072 MHz.
constexpr double kMinSampleRate = 8000.0;
constexpr double kMaxSampleRate = 768000.0;

IPlugConfig MakePluginConfig();

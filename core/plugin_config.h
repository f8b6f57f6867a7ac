// The configuration record the plug-in hands to the framework.
#pragma once

#include "core/editor_size.h"
#include "platform/plug/plug_config.h"

constexpr const char* kPluginVersionText = "4.4.16";

IPlugConfig MakePluginConfig();

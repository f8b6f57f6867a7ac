// The configuration record the plug-in hands to the framework.
#pragma once

#include "platform/plug/plug_config.h"

constexpr const char* kPluginVersionText = "4.4.16";
constexpr int kEditorBaseWidth = 872;
constexpr int kEditorBaseHeight = 632;

IPlugConfig MakePluginConfig();

/*
 * Fills the framework's configuration record: mono and stereo in and out, one preset, chunk state,
 * no MIDI, an editor sized between the editor-size constants, and the sample-rate limits from the
 * header.
 */
#include "core/plugin_config.h"

#include "core/param_ids.h"

IPlugConfig MakePluginConfig() {
  IPlugConfig c;
  c.nParams = kNumParams;
  c.nPresets = 1;
  c.channelIOStr = "1-1 2-2";
  c.pluginName = "PlendorV4";
  c.productName = "PlendorV4";
  c.mfrName = "Quorvane";
  // Packs the version as major, minor and patch bytes: 4, 4 and 16 give 0x040410, the same as
  // kPluginVersionText.
  c.vendorVersion = 4 * 65536 + 4 * 256 + 16;
  c.uniqueID = FourCC("QV52");
  c.mfrID = FourCC("QVRN");
  c.latency = 0;
  c.plugDoesMidiIn = false;
  c.plugDoesMidiOut = false;
  c.plugDoesMPE = false;
  c.plugDoesChunks = true;
  c.plugType = 0;
  c.plugHasUI = true;
  c.plugWidth = kEditorBaseWidth;
  c.plugHeight = kEditorBaseHeight;
  c.plugMinWidth = kEditorBaseWidth;
  c.plugMaxWidth = kEditorMaxWidth;
  c.plugMinHeight = kEditorBaseHeight;
  c.plugMaxHeight = kEditorMaxHeight;
  c.plugHostResize = false;
  c.bundleID = "com.Quorvane.audiounit.PlendorV4";
  c.minSampleRate = kMinSampleRate;
  c.maxSampleRate = kMaxSampleRate;
  return c;
}

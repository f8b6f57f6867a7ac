// Preset records and the library the preset browser offers: the factory presets ("Init"
// first), the presets found in the user's folder by the last rescan, and the Init record.
//
// A record holds a saved-state container without the curve block, so that copying it into
// the framework's preset slot and recalling the slot applies it. Main thread only.
#pragma once

#include <cstddef>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "platform/plug/byte_chunk.h"
#include "state/named_preset_params.h"
#include "state/preset_folder_memory.h"

class IPlugAU;

constexpr size_t kPresetNameSize = 256;  // 255 bytes and the terminating zero

struct PresetRecord {
  bool initialized = false;
  char name[kPresetNameSize] = {};
  int tag = -1;  // -1 for every record this system makes; the browser groups by it
  IByteChunk chunk;
};

// One (parameter index, plain value) pair of a preset maker; integer, boolean and
// enumeration parameters take whole values.
struct PresetParamValue {
  int index;
  double value;
};

struct PresetLibrary {
  std::vector<std::unique_ptr<PresetRecord>> mFactory;  // "Init" and the named factory presets
  std::vector<std::unique_ptr<PresetRecord>> mFolder;   // the last rescan's finds, in listing order
  PresetRecord mInit;                                   // "Reset to default"
  // Set by the browser around the recall of a factory or folder record, so that the state
  // reader applies only the parameters of mNamedParams.
  bool mRestoreNamedOnly = false;
  const NamedPresetParam* mNamedParams = kNamedPresetParams;
  // The files behind mFolder, so that a rescan reads only what changed.
  PresetFolderMemory mFolderMemory;

  // Scans the list in order up to the first record not marked initialised; returns it, or
  // null when the list holds none.
  static PresetRecord* FindUninitializedRecord(const std::vector<std::unique_ptr<PresetRecord>>& list);

  // Developer dump: the current values of the table's parameters as the source of one
  // factory-preset call, written to "preset.txt" in `folder`, replacing an earlier dump (but
  // never a file of a kind told apart, platform/files/kind_keeping_save.h). A place that
  // cannot be written (or an empty folder name) is skipped silently.
  static void WritePresetSource(const IPlugAU& plugin, const NamedPresetParam* table, const std::string& folder);
  // Prints the dump into `file` and closes it; nothing when `file` is null.
  static void PrintPresetSource(FILE* file, const IPlugAU& plugin, const NamedPresetParam* table);
};

// Copies `text` into `out` (kPresetNameSize bytes), cut to at most `maxBytes` (< kPresetNameSize)
// at the last whole UTF-8 character, always terminated.
void CopyPresetName(char (&out)[kPresetNameSize], const char* text, size_t maxBytes = kPresetNameSize - 1);
// The longest prefix of `text` of at most `maxBytes` bytes that does not split a UTF-8 character.
std::string CutUtf8(const std::string& text, size_t maxBytes);

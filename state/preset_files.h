// IXMLPreset: preset files (".qvp", a PresetXMLTree document) and the default preset
// "AU/default.qvp" in the preset folder.
//
// Reading checks the whole file before anything changes: a file that cannot be opened, is
// larger than any real preset, does not parse, names another maker, or a product other than
// this one or one of the compatible names, changes no parameter; a file of another kind (a
// recording, a state) is said to be that. Saving follows the rule of kind_keeping_save.h: a
// file of another kind is never replaced, and a failed save leaves the old file as it was.
// Main thread.
#pragma once

#include <string>
#include <vector>

#include "state/named_preset_params.h"

class IPlugAU;

class IXMLPreset {
 public:
  enum LoadMode { kLoadNormal, kLoadStartup, kLoadProbe };

  // Reads a preset file; `name` receives its preset name. Unless probing, sets every named
  // parameter to its default, then the file's values, and then by mode: start-up stores the
  // state into preset slot 0; normal stores it, recalls the slot (which replays every
  // parameter), stores it once more and tells the host the preset changed.
  // On false, `why` (when given) says why in plain words ("not a preset file").
  bool LoadPresetFile(IPlugAU& plugin, const std::string& path, std::string& name, LoadMode mode,
                      std::string* why = nullptr) const;
  // Writes every parameter's live value under the given preset name. False, the old file
  // untouched and `why` set, when anything fails.
  bool SavePresetFile(IPlugAU& plugin, const std::string& path, const std::string& presetName,
                      std::string* why = nullptr) const;
  // Reads a preset file into `values` (one per parameter, prefilled by the caller; the named
  // parameters are set to their defaults first) without touching the parameters. Values are
  // stored as read; with `namedOnly`, only those of named parameters.
  bool ReadPresetFileValues(const IPlugAU& plugin, const std::string& path, std::vector<double>& values,
                            std::string& name, bool namedOnly) const;

  // <folder>/default.qvp, loaded in start-up mode; a missing or unreadable file changes nothing.
  void LoadDefaultPreset(IPlugAU& plugin, const std::string& presetFolder) const;
  // Saves the live values to <folder>/default.qvp under the name "Init".
  bool SaveDefaultPreset(IPlugAU& plugin, const std::string& presetFolder, std::string* why = nullptr) const;
  static std::string DefaultPresetPath(const std::string& presetFolder);

  // The named-parameter table and the compatible product names (constructor).
  const NamedPresetParam* mNamedParams = nullptr;
  const char* const* mCompatibleNames = nullptr;
};

// The framework's current-slot operations the preset code needs: the state written into
// preset slot 0 under a name (name cut at 255 bytes), and the slot recalled.
void StoreCurrentPreset(IPlugAU& plugin, const std::string& name);
bool RecallCurrentPreset(IPlugAU& plugin);

// Reads a whole file of at most `maxBytes` into `text` (the rule of outside_file.h); false
// when it cannot be opened, is not a regular file, is larger, or a read fails; `why` then
// says which.
bool ReadSmallFile(const std::string& path, size_t maxBytes, std::string& text, std::string* why = nullptr);

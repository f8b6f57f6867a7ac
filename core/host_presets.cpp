// Presets as the preset browser applies them, and as a host asks for them through the
// component (which sees only the one preset slot).
#include <string>

#include "core/plendor_v4.h"
#include "core/ui_command.h"

void PlendorV4::RecallPresetAsBrowser(const PresetRecord& record, bool namedOnly) {
  PresetLibrary& library = Presets();
  library.mRestoreNamedOnly = namedOnly;
  CopyPresetToSlot(record, 0);
  RestorePreset(0);
  NotifyHostPresetChanged();
  library.mRestoreNamedOnly = false;
  HandleParamChange(kCmdClearUndo, kFromEditor, 0);
}

void PlendorV4::ResetToDefault() { RecallPresetAsBrowser(Presets().mInit, false); }

bool PlendorV4::RecallFactoryPresetByName(const char* name) {
  if (!name) return false;
  for (const auto& record : Presets().mFactory) {
    if (record && record->initialized && std::string(record->name) == name) {
      RecallPresetAsBrowser(*record, true);
      return true;
    }
  }
  return false;
}

// As the editor's "Load preset ...": the file in normal mode, then the history cleared.
bool PlendorV4::LoadPresetFileFromHost(const char* path) {
  std::string name;
  if (!path || !LoadPresetFile(*this, path, name, IXMLPreset::kLoadNormal)) return false;
  HandleParamChange(kCmdClearUndo, kFromEditor, 0);
  return true;
}

std::string PlendorV4::PresetListText() {
  RescanUserPresets();
  // One line per preset: a name's own tabs and line breaks would break the lines.
  auto line = [](std::string& text, const char* source, const char* name) {
    text += source;
    text += '\t';
    for (const char* c = name; *c; ++c) text += (*c == '\t' || *c == '\n' || *c == '\r') ? ' ' : *c;
    text += '\n';
  };
  std::string text;
  for (const auto& record : Presets().mFactory) line(text, "factory", record->name);
  for (const auto& record : Presets().mFolder) line(text, "folder", record->name);
  return text;
}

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
  auto field = [](std::string& text, const std::string& value) {
    text += '\t';
    for (const char c : value) text += (c == '\t' || c == '\n' || c == '\r') ? ' ' : c;
  };
  std::string text;
  for (const auto& record : Presets().mFactory) {
    text += "factory";
    field(text, record->name);
    text += '\n';
  }
  // Two files may hold presets of the same name: the file's name tells them apart.
  const PresetLibrary& library = Presets();
  for (size_t i = 0; i < library.mFolder.size(); ++i) {
    text += "folder";
    field(text, library.mFolder[i]->name);
    field(text, i < library.mFolderMemory.listed.size() ? library.mFolderMemory.listed[i].first : std::string());
    text += '\n';
  }
  return text;
}

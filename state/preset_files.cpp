/*
 * Loads, saves and reads preset files and keeps preset slot 0 in step with the live parameters. A
 * load reads the file through ReadSmallFile and parses it in ReadPresetDocument. Only when the
 * verdict is kOurs does it reset the named parameters, apply the file's values and store the state
 * into slot 0; a normal load then replays the slot and notifies the host. A save snapshots every
 * parameter's value, builds the XML text and hands it to SaveKeepingKinds. The default preset is
 * the same format at a fixed path and uses the same calls.
 */
#include "state/preset_files.h"

#include "platform/files/file_kind.h"
#include "platform/files/kind_keeping_save.h"
#include "platform/files/outside_file.h"
#include "platform/plug/iplug_au.h"
#include "state/preset_library.h"
#include "state/preset_xml.h"
#include "state/xml_text_guard.h"

namespace {

bool ReadPresetDocument(const IPlugAU& plugin, const std::string& path, const char* const* compatible,
                        PresetXmlContent& content, std::string* why) {
  std::string text;
  // When the read fails, ours stays false and parsing is skipped. why then keeps the read problem
  // unless the kind check below replaces it.
  bool ours = ReadSmallFile(path, kMaxXmlTextBytes, text, why);
  if (ours) {
    content = ParsePresetXml(plugin, text.data(), text.size(), compatible);
    // The parser's problem overwrites why even on success, when it may be empty.
    if (why) *why = content.problem;
    ours = content.verdict == PresetXmlContent::kOurs;
  }
  // A file of another kind (a recording, a state) is said to be that, whatever failed first.
  if (!ours && why)
    if (const std::optional<FileKind> other = OtherKindAt(path, {FileKind::Preset}))
      *why = "it " + IsNotText(*other, KindText(FileKind::Preset));
  return ours;
}

void SetNamedToDefaults(IPlugAU& plugin, const NamedPresetParam* table) {
  // The e check lets a null table pass as empty; an index of -1 ends the table.
  for (const NamedPresetParam* e = table; e && e->index >= 0; ++e) {
    IParam* param = plugin.GetParam(e->index);
    if (param) param->Set(param->Constrain(param->GetDefault()));
  }
}

}  // namespace

bool ReadSmallFile(const std::string& path, size_t maxBytes, std::string& text, std::string* why) {
  const std::string problem = ReadOutsideFile(path, maxBytes, text);
  if (why) *why = problem;
  return problem.empty();
}

void StoreCurrentPreset(IPlugAU& plugin, const std::string& name) {
  IPlugAU::IPreset* slot = plugin.GetPreset(0);
  if (!slot) return;
  IByteChunk chunk;
  plugin.WriteState(chunk);
  slot->chunk = std::move(chunk);
  slot->initialized = true;
  slot->name = CutUtf8(name, kPresetNameSize - 1);
}

bool RecallCurrentPreset(IPlugAU& plugin) { return plugin.RestorePreset(0); }

bool IXMLPreset::LoadPresetFile(IPlugAU& plugin, const std::string& path, std::string& name, LoadMode mode,
                                std::string* why) const {
  PresetXmlContent content;
  if (!ReadPresetDocument(plugin, path, mCompatibleNames, content, why)) return false;
  name = content.presetName;
  // A probe returns once the name is known, before any parameter changes.
  if (mode == kLoadProbe) return true;
  // A file that lacks some band settings leaves those bands at their defaults.
  SetNamedToDefaults(plugin, mNamedParams);
  ApplyPresetXmlValues(plugin, content, false, mNamedParams);
  StoreCurrentPreset(plugin, name);
  if (mode == kLoadNormal) {
    // Recalling replays every parameter from slot 0. The state is then stored again so the slot
    // holds what the replay produced, under the same name.
    RecallCurrentPreset(plugin);
    StoreCurrentPreset(plugin, name);
    plugin.NotifyHostPresetChanged();
  }
  return true;
}

bool IXMLPreset::SavePresetFile(IPlugAU& plugin, const std::string& path, const std::string& presetName,
                                std::string* why) const {
  std::vector<double> values(size_t(plugin.NParams()));
  for (int i = 0; i < plugin.NParams(); ++i) values[size_t(i)] = plugin.GetParam(i)->Value();
  const std::string text = BuildPresetXmlText(plugin, values.data(), presetName);
  // An empty text means building the document failed. SaveKeepingKinds returns an empty string on
  // success and a message otherwise.
  const std::string problem = text.empty() ? "the preset could not be written out" : SaveKeepingKinds(path, FileKind::Preset, text.data(), text.size());
  if (why) *why = problem;
  return problem.empty();
}

bool IXMLPreset::ReadPresetFileValues(const IPlugAU& plugin, const std::string& path, std::vector<double>& values,
                                      std::string& name, bool namedOnly) const {
  PresetXmlContent content;
  if (!ReadPresetDocument(plugin, path, mCompatibleNames, content, nullptr)) return false;
  // resize fills only newly added entries with kUnsetParamValue; entries the caller already set
  // keep their values.
  values.resize(size_t(plugin.NParams()), kUnsetParamValue);
  for (const NamedPresetParam* e = mNamedParams; e && e->index >= 0; ++e)
    if (const IParam* param = plugin.GetParam(e->index)) values[size_t(e->index)] = param->GetDefault();
  name = content.presetName;
  for (const auto& [index, value] : content.values)
    if (!namedOnly || IsNamedPresetParam(mNamedParams, index)) values[size_t(index)] = value;
  return true;
}

std::string IXMLPreset::DefaultPresetPath(const std::string& presetFolder) {
  return presetFolder + "/" + "default" + ".qvp";
}

void IXMLPreset::LoadDefaultPreset(IPlugAU& plugin, const std::string& presetFolder) const {
  std::string name;
  // The result is ignored: a missing or unreadable default file leaves every parameter as it was.
  LoadPresetFile(plugin, DefaultPresetPath(presetFolder), name, kLoadStartup);
}

bool IXMLPreset::SaveDefaultPreset(IPlugAU& plugin, const std::string& presetFolder, std::string* why) const {
  // Without this check the path would become "/default.qvp" at the file system's root.
  if (presetFolder.empty()) {
    if (why) *why = "there is no preset folder";
    return false;
  }
  return SavePresetFile(plugin, DefaultPresetPath(presetFolder), "Init", why);
}

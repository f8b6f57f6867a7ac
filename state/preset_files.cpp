#include "state/preset_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <random>

#include "platform/plug/iplug_au.h"
#include "state/preset_library.h"
#include "state/preset_xml.h"
#include "state/xml_text_guard.h"

namespace {

bool ReadPresetDocument(const IPlugAU& plugin, const std::string& path, const char* const* compatible,
                        PresetXmlContent& content) {
  std::string text;
  if (!ReadSmallFile(path, kMaxXmlTextBytes, text)) return false;
  content = ParsePresetXml(plugin, text.data(), text.size(), compatible);
  return content.verdict == PresetXmlContent::kOurs;
}

void SetNamedToDefaults(IPlugAU& plugin, const NamedPresetParam* table) {
  for (const NamedPresetParam* e = table; e && e->index >= 0; ++e) {
    IParam* param = plugin.GetParam(e->index);
    if (param) param->Set(param->Constrain(param->GetDefault()));
  }
}

}  // namespace

bool ReadSmallFile(const std::string& path, size_t maxBytes, std::string& text) {
  // Non-blocking, so that a named pipe chosen by mistake is refused instead of waited on.
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat info {};
  bool ok = fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && uint64_t(info.st_size) <= maxBytes;
  if (ok) {
    // One byte more than the size: a file that grew since is refused rather than read in part.
    text.resize(size_t(info.st_size) + 1);
    size_t done = 0;
    while (done < text.size()) {
      const ssize_t n = read(fd, text.data() + done, text.size() - done);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        ok = n == 0;
        break;
      }
      done += size_t(n);
    }
    ok = ok && done == size_t(info.st_size);
    text.resize(done);
  }
  close(fd);
  return ok;
}

bool WriteFileAtomically(const std::string& path, const std::string& text) {
  struct stat info {};
  if (lstat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) return false;
  const size_t slash = path.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash);
  // The temporary name must not contain the preset extension: the rescan lists any such
  // name. Made with O_EXCL and 0666 so that the user's umask applies, as to any file.
  std::random_device random;
  std::string temp;
  int fd = -1;
  for (int attempt = 0; attempt < 16 && fd < 0; ++attempt) {
    char suffix[16];
    std::snprintf(suffix, sizeof suffix, "%08x", unsigned(random()));
    temp = folder + "/.preset-save-" + suffix;
    fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno != EEXIST) return false;
  }
  if (fd < 0) return false;
  FILE* file = fdopen(fd, "wb");
  if (!file) {
    close(fd);
    unlink(temp.c_str());
    return false;
  }
  bool ok = std::fwrite(text.data(), 1, text.size(), file) == text.size();
  ok = std::fflush(file) == 0 && ok;
  ok = fsync(fileno(file)) == 0 && ok;
  ok = std::fclose(file) == 0 && ok;
  // Checked again just before the rename: the target may have been replaced meanwhile.
  if (ok && lstat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) ok = false;
  ok = ok && std::rename(temp.c_str(), path.c_str()) == 0;
  if (!ok) unlink(temp.c_str());
  return ok;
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

bool IXMLPreset::LoadPresetFile(IPlugAU& plugin, const std::string& path, std::string& name, LoadMode mode) const {
  PresetXmlContent content;
  if (!ReadPresetDocument(plugin, path, mCompatibleNames, content)) return false;
  name = content.presetName;
  if (mode == kLoadProbe) return true;
  // A file that lacks some band settings leaves those bands at their defaults.
  SetNamedToDefaults(plugin, mNamedParams);
  ApplyPresetXmlValues(plugin, content, false, mNamedParams);
  StoreCurrentPreset(plugin, name);
  if (mode == kLoadNormal) {
    RecallCurrentPreset(plugin);
    StoreCurrentPreset(plugin, name);
    plugin.NotifyHostPresetChanged();
  }
  return true;
}

bool IXMLPreset::SavePresetFile(IPlugAU& plugin, const std::string& path, const std::string& presetName) const {
  std::vector<double> values(size_t(plugin.NParams()));
  for (int i = 0; i < plugin.NParams(); ++i) values[size_t(i)] = plugin.GetParam(i)->Value();
  const std::string text = BuildPresetXmlText(plugin, values.data(), presetName);
  return !text.empty() && WriteFileAtomically(path, text);
}

bool IXMLPreset::ReadPresetFileValues(const IPlugAU& plugin, const std::string& path, std::vector<double>& values,
                                      std::string& name, bool namedOnly) const {
  PresetXmlContent content;
  if (!ReadPresetDocument(plugin, path, mCompatibleNames, content)) return false;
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
  LoadPresetFile(plugin, DefaultPresetPath(presetFolder), name, kLoadStartup);
}

bool IXMLPreset::SaveDefaultPreset(IPlugAU& plugin, const std::string& presetFolder) const {
  return SavePresetFile(plugin, DefaultPresetPath(presetFolder), "Init");
}

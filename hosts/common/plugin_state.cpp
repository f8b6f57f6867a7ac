/*
 * Saves and restores the plug-in's state as a byte blob through its class-info property, and moves
 * that blob between memory and whole files. GetState and SetState talk to the plug-in, while
 * ReadWholeFile and WriteWholeFile deal only with bytes on disk. The save and load functions put
 * the two together: the state is fetched before any file is opened, and a file is read and checked
 * before the plug-in sees it.
 */
#include "hosts/common/plugin_state.h"

#include <stdexcept>

#include "hosts/common/file_kind.h"
#include "hosts/common/pending_file.h"
#include "hosts/common/status_text.h"
#include "platform/files/outside_file.h"

namespace {

// Far beyond any state the plug-in writes (tens of kilobytes).
constexpr size_t kMaxStateFileBytes = size_t(64) << 20;

void WriteAndCommit(PendingFile& file, const std::vector<char>& bytes) {
  // On a failed write, the pending file's own error text is handed to Fail, so the message keeps
  // the system's reason.
  if (!file.Write(bytes.data(), bytes.size())) file.Fail(file.Error());
  file.Commit();
}

}  // namespace

std::vector<char> ReadWholeFile(const std::string& path, const char* what) {
  std::string bytes;
  // The size cap stops a file of the wrong kind, such as a long recording, from being read whole
  // into memory.
  const std::string why = ReadOutsideFile(path, kMaxStateFileBytes, bytes);
  if (!why.empty()) throw std::runtime_error(std::string("cannot open ") + what + " '" + path + "': " + why);
  return std::vector<char>(bytes.begin(), bytes.end());
}

void WriteWholeFile(const std::string& path, const std::vector<char>& bytes, const WrittenKind& written,
                    const char* what) {
  PendingFile file(path, written, what);
  WriteAndCommit(file, bytes);
}

std::vector<char> GetState(PluginInstance& plugin) {
  uint32_t size = 0;
  // The first call passes no buffer and only asks for the size; the second fills a vector of that
  // size.
  PvStatus status = plugin.GetProperty(kPvPropertyClassInfo, kPvScopeGlobal, 0, nullptr, &size);
  std::vector<char> state(size);
  if (status == kPvNoErr) status = plugin.GetProperty(kPvPropertyClassInfo, kPvScopeGlobal, 0, state.data(), &size);
  // A first call that fails leaves its status in place and skips the second; a plug-in that
  // reports success with zero bytes is also refused, because an empty state could never be loaded
  // back.
  if (status != kPvNoErr || size == 0)
    throw std::runtime_error("the plug-in gave no state to save (" + StatusText(status) + ")");
  // The second call may report fewer bytes than the first (say 4096 asked, 4000 written), so the
  // vector is trimmed to what was actually written.
  state.resize(size);
  return state;
}

void SetState(PluginInstance& plugin, const std::vector<char>& state, const std::string& origin) {
  const PvStatus status =
      plugin.SetProperty(kPvPropertyClassInfo, kPvScopeGlobal, 0, state.data(), uint32_t(state.size()));
  // This status gets its own wording because it means the bytes themselves were rejected, not that
  // the call failed.
  if (status == kPvErrInvalidPropertyValue)
    throw std::runtime_error("the plug-in refused the state " + origin + ": not a state it can read, or damaged");
  if (status != kPvNoErr)
    throw std::runtime_error("the plug-in refused the state " + origin + " (" + StatusText(status) + ")");
}

// The plug-in's current state serves as the sample that a file must resemble before it may be
// replaced.
WrittenKind StateFileKind(PluginInstance& plugin) { return {FileKind::PluginState, GetState(plugin)}; }

void SaveStateFile(PluginInstance& plugin, const std::string& path) {
  // The state is fetched before the pending file is created, so a plug-in with nothing to save
  // leaves no temporary file behind.
  const std::vector<char> state = GetState(plugin);
  WriteWholeFile(path, state, {FileKind::PluginState, state}, "state file");
}

void SaveStateFile(PluginInstance& plugin, PendingFile& file) { WriteAndCommit(file, GetState(plugin)); }

void LoadStateFile(PluginInstance& plugin, const std::string& path) {
  const std::vector<char> state = ReadWholeFile(path, "state file");
  // An empty file is refused here, before the plug-in is asked to read it.
  if (state.empty()) throw std::runtime_error("state file '" + path + "' is empty");
  try {
    SetState(plugin, state, "in '" + path + "'");
  } catch (const std::runtime_error&) {
    // RefuseOtherKind gets the chance to report the file as another kind (audio, a preset); if it
    // returns, the plug-in's own refusal is rethrown unchanged.
    RefuseOtherKind(path, {FileKind::PluginState}, KindText(FileKind::PluginState));
    throw;
  }
}

#include "hosts/plendor_window/project_state.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <stdexcept>

#include "hosts/common/file_kind.h"
#include "hosts/common/pending_file.h"
#include "hosts/common/plugin_state.h"

namespace {

// Whether `file`, which the plug-in refused, is still a state of its own, read as the
// plug-in reads its header: the RIFF frame of its own state with the same tags at 12 to 20
// ("QVCM" "QVCS"). A plug-in whose own state has no such frame refuses only what is not
// its state.
bool OwnStateFrame(const std::vector<char>& file, const std::vector<char>& own) {
  auto frame = [](const std::vector<char>& bytes) {
    return bytes.size() >= 20 && std::memcmp(bytes.data(), "RIFF", 4) == 0;
  };
  return frame(own) && frame(file) && std::memcmp(file.data() + 12, own.data() + 12, 8) == 0;
}

}  // namespace

ProjectState::ProjectState(PluginInstance& plugin, std::string path) : mPlugin(plugin), mPath(std::move(path)) {
  const std::vector<char> defaults = GetState(mPlugin);
  mStartState = defaults;
  struct stat st {};
  if (stat(mPath.c_str(), &st) != 0 || (S_ISREG(st.st_mode) && st.st_size == 0)) {
    WarnIfUnwritable();
    return;
  }
  std::vector<char> file;
  try {
    if (S_ISDIR(st.st_mode)) throw std::runtime_error("'" + mPath + "' is a folder");
    file = ReadWholeFile(mPath, "state file");
  } catch (const std::runtime_error& e) {
    mStart = Start::NotOurs;
    mNotOurs = e.what();
  }
  if (mStart != Start::NotOurs) {
    try {
      SetState(mPlugin, file, "in '" + mPath + "'");
      mStart = Start::Restored;
    } catch (const std::runtime_error& e) {
      SetState(mPlugin, defaults, "the plug-in had before");
      if (OwnStateFrame(file, defaults)) {
        mStart = Start::Refused;
        std::fprintf(stderr,
                     "plendor-window: %s; the plug-in keeps its defaults, and the file is overwritten at exit only "
                     "if you change something\n",
                     e.what());
      } else {
        mStart = Start::NotOurs;
        // Said by its kind when it has one (a WAV, a preset); another plug-in's state, or
        // one of PlendorV4 given to another plug-in, is simply not this one's.
        const FileKind kind = KindOfBytes(file.data(), file.size());
        mNotOurs = kind == FileKind::Other || kind == FileKind::PluginState
                       ? "'" + mPath + "' is not a state of this plug-in"
                       : WrongKindText(mPath, kind, "a state of this plug-in");
      }
    }
  }
  if (mStart == Start::NotOurs) {
    std::fprintf(stderr,
                 "plendor-window: %s: it is left as it is, and this session will not be saved there (name another "
                 "--state file to keep it)\n",
                 mNotOurs.c_str());
    return;
  }
  WarnIfUnwritable();
  mStartState = GetState(mPlugin);
}

// Saving only at exit would lose the whole session to a folder that cannot be written; the
// trial goes the same way as the save, through a temporary file beside the state file.
void ProjectState::WarnIfUnwritable() const {
  try {
    const PendingFile trial(mPath, "state file");
  } catch (const std::runtime_error& e) {
    std::fprintf(stderr, "plendor-window: %s; nothing you change in this session can be saved there\n", e.what());
  }
}

std::string ProjectState::SaveAtExit() {
  const bool changed = GetState(mPlugin) != mStartState;
  if (mStart == Start::NotOurs) {
    if (!changed) return "nothing changed; " + mNotOurs + " and is left as it was";
    throw std::runtime_error("this session was not saved: " + mNotOurs + " and is left as it was");
  }
  if (!changed)
    return mStart == Start::NoFile ? "nothing changed: no state file is written to '" + mPath + "'"
                                   : "nothing changed: the state file '" + mPath + "' is left as it was";
  SaveStateFile(mPlugin, mPath);
  return "saved the state to '" + mPath + "'";
}

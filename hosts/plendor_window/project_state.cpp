#include "hosts/plendor_window/project_state.h"

#include <sys/stat.h>

#include <cstdio>
#include <stdexcept>

#include "hosts/common/pending_file.h"
#include "hosts/common/plugin_state.h"

ProjectState::ProjectState(PluginInstance& plugin, std::string path) : mPlugin(plugin), mPath(std::move(path)) {
  WarnIfUnwritable();
  struct stat st {};
  if (stat(mPath.c_str(), &st) != 0) return;
  const std::vector<char> defaults = GetState(mPlugin);
  try {
    if (S_ISDIR(st.st_mode)) throw std::runtime_error("state file '" + mPath + "' is a folder");
    LoadStateFile(mPlugin, mPath);
    mStart = Start::Restored;
  } catch (const std::runtime_error& e) {
    mStart = Start::Refused;
    SetState(mPlugin, defaults, "the plug-in had before");
    std::fprintf(stderr,
                 "plendor-window: %s; the plug-in keeps its defaults, and the file is overwritten at exit only "
                 "if you change something\n",
                 e.what());
  }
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
  if (mStart == Start::Refused && GetState(mPlugin) == mStartState)
    return "nothing changed: the state file '" + mPath + "' is left as it was";
  SaveStateFile(mPlugin, mPath);
  return "saved the state to '" + mPath + "'";
}

#include "hosts/plendor_window/project_state.h"

#include <sys/stat.h>

#include <cstdio>
#include <stdexcept>

#include "hosts/common/file_kind.h"
#include "hosts/common/pending_file.h"
#include "hosts/common/plugin_state.h"

ProjectState::ProjectState(PluginInstance& plugin, std::string path) : mPlugin(plugin), mPath(std::move(path)) {
  const std::vector<char> defaults = GetState(mPlugin);
  mStartState = defaults;
  struct stat st {};
  if (stat(mPath.c_str(), &st) != 0 || (S_ISREG(st.st_mode) && st.st_size == 0)) {
    WarnIfUnwritable();
    return;
  }
  // The rule every host writer keeps: only a state of this plug-in is ever replaced.
  std::vector<char> file;
  if (const std::string why = ReplaceProblem(mPath, {FileKind::PluginState, defaults}); !why.empty()) {
    mStart = Start::NotOurs;
    mNotOurs = why;
  } else {
    try {
      file = ReadWholeFile(mPath, "state file");
    } catch (const std::runtime_error& e) {
      mStart = Start::NotOurs;
      mNotOurs = e.what();
    }
  }
  if (mStart != Start::NotOurs) {
    try {
      SetState(mPlugin, file, "in '" + mPath + "'");
      mStart = Start::Restored;
    } catch (const std::runtime_error& e) {
      // It starts as the plug-in's states do: damaged, or from a later version.
      SetState(mPlugin, defaults, "the plug-in had before");
      mStart = Start::Refused;
      std::fprintf(stderr,
                   "plendor-window: %s; the plug-in keeps its defaults, and the file is overwritten at exit only "
                   "if you change something\n",
                   e.what());
    }
  }
  if (mStart == Start::NotOurs) {
    std::fprintf(stderr,
                 "plendor-window: '%s' is left as it is: %s; this session will not be saved there (name another "
                 "--state file to keep it)\n",
                 mPath.c_str(), mNotOurs.c_str());
    return;
  }
  WarnIfUnwritable();
  mStartState = GetState(mPlugin);
}

// Saving only at exit would lose the whole session to a folder that cannot be written; the
// trial goes the same way as the save, through a temporary file beside the state file.
void ProjectState::WarnIfUnwritable() const {
  try {
    const PendingFile trial(mPath, StateFileKind(mPlugin), "state file");
  } catch (const std::runtime_error& e) {
    std::fprintf(stderr, "plendor-window: %s; nothing you change in this session can be saved there\n", e.what());
  }
}

std::string ProjectState::SaveAtExit() {
  const bool changed = GetState(mPlugin) != mStartState;
  if (mStart == Start::NotOurs) {
    const std::string kept = "'" + mPath + "' is left as it was: " + mNotOurs;
    if (!changed) return "nothing changed; " + kept;
    throw std::runtime_error("this session was not saved: " + kept);
  }
  if (!changed)
    return mStart == Start::NoFile ? "nothing changed: no state file is written to '" + mPath + "'"
                                   : "nothing changed: the state file '" + mPath + "' is left as it was";
  SaveStateFile(mPlugin, mPath);
  return "saved the state to '" + mPath + "'";
}

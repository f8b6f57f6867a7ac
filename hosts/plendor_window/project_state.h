// The project file of --state, kept as a host keeps a project: the plug-in's state is
// restored from it at start and saved into it at exit, but only when the state changed
// since the start (the user changed something): with nothing to save, nothing is written.
// A missing or empty file is created then. A file that exists and is not a state of this
// plug-in (an audio file, a preset, another plug-in's state, or one that cannot be read)
// is never replaced, by the rule of every host writer (hosts/common/pending_file.h): that
// is said at the start, and at exit that the session was not saved. A file that starts as
// the plug-in's states do but that it refuses (damaged, or from a later version) leaves the
// plug-in at its defaults and is replaced only by a changed state. A state file that
// cannot be written is reported at the start, not first at exit.
#pragma once

#include <string>
#include <vector>

#include "hosts/common/plugin_instance.h"

class ProjectState {
 public:
  // Restores the state; what cannot be restored gives one line on the error stream, never
  // an exception.
  ProjectState(PluginInstance& plugin, std::string path);
  // Saves when the rules above say so and returns what was done, for the user; throws
  // std::runtime_error naming the file when a changed state could not be saved (an old
  // file is kept then).
  std::string SaveAtExit();

 private:
  void WarnIfUnwritable() const;

  enum class Start { NoFile, Restored, Refused, NotOurs };
  PluginInstance& mPlugin;
  std::string mPath;
  Start mStart = Start::NoFile;
  std::string mNotOurs;  // why the file is not replaced ("it is not a state of this plug-in ...")
  std::vector<char> mStartState;
};

// The project file of --state, kept as a host keeps a project: the plug-in's state is
// restored from it at start when it exists and saved into it at exit. A file that cannot be
// read or that the plug-in refuses is reported and left alone: the plug-in keeps its
// defaults (the state it had before is handed back), and at exit the file is overwritten
// only when the state changed since the start, that is, when the user changed something.
// A state file that cannot be written is reported at the start, not first at exit.
#pragma once

#include <string>
#include <vector>

#include "hosts/common/plugin_instance.h"

class ProjectState {
 public:
  // Restores the state; a refused file gives one line on the error stream, never an exception.
  ProjectState(PluginInstance& plugin, std::string path);
  // Saves when the rules above say so and returns what was done, for the user; throws
  // std::runtime_error naming the file when it cannot be written (an old file is kept then).
  std::string SaveAtExit();

 private:
  void WarnIfUnwritable() const;

  enum class Start { NoFile, Restored, Refused };
  PluginInstance& mPlugin;
  std::string mPath;
  Start mStart = Start::NoFile;
  std::vector<char> mStartState;
};

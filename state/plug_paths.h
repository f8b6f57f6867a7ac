// IMPlugPaths: the plug-in's folders in the user's data folder, and the settings file.
//
//   product folder  <user data folder>/PlendorV4      settings "plugin.ini", user presets
//   preset folder   <product folder>/AU               the default preset
//
// The user's data folder is $XDG_DATA_HOME, else ~/.local/share. Missing folders (and
// their missing parents) are made with mode 0777 under the user's own umask; the process
// umask is never changed, since other threads of the host may be creating files. A
// folder that cannot be made is silent: the files that belong there then fail to open,
// which their readers treat as missing.
#pragma once

#include <string>

class IPlugAU;

class IMPlugPaths {
 public:
  // Makes both folders; called once, by the plug-in's constructor.
  void CreateFolders();

  // The last "key=<integer>" line of "plugin.ini" in the product folder, or the default.
  // A line counts only when it starts with the key and '=' exactly (no leading blank,
  // the key's case as written) and an integer follows. `section` is not used.
  int ReadIniInt(const char* section, const char* key, int defaultValue) const;

  const std::string& DataFolder() const { return mDataFolder; }
  const std::string& PresetFolder() const { return mPresetFolder; }

 protected:
  IPlugAU* mPathsOwner = nullptr;

 private:
  std::string mDataFolder;
  std::string mPresetFolder;
};

// The user's data folder: $XDG_DATA_HOME when it is set to an absolute path, else
// $HOME/.local/share (the password database's home when HOME is not set).
std::string UserDataFolder();

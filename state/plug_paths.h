// IMPlugPaths: the plug-in's folders in the user's data folder and the settings file;
// also the online update check (state/update_check.cpp) and the About box
// (state/about_text.cpp), which need the plug-in it belongs to.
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

#include <cstddef>
#include <string>

#include "state/update_check.h"

class IPlugAU;

constexpr size_t kUpdateErrorTextSize = 1024;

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

  // ---- Online update check (main thread) ----
  // The product name under which the maker's server knows a plug-in class; this
  // product's class name passes unchanged.
  static void MapProductName(const char* className, std::string& productName);
  // One request, no message: stores the library's text and code for the transfer's
  // result in `errorText` and `transferCode` (left as they were when no transfer handle
  // could be made).
  static UpdateCheckResult RequestVersionCheck(const char* localVersion, const char* url,
                                               char (&errorText)[kUpdateErrorTextSize],
                                               int& transferCode);
  // Builds the URL, runs the request with fresh result fields, shows the result in a
  // message box titled "Check for update" (when the graphics context exists) and
  // returns whether a newer version is available.
  bool CheckForUpdateInteractive(const char* productName, const char* localVersion);
  // The idle tick's automatic check: once per process, only while "Online Update
  // Check" is on; sets gUpdateCheckDone and gUpdateAvailable and shows nothing.
  void AutomaticUpdateCheck(bool onlineCheckOn);
  // The idle tick's check on the user's demand: the interactive check for this product,
  // its result stored in gUpdateAvailable.
  void UpdateCheckNow();
  const char* UpdateErrorText() const { return mUpdateErrorText; }
  int UpdateTransferCode() const { return mUpdateTransferCode; }

  // ---- About box (main thread, editor open) ----
  // Shows MakeAboutText (state/about_text.h) in a message box titled "About".
  void ShowAbout() const;

 protected:
  char mUpdateErrorText[kUpdateErrorTextSize] = {};
  int mUpdateTransferCode = -1;
  IPlugAU* mPathsOwner = nullptr;

 private:
  // Sets the transfer code to -1 and empties the error text.
  void ClearUpdateResult();

  std::string mDataFolder;
  std::string mPresetFolder;
};

// The user's data folder: $XDG_DATA_HOME when it is set to an absolute path, else
// $HOME/.local/share (the password database's home when HOME is not set).
std::string UserDataFolder();

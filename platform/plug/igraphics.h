// The editor's graphics context, as far as the framework itself needs it: created by
// the plug-in's make-graphics callback when the host opens the editor, laid out by its
// layout callback, destroyed when the editor closes. The drawing layer derives from it.
#pragma once

enum EMsgBoxType { kMB_OK = 0, kMB_OKCANCEL = 1, kMB_YESNO = 2 };

class IGraphics {
 public:
  virtual ~IGraphics() = default;
  // Shows a modal message box on the main thread.
  virtual void ShowMessageBox(const char* text, const char* title, EMsgBoxType type) = 0;
};

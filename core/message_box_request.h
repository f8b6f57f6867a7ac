// ICMessageBox: a message box that the main thread prepares and the next idle tick with
// the editor open shows.
#pragma once

#include <string>

class ICMessageBox {
 protected:
  std::string mMessageText;
  std::string mMessageTitle;
  bool mMessagePending = false;
};

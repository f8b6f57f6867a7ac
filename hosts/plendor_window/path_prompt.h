// The window host's own file prompt, for desktops without a file chooser: a path typed
// into a box drawn over a dimmed picture of the editor. The starting text (the folder) is
// selected, as in a desktop's file field: typing replaces it, Right or End keeps it and
// types after it. Enter accepts, Escape cancels, Backspace takes back one character (or
// the selection). While it is open, no input reaches the editor.
#pragma once

#include <functional>
#include <string>

#include "hosts/plendor_window/editor_window.h"

// The text being typed (UTF-8), its starting text selected.
class PathEntry {
 public:
  explicit PathEntry(std::string text = "") : mText(std::move(text)), mSelected(!mText.empty()) {}
  void Insert(const char* utf8);
  // Removes the last character (all the bytes of it), or the selected text.
  void Backspace();
  // Keeps the selected text: what is typed next goes after it.
  void KeepSelection() { mSelected = false; }
  const std::string& Text() const { return mText; }
  bool Selected() const { return mSelected; }

 private:
  std::string mText;
  bool mSelected;
};

// The path a typed answer names: as in every file dialog, a bare name (or any path that does
// not start at the root) is taken in the folder the prompt offered, not the working folder.
std::string InOfferedFolder(const std::string& typed, const std::string& folder);

enum class PromptEnd { Chosen, Cancelled, WindowClosed };

// Runs the prompt in `window` until the user answers. `path` holds the starting text and,
// with Chosen, the path typed. `stop` is called between events (about every 50 ms) and ends
// the prompt (Cancelled) by returning true.
PromptEnd RunPathPrompt(EditorWindow& window, const std::string& title, std::string& path,
                        const std::function<bool()>& stop);

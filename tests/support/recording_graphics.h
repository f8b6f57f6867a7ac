// A stand-in graphics context for tests: it draws nothing and records the message boxes
// it is asked to show into a list that the test owns (the plug-in owns the context).
#pragma once

#include <string>
#include <vector>

#include "platform/plug/igraphics.h"
#include "platform/plug/iplug_au.h"

namespace testsupport {

struct ShownMessageBox {
  std::string text;
  std::string title;
  EMsgBoxType type;
};

class RecordingGraphics : public IGraphics {
 public:
  explicit RecordingGraphics(std::vector<ShownMessageBox>& shown) : mShown(shown) {}
  void ShowMessageBox(const char* text, const char* title, EMsgBoxType type) override {
    mShown.push_back({text ? text : "", title ? title : "", type});
  }

 private:
  std::vector<ShownMessageBox>& mShown;
};

// Opens the plug-in's editor with a RecordingGraphics that records into `shown`.
inline bool OpenEditorWithRecordingGraphics(IPlugAU& plug, std::vector<ShownMessageBox>& shown) {
  plug.mMakeGraphicsFunc = [&shown]() -> IGraphics* { return new RecordingGraphics(shown); };
  return plug.OpenEditor();
}

}  // namespace testsupport

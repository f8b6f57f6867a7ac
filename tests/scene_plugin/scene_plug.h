// ScenePlug: a small plug-in for the editor's tests, built on the same framework and
// component layer as PlendorV4 and loaded by hosts as PlendorV4 is (its library exports the
// same entry and factory). Its editor is a scene of a few controls (scene_controls.h), so
// that the component's editor properties and the host's editor command can be tested before
// the real editor exists.
//
// Parameters: 0 "GUI Scale", 1 "GUI Width", 2 "GUI Height" (taken from a restored state,
// never from the host, as PlendorV4 takes them), 3 "Switch", 4 "Knob", 5 "Freq", 6 "Choice".
// Its state is text that tests read through the class-info property: a "param" line per
// parameter, then "dropped", "chosen", "url" lines and one "event" line per input event the
// probe control received.
#pragma once

#include <string>
#include <vector>

#include "platform/plug/iplug_au.h"

enum SceneParam { kSceneGuiScale = 0, kSceneGuiWidth, kSceneGuiHeight, kSceneSwitch, kSceneKnob, kSceneFreq,
                  kSceneChoice, kSceneNumParams };

// The texts of "Choice": the factory items of the scene's menu.
extern const char* const kSceneChoices[];
constexpr int kSceneNumChoices = 4;

class ScenePlug : public IPlugAU {
 public:
  explicit ScenePlug(const InstanceInfo& info);

  void EditorOpened() override;
  void HandleParamChange(int paramIdx, int source, int sampleOffset) override;
  bool WriteState(IByteChunk& chunk) override;
  int ReadState(const IByteChunk& chunk, int startPos) override;

  // What the scene's controls report.
  void Log(const std::string& line) { mEvents.push_back(line); }
  std::string droppedPath, chosenPath, openedURL;

 private:
  void Layout(IGraphics* ui);

  int mEditorWidth = 872, mEditorHeight = 632;
  double mEditorScale = 1.0;
  std::vector<std::string> mEvents;
};

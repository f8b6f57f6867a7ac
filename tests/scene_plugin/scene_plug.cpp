/*
 * Sets up ScenePlug's seven parameters and its editor size, and writes and reads its state as
 * text. The constructor hands the framework two lambdas: one builds the graphics at the stored
 * editor width, height and scale, and the other lays out the scene. HandleParamChange keeps those
 * stored values in step with the three GUI parameters, except when the change comes from the host.
 * WriteState writes every parameter and every report from the controls as lines, and ReadState
 * reads back only the "param" lines.
 */
#include "tests/scene_plugin/scene_plug.h"

#include <cstdio>
#include <sstream>

#include "platform/graphics/igraphics.h"
#include "tests/scene_plugin/scene_controls.h"

// The order gives the "Choice" index of each text, from 0 to 3, and kSceneNumChoices must equal
// the number of entries here.
const char* const kSceneChoices[] = {"None", "Master:Telephone", "Master:Radio", "Mix:Wide"};

namespace {

IPlugConfig SceneConfig() {
  IPlugConfig c;
  c.nParams = kSceneNumParams;
  c.nPresets = 1;
  c.channelIOStr = "1-1 2-2";
  c.pluginName = c.productName = "ScenePlug";
  c.mfrName = "Tests";
  c.plugHasUI = true;
  // These limits match the ranges given to "GUI Width" and "GUI Height" in the constructor: 872 by
  // 632, up to three times that, which is 2616 by 1896.
  c.plugWidth = 872;
  c.plugHeight = 632;
  c.plugMinWidth = 872;
  c.plugMaxWidth = 2616;
  c.plugMinHeight = 632;
  c.plugMaxHeight = 1896;
  return c;
}

}  // namespace

ScenePlug::ScenePlug(const InstanceInfo& info) : IPlugAU(SceneConfig(), info) {
  GetParam(kSceneGuiScale)->InitDouble("GUI Scale", 1.0, 0.5, 3.0, 0.01, "", IParam::kFlagCannotAutomate);
  GetParam(kSceneGuiWidth)->InitInt("GUI Width", 872, 872, 2616, "", IParam::kFlagCannotAutomate);
  GetParam(kSceneGuiHeight)->InitInt("GUI Height", 632, 632, 1896, "", IParam::kFlagCannotAutomate);
  GetParam(kSceneSwitch)->InitBool("Switch", false, "", 0, "", "Off", "On");
  GetParam(kSceneKnob)->InitDouble("Knob", 50.0, 0.0, 100.0, 0.01);
  GetParam(kSceneFreq)->InitFrequency("Freq", 1000.0, 10.0, 20000.0, 0.001);
  GetParam(kSceneChoice)->InitEnum("Choice", 0, kSceneNumChoices);
  for (int i = 0; i < kSceneNumChoices; ++i) GetParam(kSceneChoice)->SetDisplayText(i, kSceneChoices[i]);

  // The size and scale are read when the graphics is made, so a size set through HandleParamChange
  // before the editor opens is the size it opens at.
  mMakeGraphicsFunc = [this] { return new IGraphics(*this, mEditorWidth, mEditorHeight, 60, float(mEditorScale)); };
  mLayoutFunc = [this](IGraphics* ui) { Layout(ui); };
}

void ScenePlug::EditorOpened() {
  // Sends each parameter's normalised value when the editor opens, so the controls start out
  // showing the current values.
  for (int i = 0; i < NParams(); ++i) SendParameterValueFromDelegate(i, GetParam(i)->GetNormalized());
}

void ScenePlug::HandleParamChange(int paramIdx, int source, int sampleOffset) {
  (void)sampleOffset;
  const bool gui = paramIdx == kSceneGuiScale || paramIdx == kSceneGuiWidth || paramIdx == kSceneGuiHeight;
  // Changes from the host never resize the editor; only other sources, such as a restored state or
  // the editor, update the stored size.
  if (!gui || source == kFromHost) return;
  mEditorScale = GetParam(kSceneGuiScale)->Value();
  mEditorWidth = GetParam(kSceneGuiWidth)->Int();
  mEditorHeight = GetParam(kSceneGuiHeight)->Int();
}

bool ScenePlug::WriteState(IByteChunk& chunk) {
  std::ostringstream s;
  s.precision(17);
  // 17 significant digits let any double be read back to the same value from its text.
  for (int i = 0; i < NParams(); ++i) s << "param " << i << ' ' << GetParam(i)->Value() << '\n';
  s << "dropped " << droppedPath << "\nchosen " << chosenPath << "\nurl " << openedURL << '\n';
  for (const auto& e : mEvents) s << "event " << e << '\n';
  const std::string text = s.str();
  chunk.PutBytes(text.data(), text.size());
  return true;
}

int ScenePlug::ReadState(const IByteChunk& chunk, int startPos) {
  const std::string text(reinterpret_cast<const char*>(chunk.Data()) + startPos, chunk.Size() - size_t(startPos));
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    int index = -1;
    double value = 0;
    // The "dropped", "chosen", "url" and "event" lines do not match this pattern and are skipped.
    // A matched value is constrained to the parameter's range before it is set.
    if (std::sscanf(line.c_str(), "param %d %lf", &index, &value) == 2 && GetParam(index))
      GetParam(index)->Set(GetParam(index)->Constrain(value));
  }
  // The full chunk size is returned as the end position, so everything from startPos on counts as
  // read.
  return int(chunk.Size());
}

void ScenePlug::Layout(IGraphics* ui) { LayoutScene(*ui, *this); }

// Where ScenePlug's editor puts its controls, in base coordinates, for the tests that press
// them. Plain numbers only.
#pragma once

struct SceneRect {
  float l, t, r, b;
  float cx() const { return 0.5f * (l + r); }
  float cy() const { return 0.5f * (t + b); }
};

constexpr SceneRect kSceneSwitchRect{20, 20, 80, 50};
constexpr SceneRect kSceneKnobRect{100, 20, 160, 80};
constexpr SceneRect kSceneFreqRect{180, 20, 300, 50};
constexpr SceneRect kSceneMenuRect{320, 20, 420, 50};
constexpr SceneRect kSceneBoxRect{440, 20, 520, 50};
// Logs every pointer event and drop it gets.
constexpr SceneRect kSceneProbeRect{20, 100, 420, 300};
constexpr float kSceneResizerSize = 20.f;  // the corner resizer's square
constexpr const char* kSceneURL = "https://example.com/scene";

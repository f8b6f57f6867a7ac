// The controls of ScenePlug's editor (positions in scene_layout.h): a switch, a knob, a
// value field that opens the text entry, a button opening a popup menu with a submenu
// ("Factory" and its choices, "Load file...", "Open website"), a button that shows a message
// box, a probe that logs every pointer event and drop it gets, and a corner resizer in size
// mode that stores the new size in "GUI Width" and "GUI Height".
#pragma once

class IGraphics;
class ScenePlug;

// The first layout: fonts, the framework's text entry and menu, then the controls. Later
// layouts (after a resize) only fit the background to the new size.
void LayoutScene(IGraphics& ui, ScenePlug& plug);

// The event script of `plendor-host editor --events FILE`: one event a line, replayed in
// order against the open editor. Blank lines and lines whose first non-blank character is
// '#' are skipped. Coordinates are the editor's base coordinates (its unscaled size, 872 x
// 632 at the smallest), so one script serves every scale. MODS are words after the event:
// shift, ctrl, alt, and right (the right button instead of the left).
//
//   move X Y                 the pointer moves with no button down
//   down X Y [MODS]          a press
//   up X Y [MODS]            a release
//   drag X Y [MODS]          the pointer moves with the button down, from where it was to X Y
//   double X Y [MODS]        a double click
//   wheel X Y DELTA [MODS]   a wheel turn of DELTA notches (positive away from the user)
//   enter X Y | leave        the pointer enters or leaves the editor
//   key NAME [MODS]          Return, Escape, Tab, Backspace, Delete, Left, Right, Up, Down,
//                            Home or End
//   text TEXT                typed text: the rest of the line after one space
//   menu A>B>C               chooses C in submenu B of item A of the open popup menu, by the
//                            items' texts
//   prompt PATH | prompt cancel   the answer to the plug-in's next file prompt (a file named
//                            "cancel" is written ./cancel)
//   drop X Y PATH            a file dropped at X Y
//   answer ok|cancel|yes|no  answers the open message box
//   wait N                   N idle ticks (each followed by a redraw)
//   snapshot FILE.png        writes the editor's pixels as they are now
#pragma once

#include <cstdint>
#include <string>
#include <vector>

enum class ScriptEventKind {
  Move, Down, Up, Drag, DoubleClick, Wheel, Enter, Leave, Key, Text, Menu, Prompt,
  PromptCancel, Drop, Answer, Wait, Snapshot
};

struct ScriptEvent {
  int line = 0;
  ScriptEventKind kind = ScriptEventKind::Move;
  float x = 0.f, y = 0.f;
  float delta = 0.f;             // wheel
  uint32_t modifiers = 0;        // kPvMod*
  uint32_t code = 0;             // key: kPvKey*; answer: kPvAnswer*; wait: ticks
  std::string text;              // text, prompt and drop path, snapshot file
  std::vector<std::string> menuPath;
};

// Reads and checks the whole script before anything runs. Throws std::runtime_error
// "FILE:LINE: problem" for the first bad line, or naming the file when it cannot be read.
std::vector<ScriptEvent> ReadEventScript(const std::string& path);

// What the display control records of the last mouse event for the plug-in, which reads
// it back from the control while the display-event command is being handled.
#pragma once

#include <cstdint>

// The band menu's choices, left in the event's menu action.
enum BandMenuAction {
  kBandMenuToggle = 0,         // the title item "Filter %d"
  kBandMenuType = 1,           // a choice in the "Type" submenu (menu value = its index)
  kBandMenuChannel = 2,
  kBandMenuSlope = 3,
  kBandMenuReset = 4,
  kBandMenuInvertGain = 5,
  kBandMenuInvertGainAll = 6,
  kBandMenuMoveOut = 7,
  kBandMenuSolo = 8,
  kBandMenuMode = 9,           // only in a display mode the system never builds
};

struct SpectrumDisplayEvent {
  int32_t menuAction = -1;     // BandMenuAction; -1 whenever the menu opens
  int32_t menuValue = -1;      // item chosen in a submenu
  bool doubleClick = false;    // the transient kinds are set only while reported
  bool click = false;          // stays set until the next press, drag, double click or wheel
  bool drag = false;
  bool wheel = false;
  bool buttonHeld = false;     // from the end of a press to the release or leaving
  bool buttonUp = false;
  bool hover = false;
  bool noHit = false;          // the press or drag found no band
  bool menuOpen = false;
  float dragGain = 0.0f;       // dB of the gain axis, positive downwards
  float dragFrequency = 0.0f;  // decades
  float wheelValue = 0.0f;     // the wheel delta, negated
  float pointerGain = 0.0f;    // gain-axis level at the pointer (press, drag)
  float pointerFrequency = 100.0f;
};

// The fourteen cheat sheets the display can lay over its frequency axis: named frequency
// ranges of instruments and registers, and the piano keys. Built once by the display
// control's constructor; parameter value k of "EQ Cheat Sheet" shows sheet k - 1.
#pragma once

#include <string>
#include <vector>

struct CheatSheetRange {
  std::string longName;
  std::string shortName;
  double low = 0.0;   // Hz
  double high = 0.0;
  bool visible = true;
  double centre = 0.0;  // piano keys only
  bool pianoKey = false;
  bool blackKey = false;
  double drawnLow = 0.0;  // piano keys: the key's place on the keyboard
  double drawnHigh = 0.0;
};

struct CheatSheet {
  std::string name;
  std::vector<CheatSheetRange> ranges;

  void AddRange(const char* longName, const char* shortName, double low, double high);
  void AddPianoKey(const char* name, bool black, double centre, double low, double high, double drawnLow,
                   double drawnHigh);
};

constexpr int kNumCheatSheets = 14;

// The sheets in the order the parameter's display texts name them.
std::vector<CheatSheet> BuildCheatSheets();

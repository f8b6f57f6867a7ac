// The steps of loading a reference curve from an audio file, chosen in a menu: the idle
// tick waits one tick (so that the menu has closed and the editor redrawn) before the
// analysis, which blocks the main thread.
#pragma once

enum ReferenceLoadState : int {
  kReferenceLoadIdle = 0,
  kReferenceLoadWaiting = 7,  // a file is chosen; one idle tick passes first
  kReferenceLoadDue = 8,      // the next tick loads it
  kReferenceLoadRunning = 9,  // the analysis is under way
};

// The positions in the graphics context's control list of the controls that the plug-in
// addresses after the build (stored by the layout, the same values at every build), and
// the item positions of the options menu's two reference-file entries. -1: not built.
#pragma once

#include "core/param_ids.h"

enum EditorControlRole {
  kRoleBandStripPanel,
  kRoleUpperPanel,
  kRoleLargePanel,
  kRoleFirstRoundedPanel,
  kRoleSecondRoundedPanel,
  kRoleSingleGainOverlay,
  kRoleDualGainOverlay,
  kRoleCompactCurveOverlay,
  kRoleLargeCurveOverlay,
  kRoleBottomOverlay,
  kRoleUpdateIcon,
  kRoleOutputGain,
  kRoleLeftOutputGain,
  kRoleRightOutputGain,
  kRoleLevmatchLed,
  kRoleUndoButton,
  kRoleRedoButton,
  kRoleBypassSwitch,
  kRoleCompactCurveSwitch,                        // five: All, Left, Right, Mid, Side
  kRoleLargeCurveSwitch = kRoleCompactCurveSwitch + 5,
  kRoleMeterBar = kRoleLargeCurveSwitch + 5,      // meter A, meter B
  kRoleMeterHoldLine = kRoleMeterBar + 2,
  kRoleMeterReadout = kRoleMeterHoldLine + 2,
  kRoleMeterOverLed = kRoleMeterReadout + 2,
  kNumEditorRoles = kRoleMeterOverLed + 2
};

constexpr int kBandControlsPerBand = 9;  // frame, Active, Solo, Type, Channel, Slope, Gain, Freq, Q

struct EditorControlIndices {
  int role[kNumEditorRoles];
  int band[kNumBands][kBandControlsPerBand];
  int bandFrame[kNumBands];
  int referenceLoadItem = -1;
  int referenceSaveItem = -1;

  EditorControlIndices() {
    for (int& i : role) i = -1;
    for (auto& b : band)
      for (int& i : b) i = -1;
    for (int& i : bandFrame) i = -1;
  }
};

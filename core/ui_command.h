// Commands: codes above the host parameters that the editor's controls send through the
// parameter-change handler (source kFromEditor). The data that goes with a command stays
// in the sending control.
#pragma once

enum UiCommand {
  kCmdShowAbout = 159,
  kCmdCheckUpdateNow = 160,
  kCmdDumpPresetSource = 162,
  kCmdLoadPresetFile = 165,
  kCmdSavePresetFile = 166,
  kCmdSaveDefaultPreset = 167,
  kCmdRescanUserPresets = 168,
  kCmdClearUndo = 169,
  kCmdResetMeters = 172,
  kCmdResetMeters2 = 173,
  kCmdSaveReference = 174,
  kCmdLoadReference = 175,
  kCmdDisplayEvent = 176,
  kCmdResetAnalyzerView = 177,
  kCmdGuiResized = 183,
  kCmdResetGuiSize = 184,
  kCmdGuiRescaled = 185,
  kCmdResetGuiScale = 186,
  kCmdMinGuiScale = 187,
  kCmdLevmatchApply = 188,
  kCmdUndo = 189,
  kCmdRedo = 190,
  // 191 is kFixedGuiScale, the editor-only parameter.
  kLastCommand = 198,
};

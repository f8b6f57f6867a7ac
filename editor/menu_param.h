// A parameter set by a menu choice, as the editor sets it: nothing when the value is the
// current one; otherwise rounded to the step, clamped, shown on the controls and handed to
// the plug-in as an editor change (host informed, handler run). Main thread only.
#pragma once

class IPlugAU;

void SetParamFromMenu(IPlugAU& plugin, int paramIdx, double value);

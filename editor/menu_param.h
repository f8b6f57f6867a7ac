// What the menus share: a parameter set by a choice, a parameter's list as a submenu and
// the test whether a chosen item may act.
#pragma once

class IPlugAU;
class IParam;
class IPopupMenu;

// Sets a parameter as the editor does: nothing when the (rounded, clamped) value is the
// current one; otherwise shown on the controls and handed to the plug-in as an editor
// change (host informed, handler run). Main thread only.
void SetParamFromMenu(IPlugAU& plugin, int paramIdx, double value);

// A new submenu (the caller takes it) of the parameter's display texts; with `tickCurrent`
// the entry at the parameter's value is ticked.
IPopupMenu* MakeParamListMenu(const IParam& param, bool tickCurrent);

// The item exists and is neither a separator nor the parent of a submenu.
bool IsActionItem(const IPopupMenu& menu, int index);

/*
 * Helpers the menu controls share for turning a choice into a parameter change or into a submenu
 * of a parameter's list.
 */
#include "editor/menu_param.h"

#include "platform/graphics/ipopup_menu.h"
#include "platform/plug/iplug_au.h"

void SetParamFromMenu(IPlugAU& plugin, int paramIdx, double value) {
  const IParam* param = plugin.GetParam(paramIdx);
  if (!param) return;
  const double constrained = param->Constrain(value);
  // Comparing the constrained value keeps a choice that changes nothing, such as picking the
  // ticked entry again, from reaching the host.
  if (constrained == param->Value()) return;
  plugin.SetParameterFromUI(paramIdx, param->ToNormalized(constrained), true);
}

IPopupMenu* MakeParamListMenu(const IParam& param, bool tickCurrent) {
  auto* menu = new IPopupMenu(param.Name());
  for (int i = 0; i < param.NDisplayTexts(); ++i) menu->AddItem(param.DisplayTextAt(i).text);
  // The tick is left off when the value falls outside the list.
  if (tickCurrent && param.Int() >= 0 && param.Int() < menu->NItems()) menu->CheckItem(param.Int(), true);
  return menu;
}

bool IsActionItem(const IPopupMenu& menu, int index) {
  const IPopupMenu::Item* item = menu.GetItem(index);
  return item && !item->GetIsSeparator() && !item->GetSubmenu();
}

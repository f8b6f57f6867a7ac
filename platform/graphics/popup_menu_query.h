// The open popup menu as its host sees it: every item of the menu and of the submenus open
// in it, with the item's rectangle in base coordinates, so that a host can list, show or
// choose them by position. Main thread; valid until the next input event or menu change.
#pragma once

#include <vector>

#include "platform/graphics/igraphics.h"

struct IPopupMenuItemBox {
  int level = 0;  // 0: the menu itself; 1: the submenu open in it; ...
  int index = 0;  // the item's place in its (sub)menu
  IRECT bounds;
  const IPopupMenu::Item* item = nullptr;
};

// Empty when no popup menu is open.
std::vector<IPopupMenuItemBox> OpenPopupMenuItemBoxes(const IGraphics& ui);

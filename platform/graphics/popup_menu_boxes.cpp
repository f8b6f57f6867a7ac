// Where the open popup menu's items are drawn, for hosts that script the editor: the same
// rows the menu lays out (a separator is half a row).
#include "platform/graphics/graphics_state.h"

std::vector<IPopupMenuItemBox> IGraphics::GetOpenPopupMenuItemBoxes() const {
  std::vector<IPopupMenuItemBox> boxes;
  const PopupMenuState& pm = UIState().popup;
  if (!pm.IsOpen()) return boxes;
  for (size_t level = 0; level < pm.panels.size(); ++level) {
    const PopupMenuState::Panel& p = pm.panels[level];
    float top = p.rect.T;
    for (int i = 0; i < p.menu->NItems(); ++i) {
      const IPopupMenu::Item* item = p.menu->GetItem(i);
      const float h = item->GetIsSeparator() ? 0.5f * p.rowH : p.rowH;
      boxes.push_back({int(level), i, IRECT(p.rect.L, top, p.rect.R, top + h), item});
      top += h;
    }
  }
  return boxes;
}

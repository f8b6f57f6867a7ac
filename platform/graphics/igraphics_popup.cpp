// The popup menu drawn inside the editor: a panel below its anchor, submenus beside their
// item, a choice or a dismissal reported to the control that opened it.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/graphics/graphics_state.h"
#include "platform/plug/iparam.h"

namespace {

// Rows are 1.3 times the font size; MenuText shrinks the font by the same factor when rows are
// squeezed.
constexpr float kRowFactor = 1.3f;  // row height over font size

// The panel's text style: the base font no larger than fits the row, left aligned, vertically
// centred, never rotated.
IText MenuText(const IText& base, float rowH) {
  IText t = base;
  t.mSize = std::min(base.mSize, rowH / kRowFactor);
  t.mAlign = EAlign::Near;
  t.mVAlign = EVAlign::Middle;
  t.mAngle = 0.f;
  return t;
}

// Separators take half a row; layout, hit test and drawing all use this, so they agree on where
// each item lies.
float ItemHeight(const IPopupMenu::Item& item, float rowH) { return item.GetIsSeparator() ? 0.5f * rowH : rowH; }

// Item top is the panel top plus the heights of all earlier items; with rows of 20 and a separator
// at index 1, item 2 starts 30 below the top.
IRECT ItemRect(const PopupMenuState::Panel& p, int index) {
  float y = p.rect.T;
  for (int i = 0; i < index; ++i) y += ItemHeight(*p.menu->GetItem(i), p.rowH);
  return IRECT(p.rect.L, y, p.rect.R, y + ItemHeight(*p.menu->GetItem(index), p.rowH));
}

// Scans the same heights as ItemRect; -1 when the point is outside the panel.
int ItemAt(const PopupMenuState::Panel& p, float x, float y) {
  if (!p.rect.Contains(x, y)) return -1;
  float top = p.rect.T;
  for (int i = 0; i < p.menu->NItems(); ++i) {
    const float h = ItemHeight(*p.menu->GetItem(i), p.rowH);
    if (y >= top && y < top + h) return i;
    top += h;
  }
  return -1;
}

bool Selectable(const IPopupMenu::Item* item) { return item && item->GetIsChoosable() && item->GetEnabled(); }

// The open panel under the point, the deepest first (submenus lie over their parents); -1.
int PanelAt(const PopupMenuState& pm, float x, float y) {
  for (int k = int(pm.panels.size()) - 1; k >= 0; --k)
    if (pm.panels[size_t(k)].rect.Contains(x, y)) return k;
  return -1;
}

}  // namespace

// Rows are fitted to the editor's height and the width to the widest item text plus a row-wide
// margin on each side for the check mark and submenu arrow; the panel is then placed against
// anchor and clamped inside the editor.
void IGraphics::LayoutPopupPanel(int panelIdx, const IRECT& anchor, bool beside) {
  IGraphicsUIState& ui = UIState();
  PopupMenuState::Panel& p = ui.popup.panels[size_t(panelIdx)];
  const float W = float(mWidth), H = float(mHeight);
  float units = 0.f;  // height in rows
  for (int i = 0; i < p.menu->NItems(); ++i) units += p.menu->GetItem(i)->GetIsSeparator() ? 0.5f : 1.f;
  units = std::max(units, 1.f);
  // A menu taller than the editor gets smaller rows rather than items out of reach.
  p.rowH = std::min(ui.popupText.mSize * kRowFactor, (H - 2.f) / units);
  const IText t = MenuText(ui.popupText, p.rowH);
  float textW = 0.f;
  for (int i = 0; i < p.menu->NItems(); ++i) {
    IRECT r;
    textW = std::max(textW, MeasureText(t, p.menu->GetItem(i)->GetText(), r));
  }
  const float w = std::min(W, textW + 2.f * p.rowH + 8.f);
  const float h = units * p.rowH + 2.f;
  float left, top;
  // A submenu opens right of its item, or left of it when it would pass the right edge, first row
  // level with the item; a top menu opens below the anchor, or above it when there is no room
  // below but room above.
  if (beside) {
    left = anchor.R;
    if (left + w > W) left = anchor.L - w;
    top = anchor.T - 1.f;
  } else {
    left = anchor.L;
    top = anchor.B;
    if (top + h > H && anchor.T - h >= 0.f) top = anchor.T - h;
  }
  // Clamping keeps the panel inside the editor even when both placements fail; a panel as wide as
  // the editor starts at 0.
  left = std::clamp(left, 0.f, std::max(0.f, W - w));
  top = std::clamp(top, 0.f, std::max(0.f, H - h));
  // The rect covers the rows only, one unit below the placed top; the extra 2 in h leaves room for
  // the frame.
  p.rect = IRECT(left, top + 1.f, left + w, top + 1.f + units * p.rowH);
  AddDirty(p.Area());
}

// Any open menu is closed without a choice and an open text field is committed first, so the new
// menu is the only prompt open; an empty anchor falls back to the control's rect.
void IGraphics::CreatePopupMenu(IControl& control, IPopupMenu& menu, const IRECT& anchor, int valIdx) {
  IGraphicsUIState& ui = UIState();
  if (ui.popup.IsOpen()) ClosePopupMenu(nullptr);
  if (ui.entry.IsOpen()) CloseTextEntry(true);
  ClearTooltip();
  PopupMenuState& pm = ui.popup;
  pm.control = &control;
  pm.menu = &menu;
  pm.valIdx = valIdx;
  pm.promptParam = kNoParameter;
  pm.anchor = anchor.Empty() ? control.GetRECT() : anchor;
  // The chosen index starts at -1 so a menu reused from an earlier opening does not report an old
  // choice.
  menu.SetChosenItemIdx(-1);
  pm.panels.clear();
  pm.panels.push_back({&menu, IRECT(), 0.f, -1, -1});
  LayoutPopupPanel(0, pm.anchor, false);
  // If the menu opens during the press that captured this control, that press's OnMouseUp is
  // skipped; its gesture notices still end.
  if (ui.capture == &control) ui.swallowRelease = true;
}

bool IGraphics::PopupMenuIsOpen() const { return UIState().popup.IsOpen(); }
const IPopupMenu* IGraphics::GetOpenPopupMenu() const { return UIState().popup.menu; }

// Cuts the panel list back to panelIdx and its ancestors, then opens the item's submenu as the new
// deepest panel; an item without an enabled submenu only closes the deeper panels.
void IGraphics::OpenSubmenu(int panelIdx, int item) {
  PopupMenuState& pm = UIState().popup;
  // Removed panels are marked dirty first, since their rects are gone once the list shrinks.
  for (size_t i = size_t(panelIdx) + 1; i < pm.panels.size(); ++i) AddDirty(pm.panels[i].Area());
  pm.panels.resize(size_t(panelIdx) + 1);
  const IPopupMenu::Item* it = pm.panels[size_t(panelIdx)].menu->GetItem(item);
  if (!it || !it->GetSubmenu() || !it->GetEnabled()) return;
  it->GetSubmenu()->SetChosenItemIdx(-1);
  const IRECT itemRect = ItemRect(pm.panels[size_t(panelIdx)], item);
  pm.panels.push_back({it->GetSubmenu(), IRECT(), 0.f, -1, item});
  LayoutPopupPanel(int(pm.panels.size()) - 1, itemRect, true);
}

// State is cleared before reporting, so a handler may open another menu or prompt. A menu from
// PromptUserInput sets its parameter through the typed-value path inside begin and end notices
// instead of calling OnPopupSelection, and its dismissal does nothing.
void IGraphics::ClosePopupMenu(IPopupMenu* chosenIn) {
  PopupMenuState& pm = UIState().popup;
  if (!pm.IsOpen()) return;
  for (const auto& p : pm.panels) AddDirty(p.Area());
  IControl* control = pm.control;
  const int valIdx = pm.valIdx;
  const int promptParam = pm.promptParam;
  // Moving ownership into a local keeps a prompt's menu alive until this call returns, since
  // chosenIn may point at it.
  std::unique_ptr<IPopupMenu> owned = std::move(pm.ownedMenu);
  pm.control = nullptr;
  pm.menu = nullptr;
  pm.promptParam = kNoParameter;
  pm.panels.clear();
  if (promptParam >= 0) {
    const IParam* param = mDelegate.GetParam(promptParam);
    const int chosen = chosenIn ? chosenIn->GetChosenItemIdx() : -1;
    // The chosen index maps to the parameter's listed value; item 2 of texts Off, Low, High gives
    // High's value, normalized for the control.
    if (param && chosen >= 0 && chosen < param->NDisplayTexts()) {
      const double value = param->DisplayTextAt(chosen).value;
      mDelegate.BeginTypedValueFromUI(promptParam, value);
      mDelegate.BeginInformHostOfParamChangeFromUI(promptParam);
      control->OnTextEntryValue(param->ToNormalized(value), valIdx);
      mDelegate.EndInformHostOfParamChangeFromUI(promptParam);
      mDelegate.EndTypedValueFromUI();
    }
    return;
  }
  control->OnPopupSelection(chosenIn, valIdx);
}

// A press outside every panel dismisses the menu; a press inside is consumed even on a separator
// or disabled item. A submenu item opens its submenu unless it is already open; any other
// selectable item becomes the choice.
bool IGraphics::PopupMouseDown(float x, float y) {
  PopupMenuState& pm = UIState().popup;
  const int k = PanelAt(pm, x, y);
  if (k < 0) {
    ClosePopupMenu(nullptr);
    return true;
  }
  PopupMenuState::Panel& p = pm.panels[size_t(k)];
  const int i = ItemAt(p, x, y);
  IPopupMenu::Item* item = p.menu->GetItem(i);
  if (!Selectable(item)) return true;
  if (item->GetSubmenu()) {
    if (size_t(k) + 1 >= pm.panels.size() || pm.panels[size_t(k) + 1].openedFrom != i) OpenSubmenu(k, i);
    return true;
  }
  p.menu->SetChosenItemIdx(i);
  ClosePopupMenu(p.menu);
  return true;
}

// Acts on the deepest panel under the pointer: the highlight follows selectable items, a submenu
// item opens its submenu, and deeper panels close only when a selectable item without a submenu is
// hovered.
void IGraphics::PopupMouseMove(float x, float y) {
  PopupMenuState& pm = UIState().popup;
  const int k = PanelAt(pm, x, y);
  if (k < 0) return;
  PopupMenuState::Panel& p = pm.panels[size_t(k)];
  const int i = ItemAt(p, x, y);
  const int hover = Selectable(p.menu->GetItem(i)) ? i : -1;
  if (hover != p.hover) {
    p.hover = hover;
    AddDirty(p.rect);
  }
  const IPopupMenu::Item* item = p.menu->GetItem(hover);
  const bool subOpen = size_t(k) + 1 < pm.panels.size() && pm.panels[size_t(k) + 1].openedFrom == hover;
  if (item && item->GetSubmenu()) {
    if (!subOpen) OpenSubmenu(k, hover);
  } else if (hover >= 0 && size_t(k) + 1 < pm.panels.size()) {
    OpenSubmenu(k, -1);  // closes the deeper panels
  }
}

// Acts on the deepest open panel: left closes that submenu, right opens a highlighted submenu,
// return opens it or chooses a plain item; every key reports true while the menu is open.
bool IGraphics::PopupKey(int key) {
  PopupMenuState& pm = UIState().popup;
  if (key == kVK_ESCAPE) {
    ClosePopupMenu(nullptr);
    return true;
  }
  const int k = int(pm.panels.size()) - 1;
  PopupMenuState::Panel& p = pm.panels[size_t(k)];
  const int n = p.menu->NItems();
  const auto step = [&](int dir) {
    int i = p.hover;
    for (int tries = 0; tries < n; ++tries) {
      // With nothing highlighted, down starts at the first item and up at the last; tries stops
      // after one lap when nothing is selectable. Example: 4 items, hover 3, dir 1 gives (3 + 1 +
      // 4) % 4 = 0.
      i = i < 0 ? (dir > 0 ? 0 : n - 1) : (i + dir + n) % n;
      if (Selectable(p.menu->GetItem(i))) {
        p.hover = i;
        AddDirty(p.rect);
        return;
      }
    }
  };
  switch (key) {
    case kVK_DOWN: step(1); return true;
    case kVK_UP: step(-1); return true;
    case kVK_LEFT:
      if (k > 0) OpenSubmenu(k - 1, -1);
      return true;
    case kVK_RIGHT:
    case kVK_RETURN: {
      IPopupMenu::Item* item = p.menu->GetItem(p.hover);
      if (!Selectable(item)) return true;
      if (item->GetSubmenu()) {
        OpenSubmenu(k, p.hover);
      } else if (key == kVK_RETURN) {
        p.menu->SetChosenItemIdx(p.hover);
        ClosePopupMenu(p.menu);
      }
      return true;
    }
    default: return true;
  }
}

// Chooses by a text path with segments split at '>', so "Sort>By name" picks "By name" in the
// submenu of "Sort"; each segment must equal a selectable item's whole text, first match winning.
// It fails without closing the menu when a segment has no match, a middle item has no submenu, or
// the last item has one.
bool IGraphics::ChoosePopupMenuItem(const char* path) {
  PopupMenuState& pm = UIState().popup;
  if (!pm.IsOpen() || !path) return false;
  IPopupMenu* menu = pm.menu;
  const char* seg = path;
  while (menu) {
    const char* end = std::strchr(seg, '>');
    const size_t len = end ? size_t(end - seg) : std::strlen(seg);
    int found = -1;
    for (int i = 0; i < menu->NItems() && found < 0; ++i) {
      const IPopupMenu::Item* item = menu->GetItem(i);
      if (Selectable(item) && std::strlen(item->GetText()) == len && std::strncmp(item->GetText(), seg, len) == 0)
        found = i;
    }
    if (found < 0) return false;
    IPopupMenu::Item* item = menu->GetItem(found);
    if (end) {
      menu = item->GetSubmenu();
      seg = end + 1;
      continue;
    }
    if (item->GetSubmenu()) return false;
    menu->SetChosenItemIdx(found);
    ClosePopupMenu(menu);
    return true;
  }
  return false;
}

// Parents paint first so submenus lie over them; each panel gets a shadow, background and frame,
// then per item a separator line or a highlight, check mark, text and submenu arrow.
void IGraphics::DrawPopupMenu() {
  const IGraphicsUIState& ui = UIState();
  const IColor bg = ui.popupText.mTextEntryBGColor;
  const IColor fg = ui.popupText.mFGColor;
  const IColor hl(255, 60, 110, 200);
  const IColor grey(255, 150, 150, 150);
  for (const PopupMenuState::Panel& p : ui.popup.panels) {
    BeginPaint(p.Area());
    FillRect(IColor(70, 0, 0, 0), p.rect.GetTranslated(3.f, 3.f));
    FillRect(bg, p.rect);
    DrawRect(IColor(255, 120, 120, 120), p.rect);
    const IText t = MenuText(ui.popupText, p.rowH);
    for (int i = 0; i < p.menu->NItems(); ++i) {
      const IPopupMenu::Item& item = *p.menu->GetItem(i);
      const IRECT r = ItemRect(p, i);
      if (item.GetIsSeparator()) {
        DrawHorizontalLine(grey, r.MH(), r.L + 4.f, r.R - 4.f);
        continue;
      }
      const bool hover = i == p.hover;
      // The next panel in the list is this panel's child, so the item it opened from stays
      // highlighted while the pointer is in the submenu.
      const bool open = &p != &ui.popup.panels.back() && (&p + 1)->openedFrom == i;
      if (hover || open) FillRect(hl, r);
      const IColor c = !item.GetEnabled() ? grey : (hover || open) ? COLOR_WHITE : fg;
      if (item.GetChecked()) {
        const float s = p.rowH;
        PathClear();
        // A two-segment tick scaled to the row height, inside the left margin reserved by
        // LayoutPopupPanel.
        PathMoveTo(r.L + 0.25f * s, r.T + 0.52f * s);
        PathLineTo(r.L + 0.42f * s, r.T + 0.70f * s);
        PathLineTo(r.L + 0.72f * s, r.T + 0.30f * s);
        PathStroke(c, std::max(1.f, 0.09f * s));
      }
      // Text sits between the one-row margins left for the check mark and the arrow.
      DrawText(t.WithFGColor(c), item.GetText(), IRECT(r.L + p.rowH, r.T, r.R - p.rowH, r.B));
      if (item.GetSubmenu()) {
        const float s = p.rowH;
        FillTriangle(c, r.R - 0.55f * s, r.T + 0.3f * s, r.R - 0.55f * s, r.B - 0.3f * s, r.R - 0.3f * s, r.MH());
      }
    }
    EndPaint();
  }
}

// Input dispatch: the control under the pointer, capture from press to release, the
// gesture notices around a press on a parameter control, and the modal overlays first.
#include <algorithm>
#include <cmath>

#include "platform/graphics/graphics_state.h"

namespace {

// Farther than any editor is from its corner: a coordinate beyond this is garbage.
constexpr float kMaxCoordinate = 1.0e5f;
// Largest wheel step accepted; OnMouseWheel drops any larger or non-finite delta rather than
// passing it on.
constexpr float kMaxWheelDelta = 1000.f;

// True only when both coordinates are finite and within kMaxCoordinate of zero; for example (NaN,
// 10) or (2e5, 0) fail, and callers then ignore the event or fall back to the last known position.
bool Finite(float x, float y) {
  return std::isfinite(x) && std::isfinite(y) && std::fabs(x) < kMaxCoordinate && std::fabs(y) < kMaxCoordinate;
}

// A control takes pointer input only when it is shown, enabled and not set to ignore the mouse;
// the hit test applies this to the resizer and to every control alike.
bool Takes(const IControl& c) { return !c.IsHidden() && !c.IsDisabled() && !c.GetIgnoreMouse(); }

}  // namespace

// Half-open bounds: with mWidth 800, x = 799.9 is inside and x = 800 is outside, so the far edges
// belong to no control.
bool IGraphics::InEditor(float x, float y) const {
  return Finite(x, y) && x >= 0.f && y >= 0.f && x < float(mWidth) && y < float(mHeight);
}

// Hit test: the resizer is checked before every control so it wins at its corner, then controls
// from last to first, so the one added latest wins an overlap; idx gets the control's list index,
// or stays -1 for the resizer or a miss, and forMouseOver does not change the result.
IControl* IGraphics::ControlAt(float x, float y, bool forMouseOver, int* idx) const {
  (void)forMouseOver;
  const IGraphicsUIState& ui = UIState();
  if (idx) *idx = -1;
  if (ui.resizer && Takes(*ui.resizer) && ui.resizer->GetTargetRECT().Contains(x, y)) return ui.resizer.get();
  for (int i = int(ui.controls.size()) - 1; i >= 0; --i) {
    IControl& c = *ui.controls[size_t(i)];
    if (Takes(c) && c.GetTargetRECT().Contains(x, y)) {
      if (idx) *idx = i;
      return &c;
    }
  }
  return nullptr;
}

// Makes the control the capture target and gathers each distinct existing parameter it edits; each
// gets a begin notice, then one gesture begin follows, all before the control's OnMouseDown, so a
// value change made by the press already falls inside the gesture.
void IGraphics::BeginCapture(IControl* control, float x, float y, const IMouseMod& mod, bool asDoubleClick) {
  (void)asDoubleClick;
  IGraphicsUIState& ui = UIState();
  ui.capture = control;
  // A fresh press starts with its release delivered; CreatePopupMenu sets this flag when the
  // captured control opens a menu.
  ui.swallowRelease = false;
  ui.captureParams.clear();
  for (int v = 0; v < control->NVals(); ++v) {
    const int p = control->GetParamIdx(v);
    // A control with two values on the same parameter lists it once, so begin and end notices pair
    // up one to one.
    if (p >= 0 && mDelegate.GetParam(p) &&
        std::find(ui.captureParams.begin(), ui.captureParams.end(), p) == ui.captureParams.end())
      ui.captureParams.push_back(p);
  }
  if (!ui.captureParams.empty()) {
    for (int p : ui.captureParams) mDelegate.BeginInformHostOfParamChangeFromUI(p);
    mDelegate.GestureBeginFromUI();
    // The last touched parameter is the one under the pointer; with no value slot there, slot 0's
    // parameter is used, and if that is no parameter, the first captured one. Example: values on
    // params 4 and 7, press over slot 1 gives 7.
    const int slot = control->GetValIdxForPos(x, y);
    const int touched = control->GetParamIdx(slot == kNoValIdx ? 0 : slot);
    mDelegate.SetLastTouchedParamFromUI(touched >= 0 ? touched : ui.captureParams.front());
  }
  control->OnMouseDown(x, y, mod);
}

// State is reset before the control's OnMouseUp runs, so a release handler that opens a prompt or
// starts another press sees a free state; the gesture end then precedes each end notice, mirroring
// BeginCapture's order.
void IGraphics::EndCapture(float x, float y, const IMouseMod& mod) {
  IGraphicsUIState& ui = UIState();
  IControl* control = ui.capture;
  std::vector<int> params;
  // Taking the list out first means the end notices go to exactly the parameters begun at the
  // press, even if OnMouseUp changes the capture state.
  params.swap(ui.captureParams);
  const bool swallow = ui.swallowRelease;
  ui.capture = nullptr;
  ui.swallowRelease = false;
  if (ui.resizing && ui.resizer) ui.resizer->SetDirty(false);  // the gesture is part of its look
  ui.resizing = false;
  if (control && !swallow) control->OnMouseUp(x, y, mod);
  if (!params.empty()) {
    mDelegate.GestureEndFromUI();
    for (int p : params) mDelegate.EndInformHostOfParamChangeFromUI(p);
  }
  ui.captureParams.swap(params);  // keeps the storage for the next press
  ui.captureParams.clear();
}

// Ends a capture without calling the control: with capture cleared and the release swallowed,
// EndCapture only sends the gesture end and the end notices for the parameters begun, at the last
// pointer position.
void IGraphics::AbandonCapture() {
  IGraphicsUIState& ui = UIState();
  if (!ui.capture) return;
  ui.swallowRelease = true;
  ui.capture = nullptr;  // the control may be gone
  EndCapture(ui.lastX, ui.lastY, IMouseMod());
}

void IGraphics::OnMouseDown(float x, float y, const IMouseMod& mod) {
  IGraphicsUIState& ui = UIState();
  if (!InEditor(x, y)) return;
  ClearTooltip();
  // Overlays take the press in this order: message box, then open popup, then open text field;
  // while any is open the press never reaches the controls beneath.
  if (!ui.boxes.queue.empty()) {
    MessageBoxMouseDown(x, y);
    return;
  }
  if (ui.popup.IsOpen()) {
    PopupMouseDown(x, y);
    return;
  }
  if (ui.entry.IsOpen()) {
    TextEntryMouseDown(x, y);
    return;
  }
  if (ui.capture) return;  // another button while one is held
  // lastX and lastY are where drag deltas are measured from and where an abandoned capture ends.
  ui.lastX = x;
  ui.lastY = y;
  if (IControl* c = ControlAt(x, y, false)) BeginCapture(c, x, y, mod, false);
}

void IGraphics::OnMouseUp(float x, float y, const IMouseMod& mod) {
  IGraphicsUIState& ui = UIState();
  if (!ui.capture) return;
  // A garbage release position falls back to the last known point so the control still gets its
  // release.
  if (!Finite(x, y)) {
    x = ui.lastX;
    y = ui.lastY;
  } else if (!ui.resizing) {
    // The release ends the gesture wherever it happens; the control sees it at the edge.
    x = std::clamp(x, 0.f, std::nextafter(float(mWidth), 0.f));
    y = std::clamp(y, 0.f, std::nextafter(float(mHeight), 0.f));
  }
  EndCapture(x, y, mod);
  // Released outside the editor (a resize ends at its new corner): the pointer has left it.
  if (InEditor(x, y))
    OnMouseOver(x, y, mod);
  else
    EndHover();
}

// Drags go to the captured control; without a capture only an open popup follows the pointer.
void IGraphics::OnMouseDrag(float x, float y, float dX, float dY, const IMouseMod& mod) {
  IGraphicsUIState& ui = UIState();
  if (!Finite(x, y)) return;
  if (!ui.capture) {
    if (ui.popup.IsOpen() && InEditor(x, y)) PopupMouseMove(x, y);
    return;
  }
  // While resizing, the drag sets the size: in Scale mode the width and height stay and the draw
  // scale becomes the smaller pointer-to-press ratio times the current scale; otherwise the
  // pointer position becomes the new width and height.
  if (ui.resizing) {
    ui.lastX = x;
    ui.lastY = y;
    if (ui.resizerMode == EUIResizerMode::Scale) {
      if (ui.resizeDownX > 0.f && ui.resizeDownY > 0.f) {
        // Example: press at (400, 300) with scale 1, drag to (600, 330): min(1.5, 1.1) gives a new
        // scale of 1.1.
        const float s = std::min(x / ui.resizeDownX, y / ui.resizeDownY) * mDrawScale;
        if (s > 0.f) Resize(mWidth, mHeight, s);
      }
    } else {
      Resize(int(std::lround(x)), int(std::lround(y)), mDrawScale);
    }
    return;
  }
  // Clamped like the release, so a drag outside the editor pins the position one float step inside
  // the edge.
  x = std::clamp(x, 0.f, std::nextafter(float(mWidth), 0.f));
  y = std::clamp(y, 0.f, std::nextafter(float(mHeight), 0.f));
  // The host's deltas count (a locked pointer moves by deltas alone) unless they are garbage.
  if (!std::isfinite(dX) || std::fabs(dX) > kMaxCoordinate) dX = x - ui.lastX;
  if (!std::isfinite(dY) || std::fabs(dY) > kMaxCoordinate) dY = y - ui.lastY;
  ui.lastX = x;
  ui.lastY = y;
  if (ui.popup.IsOpen()) {
    PopupMouseMove(x, y);
    return;
  }
  // With a message box open, the drag still updates the tracked position but does not reach the
  // control.
  if (!ui.boxes.queue.empty()) return;
  ui.capture->OnMouseDrag(x, y, dX, dY, mod);
}

// A double click on an open overlay is handled as a single press on it, so the second click is not
// lost.
void IGraphics::OnMouseDoubleClick(float x, float y, const IMouseMod& mod) {
  IGraphicsUIState& ui = UIState();
  if (!InEditor(x, y)) return;
  if (!ui.boxes.queue.empty() || ui.popup.IsOpen() || ui.entry.IsOpen()) {
    OnMouseDown(x, y, mod);
    return;
  }
  if (ui.capture) return;
  ClearTooltip();
  ui.lastX = x;
  ui.lastY = y;
  IControl* c = ControlAt(x, y, false);
  if (!c) return;
  // Controls that take a double click as a single click get a normal capture with its parameter
  // notices; others get OnMouseDoubleClick with no capture or gesture.
  if (c->GetMouseDblAsSingleClick())
    BeginCapture(c, x, y, mod, true);
  else
    c->OnMouseDoubleClick(x, y, mod);
}

void IGraphics::OnMouseWheel(float x, float y, const IMouseMod& mod, float d) {
  IGraphicsUIState& ui = UIState();
  if (!InEditor(x, y) || !std::isfinite(d) || std::fabs(d) > kMaxWheelDelta) return;
  if (!ui.boxes.queue.empty() || ui.popup.IsOpen() || ui.entry.IsOpen()) return;
  ClearTooltip();
  // A wheel turn during a press goes to the captured control even when the pointer is elsewhere.
  IControl* target = ui.capture ? ui.capture : ControlAt(x, y, false);
  if (target) target->OnMouseWheel(x, y, mod, d);
}

// Nothing below the popup branch changes while a message box is open or a button is held.
void IGraphics::OnMouseOver(float x, float y, const IMouseMod& mod) {
  IGraphicsUIState& ui = UIState();
  if (!InEditor(x, y)) return;
  ClearTooltip();
  ui.lastX = x;
  ui.lastY = y;
  if (ui.popup.IsOpen()) {
    PopupMouseMove(x, y);
    return;
  }
  if (!ui.boxes.queue.empty() || ui.capture) return;
  int idx = -1;
  IControl* c = ControlAt(x, y, true, &idx);
  const bool overResizer = c && c == ui.resizer.get();
  // The resizer gets OnMouseOut once when the pointer leaves it, tracked by resizerOver, and
  // OnMouseOver on every move over it.
  if (ui.resizer && ui.resizerOver != overResizer) {
    ui.resizerOver = overResizer;
    if (!overResizer) ui.resizer->OnMouseOut();
  }
  if (overResizer) ui.resizer->OnMouseOver(x, y, mod);
  // The tooltip follows the hovered index even when mouse-over notices are disabled, so OnIdle can
  // still show it.
  ui.tooltip.controlIdx = idx;
  if (!ui.mouseOverEnabled) return;
  SetMouseOverIdx(idx);
  if (IControl* over = GetControl(idx)) over->OnMouseOver(x, y, mod);
}

void IGraphics::OnMouseOut() { EndHover(); }

// The control held by a press keeps its resizer or mouse-over state, so it is not told the pointer
// left in the middle of a gesture.
void IGraphics::EndHover() {
  IGraphicsUIState& ui = UIState();
  ClearTooltip();
  ui.tooltip.controlIdx = -1;
  const IControl* held = ui.capture;
  if (ui.resizer && ui.resizerOver && held != ui.resizer.get()) {
    ui.resizerOver = false;
    ui.resizer->OnMouseOut();
  }
  if (GetControl(ui.mouseOverIdx) != held) SetMouseOverIdx(-1);
}

// Keys go only to an open overlay, message box first; false tells the caller the key was not used.
bool IGraphics::OnKeyDown(int virtualKey, const IMouseMod& mod) {
  (void)mod;
  IGraphicsUIState& ui = UIState();
  if (!ui.boxes.queue.empty()) return MessageBoxKey(virtualKey);
  if (ui.entry.IsOpen()) return TextEntryKey(virtualKey);
  if (ui.popup.IsOpen()) return PopupKey(virtualKey);
  return false;
}

// Text goes only to an open text field, and not while a message box covers it.
void IGraphics::OnTextInput(const char* utf8) {
  IGraphicsUIState& ui = UIState();
  if (!utf8 || !ui.boxes.queue.empty()) return;
  if (ui.entry.IsOpen()) TextEntryInsert(utf8);
}

void IGraphics::OnDrop(const char* path, float x, float y) {
  IGraphicsUIState& ui = UIState();
  if (!path || !*path || !InEditor(x, y)) return;
  // Drops are refused while any overlay is open or a button is held.
  if (!ui.boxes.queue.empty() || ui.popup.IsOpen() || ui.entry.IsOpen() || ui.capture) return;
  if (IControl* c = ControlAt(x, y, false)) c->OnDrop(path);
}

// Counts idle ticks with the pointer at rest over a control with tooltip text; ClearTooltip resets
// the count on every pointer event, so the tooltip appears only after a pause.
void IGraphics::OnIdle() {
  IGraphicsUIState& ui = UIState();
  TooltipState& t = ui.tooltip;
  if (!t.enabled || t.shown || ui.capture || ui.popup.IsOpen() || ui.entry.IsOpen() ||
      !ui.boxes.queue.empty())
    return;
  IControl* c = GetControl(t.controlIdx);
  if (!c || c->IsHidden() || !*c->GetTooltip()) return;
  // About half a second of rest at the host's rate.
  if (++t.restTicks < std::max(1, mFPS / 2)) return;
  // Example: at mFPS 60 the tooltip appears on the 30th tick; at mFPS 1 the max keeps the wait at
  // one tick.
  t.shown = true;
  t.text = c->GetTooltip();
  const IText style(13.f, COLOR_WHITE, UIState().popupText.mFont.c_str(), EAlign::Near, EVAlign::Top);
  IRECT box(ui.lastX, ui.lastY, ui.lastX, ui.lastY);
  const float w = MeasureText(style, t.text.c_str(), box);
  const float bw = w + 12.f, bh = box.H() + 8.f;
  // Placed below and right of the pointer, moved left when it would pass the right edge, above the
  // pointer when past the bottom, never past the left or top. Example: mWidth 400, width 120,
  // lastX 350: left 362 overflows, so left becomes 280.
  float left = ui.lastX + 12.f, top = ui.lastY + 18.f;
  if (left + bw > float(mWidth)) left = std::max(0.f, float(mWidth) - bw);
  if (top + bh > float(mHeight)) top = std::max(0.f, ui.lastY - bh - 4.f);
  t.rect = IRECT(left, top, left + bw, top + bh);
  AddDirty(t.Area());
}

// Restarts the rest count on every call; a repaint is requested only when a tooltip was visible.
void IGraphics::ClearTooltip() {
  TooltipState& t = UIState().tooltip;
  t.restTicks = 0;
  if (!t.shown) return;
  t.shown = false;
  AddDirty(t.Area());
}

void IGraphics::DrawTooltip() {
  const TooltipState& t = UIState().tooltip;
  if (!t.shown) return;
  BeginPaint(t.Area());
  FillRect(IColor(235, 30, 32, 36), t.rect);
  // Stroked inside the box: a line on its edge would be half cut away.
  constexpr float kOutline = 1.f;
  DrawRect(IColor(255, 110, 110, 110), t.rect.GetPadded(-0.5f * kOutline), nullptr, kOutline);
  const IText style(13.f, COLOR_WHITE, UIState().popupText.mFont.c_str(), EAlign::Center, EVAlign::Middle);
  DrawText(style, t.text.c_str(), t.rect);
  EndPaint();
}

// Later overlays paint over earlier ones: a message box covers a menu and text field, and the
// tooltip lies above all.
void IGraphics::DrawOverlays() {
  DrawPopupMenu();
  DrawTextEntry();
  DrawMessageBox();
  DrawTooltip();
}

// The graphics context's life, size and scale, control list and redraw of what is dirty.
#include <algorithm>
#include <cmath>

#include <sstream>

#include "platform/files/extension_match.h"
#include "platform/files/path_rule.h"
#include "platform/graphics/graphics_state.h"
#include "platform/plug/iparam.h"

IGraphics::IGraphics(IGEditorDelegate& delegate, int w, int h, int fps, float scale)
    : mDelegate(delegate),
      mWidth(std::max(1, w)),
      mHeight(std::max(1, h)),
      mFPS(fps > 0 ? fps : 60),
      mDrawScale(std::isfinite(scale) && scale > 0.f ? scale : 1.f),
      mDraw(std::make_unique<IGraphicsDrawState>()),
      mUI(std::make_unique<IGraphicsUIState>()) {
  mUI->initialW = mWidth;
  mUI->initialH = mHeight;
  mUI->initialScale = mDrawScale;
  MakeSurface();
  mUI->extraDirty = GetBounds();
}

IGraphics::~IGraphics() {
  // Boxes never answered hear that they will not be.
  MessageBoxState& boxes = mUI->boxes;
  while (!boxes.queue.empty()) {
    auto onAnswer = std::move(boxes.queue.front().onAnswer);
    boxes.queue.pop_front();
    if (onAnswer) onAnswer(kNoResult);
  }
  AbandonCapture();
  HideMouseCursor(false, false);
  // Controls go first: their destructors may still reach the context.
  mUI->controls.clear();
  mUI->resizer.reset();
}

void IGraphics::SetScreenScale(float scale) {
  if (!std::isfinite(scale)) return;
  scale = std::clamp(scale, 0.5f, 4.f);
  if (scale == mScreenScale) return;
  mScreenScale = scale;
  MakeSurface();
  SetAllControlsDirty();
}

void IGraphics::SetSizeConstraints(int minW, int maxW, int minH, int maxH) {
  IGraphicsUIState& ui = UIState();
  ui.minW = std::max(1, std::min(minW, maxW));
  ui.maxW = std::max(ui.minW, maxW);
  ui.minH = std::max(1, std::min(minH, maxH));
  ui.maxH = std::max(ui.minH, maxH);
}

void IGraphics::SetScaleConstraints(float lowest, float highest) {
  if (!std::isfinite(lowest) || !std::isfinite(highest)) return;
  IGraphicsUIState& ui = UIState();
  ui.minScale = std::max(0.1f, std::min(lowest, highest));
  ui.maxScale = std::max(ui.minScale, std::max(lowest, highest));
}

void IGraphics::Resize(int w, int h, float scale) {
  IGraphicsUIState& ui = UIState();
  if (!std::isfinite(scale)) scale = mDrawScale;
  w = std::clamp(w, ui.minW, ui.maxW);
  h = std::clamp(h, ui.minH, ui.maxH);
  scale = std::clamp(scale, ui.minScale, ui.maxScale);
  if (w == mWidth && h == mHeight && scale == mDrawScale) return;
  mWidth = w;
  mHeight = h;
  mDrawScale = scale;
  MakeSurface();
  // The controls move under the pointer: what it was over is found again at the next move.
  EndHover();
  ui.boxes.laidOut = false;
  if (ui.popup.IsOpen()) ClosePopupMenu(nullptr);
  if (mLayoutOnResize) mDelegate.LayoutUI(this);
  for (auto& c : ui.controls) c->OnRescale();
  if (ui.resizer) ui.resizer->OnRescale();
  SetAllControlsDirty();
  if (ui.hooks.sizeChanged) ui.hooks.sizeChanged();
}

void IGraphics::ResetToInitialSize() {
  const IGraphicsUIState& ui = UIState();
  Resize(ui.initialW, ui.initialH, ui.initialScale);
}

// ---- Controls ----

IControl* IGraphics::AttachControl(IControl* control, int tag, const char* group) {
  if (!control) return nullptr;
  control->SetGraphics(this, tag, group);
  UIState().controls.emplace_back(control);
  control->SetDirty(false);
  return control;
}

int IGraphics::NControls() const { return int(UIState().controls.size()); }

IControl* IGraphics::GetControl(int idx) const {
  const auto& controls = UIState().controls;
  return idx >= 0 && idx < int(controls.size()) ? controls[size_t(idx)].get() : nullptr;
}

IControl* IGraphics::GetControlWithTag(int tag) const {
  if (tag == kNoTag) return nullptr;
  for (const auto& c : UIState().controls)
    if (c->GetTag() == tag) return c.get();
  return nullptr;
}

int IGraphics::GetControlIdx(const IControl* control) const {
  const auto& controls = UIState().controls;
  for (size_t i = 0; i < controls.size(); ++i)
    if (controls[i].get() == control) return int(i);
  return -1;
}

void IGraphics::ForAllControls(const IControlFunction& func) {
  for (auto& c : UIState().controls) func(*c);
}

void IGraphics::ForMatchingControls(const IControlFunction& func, int paramIdx) {
  for (auto& c : UIState().controls)
    if (c->LinkedToParam(paramIdx) != kNoValIdx) func(*c);
}

void IGraphics::RemoveAllControls() {
  IGraphicsUIState& ui = UIState();
  if (ui.popup.IsOpen()) ClosePopupMenu(nullptr);
  if (ui.entry.IsOpen()) CloseTextEntry(false);
  AbandonCapture();
  ui.mouseOverIdx = -1;
  ClearTooltip();
  ui.controls.clear();
  AddDirty(GetBounds());
}

void IGraphics::SetAllControlsDirty() {
  IGraphicsUIState& ui = UIState();
  for (auto& c : ui.controls) c->SetDirty(false);
  if (ui.resizer) ui.resizer->SetDirty(false);
  AddDirty(GetBounds());
}

void IGraphics::AttachCornerResizer(ICornerResizerControl* control, EUIResizerMode mode, bool layoutOnResize) {
  IGraphicsUIState& ui = UIState();
  if (!control) return;
  control->SetGraphics(this, kNoTag, "");
  ui.resizer.reset(control);
  ui.resizerMode = mode;
  mLayoutOnResize = layoutOnResize;
  control->SetDirty(false);
}

ICornerResizerControl* IGraphics::GetCornerResizer() const { return UIState().resizer.get(); }
EUIResizerMode IGraphics::GetResizerMode() const { return UIState().resizerMode; }
void IGraphics::SetResizerMode(EUIResizerMode mode) { UIState().resizerMode = mode; }

void IGraphics::StartDragResize() {
  IGraphicsUIState& ui = UIState();
  ui.resizing = true;
  if (ui.resizer) ui.resizer->SetDirty(false);  // the gesture is part of its look
  ui.resizeDownX = ui.lastX;
  ui.resizeDownY = ui.lastY;
  ui.resizeDownScale = mDrawScale;
}

bool IGraphics::IsDragResizing() const { return UIState().resizing; }

void IGraphics::AttachTextEntryControl() { UIState().hasTextEntry = true; }
bool IGraphics::HasTextEntryControl() const { return UIState().hasTextEntry; }

void IGraphics::AttachPopupMenuControl(const IText& text, const IRECT& bounds) {
  IGraphicsUIState& ui = UIState();
  ui.hasPopupMenu = true;
  ui.popupText = text;
  ui.popupBounds = bounds;
}

bool IGraphics::HasPopupMenuControl() const { return UIState().hasPopupMenu; }

void IGraphics::EnableMouseOver(bool on) {
  IGraphicsUIState& ui = UIState();
  ui.mouseOverEnabled = on;
  if (!on) SetMouseOverIdx(-1);
}

bool IGraphics::MouseOverEnabled() const { return UIState().mouseOverEnabled; }

void IGraphics::EnableTooltips(bool on) {
  TooltipState& t = UIState().tooltip;
  if (t.enabled == on) return;
  t.enabled = on;
  if (!on) ClearTooltip();
}

bool IGraphics::TooltipsEnabled() const { return UIState().tooltip.enabled; }
int IGraphics::GetMouseOverIdx() const { return UIState().mouseOverIdx; }

void IGraphics::SetMouseOverIdx(int idx) {
  IGraphicsUIState& ui = UIState();
  if (idx == ui.mouseOverIdx) return;
  if (IControl* old = GetControl(ui.mouseOverIdx)) old->OnMouseOut();
  ui.mouseOverIdx = GetControl(idx) ? idx : -1;
}

// ---- From the plug-in ----

void IGraphics::SendParameterValueFromDelegate(int paramIdx, double value, bool normalized) {
  if (paramIdx < 0 || !std::isfinite(value)) return;
  if (!normalized) {
    const IParam* param = mDelegate.GetParam(paramIdx);
    if (!param) return;
    value = param->ToNormalized(value);
  }
  for (auto& c : UIState().controls)
    for (int v = 0; v < c->NVals(); ++v)
      if (c->GetParamIdx(v) == paramIdx) c->SetValueFromDelegate(value, v);
}

void IGraphics::SendControlMsgFromDelegate(int ctrlTag, int msgTag, int dataSize, const void* data) {
  if (IControl* c = GetControlWithTag(ctrlTag)) c->OnDelegateMessage(msgTag, dataSize, data);
}

// ---- Host hooks ----

namespace {

// Whether `name` ends in one of the space-separated extensions `offered` ("ref wav aiff").
bool HasOfferedExtension(const std::string& name, const std::string& offered) {
  std::istringstream list(offered);
  for (std::string extension; list >> extension;)
    if (EndsWithExtension(name, "." + extension)) return true;
  return false;
}

}  // namespace

bool IGraphics::PromptForFile(std::string& path, const std::string& folder, EFileAction action,
                              const char* extensions) {
  const IGraphicsHostHooks& hooks = UIState().hooks;
  std::string chosen;
  const std::string offered = extensions ? extensions : "";
  const bool ok = hooks.promptForFile && hooks.promptForFile(chosen, folder, action, offered);
  path = ok ? chosen : std::string();
  // As a save dialog does: a name typed without one of the extensions offered (in any letter
  // case) gets the first one, so that the file is one the matching open dialog and folder
  // listings find: "v1.2" and "notes.txt" become "v1.2.qvp" and "notes.txt.qvp".
  const std::string name = SplitFolderAndName(path).name;
  const std::string first = offered.substr(0, offered.find(' '));
  if (action == EFileAction::Save && !first.empty() && !name.empty() && name != "." && name != ".." &&
      !HasOfferedExtension(name, offered))
    path += (name.back() == '.' ? "" : ".") + first;
  return ok && !path.empty();
}

bool IGraphics::OpenURL(const char* url) {
  const IGraphicsHostHooks& hooks = UIState().hooks;
  return url && *url && hooks.openURL && hooks.openURL(url);
}

void IGraphics::HideMouseCursor(bool hide, bool lock) {
  IGraphicsUIState& ui = UIState();
  lock = hide && lock;
  if (ui.cursorHidden == hide && ui.cursorLocked == lock) return;
  ui.cursorHidden = hide;
  ui.cursorLocked = lock;
  if (ui.hooks.cursor) ui.hooks.cursor(hide, lock);
}

void IGraphics::SetHostHooks(IGraphicsHostHooks hooks) { UIState().hooks = std::move(hooks); }

// ---- Redraw ----

void IGraphics::AddDirty(const IRECT& r) {
  IRECT& d = UIState().extraDirty;
  d = d.Union(r);
}

namespace {

// Joining two areas is worth it when their joint rectangle covers little more than the two
// do apart (base px^2 of slack, so that small neighbours are drawn together).
constexpr float kJoinSlack = 1024.f;

float Area(const IRECT& r) { return r.W() * r.H(); }

// The device pixels that r touches, and those pixels back in base coordinates.
IRECT DevicePixels(const IRECT& r, float ts) {
  return IRECT(std::floor(r.L * ts), std::floor(r.T * ts), std::ceil(r.R * ts), std::ceil(r.B * ts));
}
IRECT InBase(const IRECT& device, float ts) {
  return IRECT(device.L / ts, device.T / ts, device.R / ts, device.B / ts);
}

bool WorthJoining(const IRECT& a, const IRECT& b) {
  return Area(a.Union(b)) <= Area(a) + Area(b) + kJoinSlack;
}

// Adds `r` to `areas`, joining it with every area it is worth joining (and what those
// joins then reach), so that no two areas left are worth joining.
void AddArea(std::vector<IRECT>& areas, IRECT r) {
  if (r.Empty() || !(r.W() > 0.f) || !(r.H() > 0.f)) return;
  for (size_t i = 0; i < areas.size();) {
    if (!WorthJoining(areas[i], r)) {
      ++i;
      continue;
    }
    r = r.Union(areas[i]);
    areas[i] = areas.back();
    areas.pop_back();
    i = 0;
  }
  areas.push_back(r);
}

}  // namespace

bool IGraphics::DrawDirty(IRECT& deviceRegion) {
  IGraphicsUIState& ui = UIState();
  std::vector<IRECT>& areas = ui.dirtyAreas;
  areas.clear();
  // At most two per control and resizer and one for the rest: reserved once, never grown.
  const size_t most = 2 * ui.controls.size() + 3;
  if (areas.capacity() < most) areas.reserve(most);
  const IRECT bounds = GetBounds();
  AddArea(areas, ui.extraDirty.Intersect(bounds));
  ui.extraDirty = IRECT();
  // Each control's old and new place apart: a control that moved far leaves two small areas.
  const auto addControl = [&](IControl& c) {
    if (!c.IsDirty()) return;
    AddArea(areas, c.GetRECT().Intersect(bounds));
    AddArea(areas, c.LastDrawnRECT().Intersect(bounds));
  };
  for (const auto& c : ui.controls) addControl(*c);
  if (ui.resizer) addControl(*ui.resizer);
  // Every flag is settled before anything draws, since a control may be drawn in several areas.
  const auto settle = [](IControl& c) {
    const bool wasDirty = c.IsDirty();
    c.SetClean();
    if (wasDirty && c.IsHidden()) c.SetLastDrawnRECT(IRECT());
  };
  for (auto& c : ui.controls) settle(*c);
  if (ui.resizer) settle(*ui.resizer);
  if (areas.empty()) return false;

  // Each area is drawn on its own, from black up with every visible control that meets it in
  // list order (or from the opaque control that hides all below), so its pixels are those a
  // full redraw would give; the host gets their union.
  IGraphicsDrawState& d = DrawState();
  const float ts = GetTotalScale();
  const IRECT surface(0.f, 0.f, float(d.pixelW), float(d.pixelH));
  IRECT joint;
  for (const IRECT& area : areas) {
    // Whole device pixels, so that neighbouring redraws never leave half-covered seams.
    const IRECT device = DevicePixels(area, ts).Intersect(surface);
    if (device.Empty()) continue;
    joint = joint.Union(device);
    const IRECT region = InBase(device, ts);
    // Drawing starts at the last control that covers the whole area with opaque paint:
    // nothing under it, the black ground included, can show.
    size_t first = 0;
    bool covered = false;
    for (size_t i = ui.controls.size(); i-- > 0 && !covered;) {
      const IControl& c = *ui.controls[i];
      covered = !c.IsHidden() && c.OpaqueRECT().GetScaled(ts).Contains(device);
      if (covered) first = i;
    }
    BeginDrawRegion(region, !covered);
    // A control paints only the device pixels its rectangle touches: ink beyond it (a
    // glyph's overhang, a line on its edge) would stay behind when it alone is redrawn.
    const auto drawOne = [&](IControl& c) {
      if (c.IsHidden() || !c.GetRECT().Intersects(region)) return;
      c.SetLastDrawnRECT(c.GetRECT());
      BeginPaint(c.GetRECT());
      c.Draw(*this);
      EndPaint();
    };
    for (size_t i = first; i < ui.controls.size(); ++i) drawOne(*ui.controls[i]);
    if (ui.resizer) drawOne(*ui.resizer);
    DrawOverlays();
    EndDrawRegion();
  }
  if (joint.Empty()) return false;
  deviceRegion = joint;
  return true;
}

void IGraphics::BeginPaint(const IRECT& r) {
  IGraphicsDrawState& d = DrawState();
  d.region = d.redrawn.Intersect(InBase(DevicePixels(r, GetTotalScale()), GetTotalScale()));
  cairo_save(d.mainCr);
  PathClipRegion();
}

void IGraphics::EndPaint() {
  IGraphicsDrawState& d = DrawState();
  if (d.layerCr) EndLayer();
  cairo_restore(d.mainCr);
  d.region = d.redrawn;
}

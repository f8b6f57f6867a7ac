/*
 * Carries the editor's component properties between the host and the plug-in's graphics context.
 * AUSetEditorProperty opens and closes the editor, passes on input events, drops and message-box
 * answers, and on a draw merges what the context repainted into the AUEditorLink's dirty
 * rectangle. AUGetEditorProperty reports the size, surface, keyboard wish, cursor flags and open
 * menu items, and a surface read into a buffer empties that rectangle. Open installs hooks through
 * which the context reaches the host: size and cursor changes become listener notifications, and
 * file prompts and URLs go to the callbacks the host set. Device pixels are divided by the total
 * scale on the way in, and menu boxes are multiplied by it on the way out.
 */
#include "platform/component/au_editor.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "platform/component/property_values.h"
#include "platform/files/path_rule.h"
#include "platform/graphics/igraphics.h"
#include "platform/plug/iplug_au.h"

namespace {

// Beyond any screen: a host that sends such values is broken, and dividing them by the
// scale would only carry the fault into the controls.
constexpr float kMaxDeviceCoordinate = 1e5f;
// Wheel deltas are notches rather than pixels, so they get their own smaller bound and are passed
// on unscaled.
constexpr float kMaxWheelNotches = 1e3f;
// A prompt's answer: the system's longest path and its terminating zero.
constexpr uint32_t kPromptPathBytes = uint32_t(kMaxPathBytes) + 1;

// False for NaN and infinities as well as for magnitudes beyond the limit; e.g. Sane(2e5f,
// kMaxDeviceCoordinate) is false, so the event is refused before any division.
bool Sane(float v, float limit) { return std::isfinite(v) && std::fabs(v) <= limit; }

// Each kPvMod bit sets one IMouseMod flag; any other bits are ignored.
IMouseMod MouseMod(uint32_t m) {
  return IMouseMod((m & kPvModLeft) != 0, (m & kPvModRight) != 0, (m & kPvModShift) != 0,
                   (m & kPvModControl) != 0, (m & kPvModAlt) != 0);
}

// Linear search of an eleven-entry table; on a miss *vk is left as it was and the caller refuses
// the event.
bool VirtualKey(uint32_t key, int* vk) {
  static const struct {
    uint32_t key;
    int vk;
  } kKeys[] = {{kPvKeyBackspace, kVK_BACK}, {kPvKeyTab, kVK_TAB},       {kPvKeyReturn, kVK_RETURN},
               {kPvKeyEscape, kVK_ESCAPE},  {kPvKeyLeft, kVK_LEFT},     {kPvKeyRight, kVK_RIGHT},
               {kPvKeyUp, kVK_UP},          {kPvKeyDown, kVK_DOWN},     {kPvKeyHome, kVK_HOME},
               {kPvKeyEnd, kVK_END},        {kPvKeyDelete, kVK_DELETE}};
  for (const auto& k : kKeys)
    if (k.key == key) {
      *vk = k.vk;
      return true;
    }
  return false;
}

// Listeners are told only on a real change, so repeated identical requests from the context send
// nothing.
void SetCursorFlags(AUHostLink& link, uint32_t flags) {
  if (link.Editor().cursorFlags == flags) return;
  link.Editor().cursorFlags = flags;
  link.Notify(kPvPropertyEditorCursor, kPvScopeGlobal, 0);
}

// ClearDirty comes first so that AddDirty takes the full rectangle as the new region instead of
// merging it with one measured on the previous surface.
void MarkWholeSurface(IGraphics& ui, AUEditorLink& editor) {
  const ISurfaceInfo s = ui.GetSurface();
  editor.ClearDirty();
  editor.AddDirty(0, 0, s.width, s.height);
}

// The lambdas keep references to ui and link, so both must outlive the hooks installed on the
// context.
IGraphicsHostHooks MakeHooks(IGraphics& ui, AUHostLink& link) {
  IGraphicsHostHooks hooks;
  // After a resize every pixel is new: the host gets the whole surface on its next read and learns
  // the size through its listeners.
  hooks.sizeChanged = [&ui, &link] {
    MarkWholeSurface(ui, link.Editor());
    link.Notify(kPvPropertyEditorSize, kPvScopeGlobal, 0);
  };
  hooks.cursor = [&link](bool hide, bool lock) {
    // Neither flag gives 0, the same value AUCloseEditor restores.
    SetCursorFlags(link, (hide ? uint32_t(kPvCursorHidden) : 0u) | (lock ? uint32_t(kPvCursorLocked) : 0u));
  };
  hooks.promptForFile = [&ui, &link](std::string& path, const std::string& folder, EFileAction action,
                                     const std::string& extensions) {
    // Cleared first, so every false return leaves an empty path.
    path.clear();
    const PvEditorHostCallbacks& c = link.Editor().callbacks;
    if (!c.promptForFile) return false;
    // Zero-filled, so a host that writes a shorter path leaves a zero in the last byte.
    std::vector<char> chosen(kPromptPathBytes, '\0');
    const uint32_t kind = action == EFileAction::Save ? kPvFileSave : kPvFileOpen;
    // The host returns 0 when the user cancelled.
    if (c.promptForFile(c.userData, kind, folder.c_str(), extensions.c_str(), chosen.data(), kPromptPathBytes) == 0)
      return false;
    // A host that filled the whole buffer gave a path too long for the system: it is
    // refused, never cut and used.
    if (chosen.back() != '\0') {
      // The buffer has no terminator here, so the message text is built from the range of all
      // kPromptPathBytes bytes.
      const std::string cut(chosen.begin(), chosen.end());
      ui.ShowMessageBox(FileMessage(cut + "...", "the path is longer than " + std::to_string(kMaxPathBytes) + " bytes").c_str(),
                        "Error", kMB_OK);
      return false;
    }
    // Reads up to the first zero; a host that returns 1 with an empty path still gives no file.
    path = chosen.data();
    return !path.empty();
  };
  hooks.openURL = [&link](const std::string& url) {
    const PvEditorHostCallbacks& c = link.Editor().callbacks;
    // False when the host set no URL callback or the callback reports failure.
    return c.openURL && c.openURL(c.userData, url.c_str()) != 0;
  };
  return hooks;
}

// The value is checked first, then whether the plug-in offers an editor, then whether one is open.
// A failed OpenEditor gives kPvErrInvalidProperty if HasUI is now false, otherwise
// kPvErrFailedInitialization. Hooks are installed only once the context exists.
PvStatus Open(IPlugAU& plug, AUHostLink& link, const void* data, uint32_t size) {
  float screenScale = 0.f;
  // Written as !(s > 0) so that NaN, which fails every comparison, is refused too; infinity is
  // refused separately.
  if (!ReadValue(data, size, &screenScale) || !(screenScale > 0.f) || !std::isfinite(screenScale))
    return kPvErrInvalidPropertyValue;
  if (!plug.HasUI()) return kPvErrInvalidProperty;
  if (plug.GetUI()) return kPvErrEditorAlreadyOpen;
  if (!plug.OpenEditor(screenScale)) return plug.HasUI() ? kPvErrFailedInitialization : kPvErrInvalidProperty;
  IGraphics& ui = *plug.GetUI();
  ui.SetHostHooks(MakeHooks(ui, link));
  MarkWholeSurface(ui, link.Editor());
  return kPvNoErr;
}

// Leave, key and text carry no coordinates, so they are handled before the coordinate check that
// every other kind must pass. With a total scale of 2, a down at device (300, 120) reaches the
// controls at (150, 60).
PvStatus Event(IGraphics& ui, const void* data, uint32_t size) {
  PvEditorEvent e{};
  if (!ReadValue(data, size, &e)) return kPvErrInvalidPropertyValue;
  const IMouseMod mod = MouseMod(e.modifiers);
  if (e.kind == kPvEventLeave) {
    ui.OnMouseOut();
    return kPvNoErr;
  }
  if (e.kind == kPvEventKey) {
    int vk = kVK_NONE;
    if (!VirtualKey(e.key, &vk)) return kPvErrInvalidPropertyValue;
    ui.OnKeyDown(vk, mod);
    return kPvNoErr;
  }
  if (e.kind == kPvEventText) {
    if (!e.text) return kPvErrInvalidPropertyValue;
    ui.OnTextInput(e.text);
    return kPvNoErr;
  }
  if (!Sane(e.x, kMaxDeviceCoordinate) || !Sane(e.y, kMaxDeviceCoordinate)) return kPvErrInvalidPropertyValue;
  const float s = ui.GetTotalScale();
  const float x = e.x / s, y = e.y / s;
  switch (e.kind) {
    case kPvEventMove:
    // Enter is delivered as a move to its position.
    case kPvEventEnter: ui.OnMouseOver(x, y, mod); return kPvNoErr;
    case kPvEventDown: ui.OnMouseDown(x, y, mod); return kPvNoErr;
    case kPvEventUp: ui.OnMouseUp(x, y, mod); return kPvNoErr;
    case kPvEventDoubleClick: ui.OnMouseDoubleClick(x, y, mod); return kPvNoErr;
    case kPvEventDrag:
      // The drag deltas are checked only for a drag and scaled like the position.
      if (!Sane(e.dx, kMaxDeviceCoordinate) || !Sane(e.dy, kMaxDeviceCoordinate)) return kPvErrInvalidPropertyValue;
      ui.OnMouseDrag(x, y, e.dx / s, e.dy / s, mod);
      return kPvNoErr;
    case kPvEventWheel:
      if (!Sane(e.delta, kMaxWheelNotches)) return kPvErrInvalidPropertyValue;
      ui.OnMouseWheel(x, y, mod, e.delta);
      return kPvNoErr;
    default: return kPvErrInvalidPropertyValue;
  }
}

// The path must be non-null, and the coordinates are checked and scaled as for pointer events.
PvStatus Drop(IGraphics& ui, const void* data, uint32_t size) {
  PvEditorDrop d{};
  if (!ReadValue(data, size, &d) || !d.path || !Sane(d.x, kMaxDeviceCoordinate) ||
      !Sane(d.y, kMaxDeviceCoordinate))
    return kPvErrInvalidPropertyValue;
  const float s = ui.GetTotalScale();
  ui.OnDrop(d.path, d.x / s, d.y / s);
  return kPvNoErr;
}

// floor and ceil round the repainted area outward so that partly covered pixels count, and the
// result is clamped to the surface: r = (-0.5, 10.2, 100.7, 20) adds (0, 10, 101, 20). A rectangle
// clamped to nothing is ignored by AddDirty.
PvStatus Draw(IGraphics& ui, AUEditorLink& editor) {
  IRECT r;
  if (!ui.DrawDirty(r)) return kPvNoErr;
  const ISurfaceInfo s = ui.GetSurface();
  editor.AddDirty(std::max(0, int(std::floor(r.L))), std::max(0, int(std::floor(r.T))),
                  std::min(s.width, int(std::ceil(r.R))), std::min(s.height, int(std::ceil(r.B))));
  return kPvNoErr;
}

// The dirty rectangle is sent as an origin and a size, all four 0 when none is held. It is cleared
// only when the value was actually written, so a size query with null out keeps it for the next
// read.
PvStatus Surface(IGraphics& ui, AUEditorLink& editor, void* out, uint32_t* ioSize) {
  const ISurfaceInfo s = ui.GetSurface();
  PvEditorSurface surface{};
  surface.pixels = s.pixels;
  surface.width = s.width;
  surface.height = s.height;
  surface.rowBytes = s.stride;
  surface.dirtyX = editor.dirtyX0;
  surface.dirtyY = editor.dirtyY0;
  surface.dirtyWidth = editor.dirtyX1 - editor.dirtyX0;
  surface.dirtyHeight = editor.dirtyY1 - editor.dirtyY0;
  const PvStatus status = WriteValue(surface, out, ioSize);
  if (status == kPvNoErr && out) editor.ClearDirty();
  return status;
}

// The text cut to fit `size` bytes with its zero, never inside a character.
void CopyUtf8(char* dst, size_t size, const char* src) {
  // UTF-8 continuation bytes look like 10xxxxxx; when the text is cut, n steps back until src[n]
  // starts a character. With size 3 and "aé" (61 C3 A9), n starts at 2, src[2] = A9 is a
  // continuation byte, so n becomes 1 and dst is "a".
  size_t n = std::min(std::strlen(src), size - 1);
  if (n < std::strlen(src))
    while (n > 0 && (static_cast<unsigned char>(src[n]) & 0xC0) == 0x80) --n;
  std::memcpy(dst, src, n);
  dst[n] = '\0';
}

PvStatus Menu(IGraphics& ui, void* out, uint32_t* ioSize) {
  const std::vector<IPopupMenuItemBox> boxes = ui.GetOpenPopupMenuItemBoxes();
  // The byte count is the item count times the item size, the same value the property info
  // reports.
  const uint32_t bytes = uint32_t(boxes.size() * sizeof(PvEditorMenuItem));
  // A null out is a size query: only *ioSize is set.
  if (out) {
    // A buffer that is too small is refused with nothing written and *ioSize unchanged.
    if (*ioSize < bytes) return kPvErrInvalidPropertyValue;
    const float s = ui.GetTotalScale();
    auto* items = static_cast<PvEditorMenuItem*>(out);
    for (size_t i = 0; i < boxes.size(); ++i) {
      const IPopupMenuItemBox& b = boxes[i];
      PvEditorMenuItem item{};
      item.level = b.level;
      item.index = b.index;
      // Menu boxes are in the context's coordinates; multiplying them by the total scale gives the
      // host device pixels.
      item.left = b.bounds.L * s;
      item.top = b.bounds.T * s;
      item.right = b.bounds.R * s;
      item.bottom = b.bounds.B * s;
      item.flags = (b.item->GetEnabled() ? uint32_t(kPvMenuItemEnabled) : 0u) |
                   (b.item->GetChecked() ? uint32_t(kPvMenuItemChecked) : 0u) |
                   (b.item->GetIsSeparator() ? uint32_t(kPvMenuItemSeparator) : 0u) |
                   (b.item->GetSubmenu() ? uint32_t(kPvMenuItemSubmenu) : 0u);
      CopyUtf8(item.text, sizeof item.text, b.item->GetText());
      items[i] = item;
    }
  }
  *ioSize = bytes;
  return kPvNoErr;
}

}  // namespace

// This relies on the editor property ids being contiguous, and it also covers the two gesture ids
// that lie inside the range.
bool AUIsEditorProperty(PvPropertyId id) { return id >= kPvPropertyEditorOpen && id <= kPvPropertyEditorMenu; }

// Open, close, draw, cursor and host callbacks answer even while the editor is closed. The
// properties that break out of the switch get their size and writability set and then report
// kPvErrEditorNotOpen while it is closed, and the menu refuses early.
PvStatus AUEditorPropertyInfo(IPlugAU& plug, PvPropertyId id, uint32_t* size, bool* writable) {
  *writable = false;
  switch (id) {
    case kPvPropertyEditorOpen: *size = sizeof(float); *writable = true; return kPvNoErr;
    case kPvPropertyEditorClose:
    case kPvPropertyEditorDraw: *size = 0; *writable = true; return kPvNoErr;
    case kPvPropertyEditorSize: *size = sizeof(PvEditorSize); break;
    case kPvPropertyEditorSurface: *size = sizeof(PvEditorSurface); break;
    case kPvPropertyEditorEvent: *size = sizeof(PvEditorEvent); *writable = true; break;
    case kPvPropertyEditorDrop: *size = sizeof(PvEditorDrop); *writable = true; break;
    case kPvPropertyEditorWantsKeyboard: *size = sizeof(uint32_t); break;
    case kPvPropertyEditorAnswer:
      // Says what holds: only an open message box takes an answer.
      *size = sizeof(uint32_t);
      *writable = plug.GetUI() && plug.GetUI()->MessageBoxIsOpen();
      break;
    case kPvPropertyEditorCursor: *size = sizeof(uint32_t); return kPvNoErr;
    case kPvPropertyEditorHostCallbacks: *size = sizeof(PvEditorHostCallbacks); *writable = true; return kPvNoErr;
    case kPvPropertyEditorMenu:
      if (!plug.GetUI()) return kPvErrEditorNotOpen;
      *size = uint32_t(plug.GetUI()->GetOpenPopupMenuItemBoxes().size() * sizeof(PvEditorMenuItem));
      return kPvNoErr;
    default: return kPvErrInvalidProperty;  // the gesture properties are listened to only
  }
  return plug.GetUI() ? kPvNoErr : kPvErrEditorNotOpen;
}

// A null ioSize is refused first. The cursor flags are read from the link and answered even while
// the editor is closed; every other readable property needs an open editor.
PvStatus AUGetEditorProperty(IPlugAU& plug, AUHostLink& link, PvPropertyId id, void* out, uint32_t* ioSize) {
  if (!ioSize) return kPvErrParam;
  if (id == kPvPropertyEditorCursor) return WriteValue(link.Editor().cursorFlags, out, ioSize);
  IGraphics* ui = plug.GetUI();
  switch (id) {
    case kPvPropertyEditorSize:
      if (!ui) return kPvErrEditorNotOpen;
      return WriteValue(PvEditorSize{int32_t(ui->Width()), int32_t(ui->Height()), ui->GetDrawScale(),
                                     ui->GetScreenScale()}, out, ioSize);
    case kPvPropertyEditorSurface:
      if (!ui) return kPvErrEditorNotOpen;
      return Surface(*ui, link.Editor(), out, ioSize);
    case kPvPropertyEditorWantsKeyboard:
      if (!ui) return kPvErrEditorNotOpen;
      return WriteValue(uint32_t(ui->WantsKeyboard() ? 1 : 0), out, ioSize);
    case kPvPropertyEditorMenu:
      if (!ui) return kPvErrEditorNotOpen;
      return Menu(*ui, out, ioSize);
    default: return kPvErrInvalidProperty;  // set only, or listened to only
  }
}

// The first switch handles what needs no open editor, and the read-only properties, before the
// context is looked up, so closing a closed editor or setting callbacks always succeeds.
PvStatus AUSetEditorProperty(IPlugAU& plug, AUHostLink& link, PvPropertyId id, const void* data, uint32_t size) {
  switch (id) {
    case kPvPropertyEditorOpen: return Open(plug, link, data, size);
    case kPvPropertyEditorClose: AUCloseEditor(plug, link); return kPvNoErr;
    case kPvPropertyEditorHostCallbacks: {
      PvEditorHostCallbacks callbacks{};
      if (!ReadValue(data, size, &callbacks)) return kPvErrInvalidPropertyValue;
      link.Editor().callbacks = callbacks;
      return kPvNoErr;
    }
    case kPvPropertyEditorSize:
    case kPvPropertyEditorSurface:
    case kPvPropertyEditorWantsKeyboard:
    case kPvPropertyEditorCursor:
    case kPvPropertyEditorMenu: return kPvErrPropertyNotWritable;
    default: break;
  }
  IGraphics* ui = plug.GetUI();
  if (!ui) return AUIsEditorProperty(id) ? kPvErrEditorNotOpen : kPvErrInvalidProperty;
  switch (id) {
    case kPvPropertyEditorDraw: return Draw(*ui, link.Editor());
    case kPvPropertyEditorEvent: return Event(*ui, data, size);
    case kPvPropertyEditorDrop: return Drop(*ui, data, size);
    case kPvPropertyEditorAnswer: {
      uint32_t answer = 0;
      // The range 1..4 and the open box are checked here whatever the property info said earlier,
      // since the box may have closed since then.
      if (!ReadValue(data, size, &answer) || answer < kPvAnswerOK || answer > kPvAnswerNo ||
          !ui->MessageBoxIsOpen())
        return kPvErrInvalidPropertyValue;
      ui->AnswerMessageBox(EMsgBoxResult(answer));
      return kPvNoErr;
    }
    default: return kPvErrInvalidProperty;
  }
}

// Does nothing while closed. After the context closes, the dirty rectangle is emptied and the
// cursor flags go back to 0, which tells listeners only if the pointer was hidden or locked.
void AUCloseEditor(IPlugAU& plug, AUHostLink& link) {
  if (!plug.GetUI()) return;
  plug.CloseEditor();
  link.Editor().ClearDirty();
  SetCursorFlags(link, 0);
}

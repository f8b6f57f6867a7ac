/*
 * Drives a plug-in's editor entirely through property reads and writes on a PluginInstance. The
 * constructor registers the size and cursor listeners and the prompt and URL callbacks, then asks
 * the plug-in to open at the screen scale. The destructor closes the editor and then removes them
 * in the reverse of that order; a refused open unwinds the same way before throwing. Static
 * trampolines get the session back as their user pointer and forward to the stored functions or
 * update its fields. Base coordinates are multiplied by the editor's current total scale before
 * events and drops go out, and menu rectangles are divided by it on the way back.
 */
#include "hosts/common/editor_session.h"

#include <cstdio>
#include <cstring>
#include <stdexcept>

#include "hosts/common/status_text.h"

namespace {

// Reads a fixed-size global property. A status other than no-error, or a reported size different
// from T's, throws with `what` and the status text.
template <class T>
T GetValue(const PluginInstance& plugin, PvPropertyId id, const char* what) {
  T value{};
  uint32_t size = sizeof value;
  const PvStatus s = plugin.GetProperty(id, kPvScopeGlobal, 0, &value, &size);
  if (s != kPvNoErr || size != sizeof value)
    throw std::runtime_error(std::string("cannot read the editor's ") + what + " (" + StatusText(s) + ")");
  return value;
}

}  // namespace

EditorSession::EditorSession(PluginInstance& plugin, float screenScale, PromptFunc prompt,
                             OpenURLFunc openURL)
    : mPlugin(plugin), mPrompt(std::move(prompt)), mOpenURL(std::move(openURL)) {
  // Checked first, so nothing is registered with a plug-in that has no editor.
  if (!mPlugin.HasEditor()) throw std::runtime_error("the plug-in offers no editor");
  // Listeners and callbacks are in place before the open request, so any notification sent while
  // opening already finds the session.
  mPlugin.AddPropertyListener(kPvPropertyEditorSize, &OnSize, this);
  mPlugin.AddPropertyListener(kPvPropertyEditorCursor, &OnCursor, this);
  SetCallbacks(true);
  const PvStatus s = mPlugin.SetProperty(kPvPropertyEditorOpen, kPvScopeGlobal, 0, &screenScale, sizeof screenScale);
  // A throwing constructor gets no destructor, so everything registered above is undone here, in
  // reverse order, before throwing.
  if (s != kPvNoErr) {
    SetCallbacks(false);
    mPlugin.RemovePropertyListener(kPvPropertyEditorCursor, &OnCursor, this);
    mPlugin.RemovePropertyListener(kPvPropertyEditorSize, &OnSize, this);
    throw std::runtime_error("the plug-in did not open its editor (" + StatusText(s) + ")");
  }
}

// Closing comes first, then callbacks and listeners are cleared in the reverse of the
// constructor's order.
EditorSession::~EditorSession() {
  mPlugin.SetProperty(kPvPropertyEditorClose, kPvScopeGlobal, 0, nullptr, 0);
  SetCallbacks(false);
  mPlugin.RemovePropertyListener(kPvPropertyEditorCursor, &OnCursor, this);
  mPlugin.RemovePropertyListener(kPvPropertyEditorSize, &OnSize, this);
}

void EditorSession::SetCallbacks(bool on) {
  // Zero-initialised, so turning callbacks off sends both function pointers and the user pointer
  // as null.
  PvEditorHostCallbacks callbacks{};
  if (on) callbacks = {&OnPrompt, &OnOpenURL, this};
  mPlugin.SetProperty(kPvPropertyEditorHostCallbacks, kPvScopeGlobal, 0, &callbacks, sizeof callbacks);
}

// Only counts notifications; the new size itself is read on demand through Size().
void EditorSession::OnSize(void* self, PvComponentInstance, PvPropertyId, PvScope, PvElement) {
  ++static_cast<EditorSession*>(self)->mSizeRequests;
}

void EditorSession::OnCursor(void* self, PvComponentInstance, PvPropertyId, PvScope, PvElement) {
  auto* session = static_cast<EditorSession*>(self);
  // Caches the flags at notification time, so CursorFlags() needs no call into the plug-in.
  session->mCursorFlags = GetValue<uint32_t>(session->mPlugin, kPvPropertyEditorCursor, "pointer state");
}

int32_t EditorSession::OnPrompt(void* self, uint32_t action, const char* folder, const char* extensions,
                                char* path, uint32_t pathSize) {
  auto* session = static_cast<EditorSession*>(self);
  std::string chosen;
  // With no prompt function, or one that returns false, the answer is 0 and nothing is chosen; a
  // null folder or extensions list reaches the function as an empty string.
  if (!session->mPrompt || !session->mPrompt(action, folder ? folder : "", extensions ? extensions : "", chosen))
    return 0;
  // The +1 keeps room for the terminating NUL: with a pathSize of 10, a 9-byte path fits and a
  // 10-byte one is refused.
  if (chosen.size() + 1 > pathSize) {
    // Refused whole rather than cut: a cut path names another file.
    std::fprintf(stderr, "the chosen path (%zu bytes) is longer than the plug-in takes (%u bytes); not used\n",
                 chosen.size(), unsigned(pathSize - 1));
    return 0;
  }
  // Copies the NUL too, so the plug-in receives a terminated string.
  std::memcpy(path, chosen.c_str(), chosen.size() + 1);
  return 1;
}

int32_t EditorSession::OnOpenURL(void* self, const char* url) {
  auto* session = static_cast<EditorSession*>(self);
  // Answers 1 only when a handler exists, the URL is not null and the handler reports success.
  return session->mOpenURL && url && session->mOpenURL(url) ? 1 : 0;
}

PvEditorSize EditorSession::Size() const { return GetValue<PvEditorSize>(mPlugin, kPvPropertyEditorSize, "size"); }

// Total scale is the editor's own zoom times the screen scale; 1.5 × 2 gives 3 device pixels per
// base unit.
float EditorSession::TotalScale() const {
  const PvEditorSize size = Size();
  return size.scale * size.screenScale;
}

void EditorSession::Tick() {
  mPlugin.RunIdle();
  Draw();
}

void EditorSession::Draw() {
  const PvStatus s = mPlugin.SetProperty(kPvPropertyEditorDraw, kPvScopeGlobal, 0, nullptr, 0);
  if (s != kPvNoErr) throw std::runtime_error("the editor failed to draw (" + StatusText(s) + ")");
}

PvEditorSurface EditorSession::Surface() const {
  return GetValue<PvEditorSurface>(mPlugin, kPvPropertyEditorSurface, "pixels");
}

// Position and drag movement are scaled to device pixels, but the wheel delta is passed unscaled.
// The size is queried on each call, so a resize between events is picked up.
PvStatus EditorSession::Send(uint32_t kind, float x, float y, uint32_t modifiers, float dx, float dy, float delta) {
  const float s = TotalScale();
  PvEditorEvent e{};
  e.kind = kind;
  e.modifiers = modifiers;
  e.x = x * s;
  e.y = y * s;
  e.dx = dx * s;
  e.dy = dy * s;
  e.delta = delta;
  return SendDeviceEvent(e);
}

PvStatus EditorSession::SendDeviceEvent(const PvEditorEvent& event) {
  return mPlugin.SetProperty(kPvPropertyEditorEvent, kPvScopeGlobal, 0, &event, sizeof event);
}

PvStatus EditorSession::DropAtDevice(const std::string& path, float x, float y) {
  const PvEditorDrop drop{path.c_str(), x, y};
  return mPlugin.SetProperty(kPvPropertyEditorDrop, kPvScopeGlobal, 0, &drop, sizeof drop);
}

PvStatus EditorSession::SendKey(uint32_t key, uint32_t modifiers) {
  PvEditorEvent e{};
  e.kind = kPvEventKey;
  e.key = key;
  e.modifiers = modifiers;
  return SendDeviceEvent(e);
}

PvStatus EditorSession::SendText(const std::string& text) {
  PvEditorEvent e{};
  e.kind = kPvEventText;
  e.text = text.c_str();
  return SendDeviceEvent(e);
}

// A drop at base (10, 20) with a total scale of 2 lands at device (20, 40).
PvStatus EditorSession::Drop(const std::string& path, float x, float y) {
  const float s = TotalScale();
  return DropAtDevice(path, x * s, y * s);
}

PvStatus EditorSession::Answer(uint32_t answer) {
  return mPlugin.SetProperty(kPvPropertyEditorAnswer, kPvScopeGlobal, 0, &answer, sizeof answer);
}

// A writable answer property is read as a box waiting for Answer; any error counts as no box.
bool EditorSession::MessageBoxIsOpen() const {
  bool writable = false;
  uint32_t size = 0;
  return mPlugin.GetPropertyInfo(kPvPropertyEditorAnswer, kPvScopeGlobal, 0, &size, &writable) == kPvNoErr && writable;
}

bool EditorSession::WantsKeyboard() const {
  return GetValue<uint32_t>(mPlugin, kPvPropertyEditorWantsKeyboard, "keyboard state") != 0;
}

std::vector<EditorSession::MenuItem> EditorSession::MenuItems() const {
  uint32_t size = 0;
  // The first call has no buffer and only learns the byte size; the items are then fetched into a
  // buffer of whole items.
  PvStatus s = mPlugin.GetProperty(kPvPropertyEditorMenu, kPvScopeGlobal, 0, nullptr, &size);
  std::vector<PvEditorMenuItem> raw(size / sizeof(PvEditorMenuItem));
  // An empty menu skips the second call and yields no items.
  if (s == kPvNoErr && !raw.empty()) s = mPlugin.GetProperty(kPvPropertyEditorMenu, kPvScopeGlobal, 0, raw.data(), &size);
  if (s != kPvNoErr) throw std::runtime_error("cannot read the editor's menu (" + StatusText(s) + ")");
  // The second call may report fewer bytes than the first, so the vector is trimmed to what was
  // written.
  raw.resize(size / sizeof(PvEditorMenuItem));
  // The plug-in's rectangles are in device pixels; dividing by the total scale gives base
  // coordinates.
  const float scale = TotalScale();
  std::vector<MenuItem> items;
  // strnlen stops at the end of the fixed text field, so a label that fills the field without a
  // NUL still becomes a bounded string.
  for (const auto& r : raw)
    items.push_back({r.level, r.index, r.left / scale, r.top / scale, r.right / scale, r.bottom / scale, r.flags,
                     std::string(r.text, strnlen(r.text, sizeof r.text))});
  return items;
}

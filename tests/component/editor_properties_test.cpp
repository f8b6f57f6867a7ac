// The editor's component properties, as a host with a window uses them, on ScenePlug (a
// plug-in whose editor is a scene of a few controls; tests/scene_plugin).
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "hosts/common/plugin_instance.h"
#include "tests/scene_plugin/scene_layout.h"
#include "tests/support/temp_dir.h"

namespace {

using testsupport::ScopedUserDataHome;

// Listener that logs "<what> <element>" lines.
struct ListenerLog {
  std::vector<std::string> lines;
  // Listener callback, with `self` being the ListenerLog given at registration. It names the
  // property by its id, and any id other than the first four checked is logged as "cursor", so
  // this log reads correctly only for the properties the tests register.
  static void Record(void* self, PvComponentInstance, PvPropertyId id, PvScope, PvElement element) {
    const char* what = id == kPvPropertyBeginParameterGesture ? "begin"
                       : id == kPvPropertyEndParameterGesture ? "end"
                       : id == kPvPropertyParameterChanged    ? "changed"
                       : id == kPvPropertyEditorSize          ? "size"
                                                              : "cursor";
    // Element is appended as a decimal: a parameter change on parameter 4 logs "changed 4", and
    // the cursor notifications in the gesture test log "cursor 0".
    static_cast<ListenerLog*>(self)->lines.push_back(std::string(what) + " " + std::to_string(element));
  }
};

// The host's side of the file prompt and URL callbacks, answering as told.
constexpr const char* kFillWhole = "(fill the whole buffer)";
// Counts each callback and records what the plug-in passed, answering from `choose` and
// `urlResult`; tests read `action` and `extensions` only when the callbacks were registered.
struct HostAnswers {
  int prompts = 0, urls = 0;
  uint32_t action = 99;
  std::string extensions, url;
  // Null makes Prompt return 0 without touching the buffer; kFillWhole fills it with no
  // terminator; any other string is copied and terminated, cut to fit `size`.
  const char* choose = nullptr;  // null: cancel
  int32_t urlResult = 1;
  // Writes the chosen path into the plug-in's buffer of `size` bytes and returns 1, or returns 0
  // to cancel.
  static int32_t Prompt(void* self, uint32_t action, const char*, const char* extensions, char* path, uint32_t size) {
    auto* h = static_cast<HostAnswers*>(self);
    ++h->prompts;
    h->action = action;
    h->extensions = extensions;
    if (!h->choose) return 0;
    if (std::strcmp(h->choose, kFillWhole) == 0) {
      // Every one of the `size` bytes becomes 'a' and no null follows, so the plug-in gets an
      // unterminated answer; FilePromptsGoToTheHostsCallback expects it to be refused as "(none)".
      std::memset(path, 'a', size);  // a host that writes past the end of its answer
      return 1;
    }
    // snprintf always terminates, so a path longer than `size - 1` arrives truncated rather than
    // overrunning.
    std::snprintf(path, size, "%s", h->choose);
    return 1;
  }
  // Records the URL and returns `urlResult`; with 0 the scene reports "(not opened)" in
  // URLsGoToTheHostsCallback.
  static int32_t OpenURL(void* self, const char* url) {
    auto* h = static_cast<HostAnswers*>(self);
    ++h->urls;
    h->url = url;
    return h->urlResult;
  }
};

// Each test gets its own plug-in, loaded and initialized in the constructor. `home` is declared
// before `plugin`, so the user-data home is in place before the plug-in is loaded and outlives it
// on destruction.
class SceneEditor : public ::testing::Test {
 protected:
  SceneEditor() : plugin(PLENDOR_SCENE_PLUGIN_PATH) { plugin.Initialize(); }

  // All properties here use global scope and element 0.
  PvStatus Set(PvPropertyId id, const void* data, uint32_t size) {
    return plugin.SetProperty(id, kPvScopeGlobal, 0, data, size);
  }
  template <class T>
  PvStatus Set(PvPropertyId id, const T& value) { return Set(id, &value, sizeof value); }
  template <class T>
  T Get(PvPropertyId id) {
    // Value-initialised so a failed read yields zeros; EXPECT rather than ASSERT lets the test go
    // on and report more.
    T value{};
    uint32_t size = sizeof value;
    EXPECT_EQ(plugin.GetProperty(id, kPvScopeGlobal, 0, &value, &size), kPvNoErr) << "property " << id;
    return value;
  }

  // Caches the total scale that Event and PixelAt use to turn base coordinates into device pixels.
  // ASSERT here returns only from this helper, so callers continue after a failed open.
  void Open(float screenScale = 1.f) {
    ASSERT_EQ(Set(kPvPropertyEditorOpen, screenScale), kPvNoErr);
    scale = TotalScale();
  }
  float TotalScale() {
    const auto size = Get<PvEditorSize>(kPvPropertyEditorSize);
    // Gui scale times screen scale: a gui scale of 1.5 on a screen scale of 2 gives 3.
    return size.scale * size.screenScale;
  }
  // An event at base coordinates, sent in device pixels.
  PvStatus Event(uint32_t kind, float x, float y, uint32_t mods = kPvModLeft, float dx = 0, float dy = 0,
                 float delta = 0) {
    PvEditorEvent e{};
    e.kind = kind;
    e.modifiers = mods;
    // Base x 50 at total scale 2 is sent as 100; the wheel's `delta` is passed unscaled because it
    // is not a coordinate.
    e.x = x * scale;
    e.y = y * scale;
    e.dx = dx * scale;
    e.dy = dy * scale;
    e.delta = delta;
    return Set(kPvPropertyEditorEvent, e);
  }
  // Only kind and key are set; coordinates and modifiers stay zero.
  PvStatus Key(uint32_t key) {
    PvEditorEvent e{};
    e.kind = kPvEventKey;
    e.key = key;
    return Set(kPvPropertyEditorEvent, e);
  }
  PvStatus Text(const char* text) {
    PvEditorEvent e{};
    e.kind = kPvEventText;
    // The pointer refers to the caller's string, which lives for the duration of the Set; a null
    // text is refused (IgnoresEventsWithAbsurdValues).
    e.text = text;
    return Set(kPvPropertyEditorEvent, e);
  }
  // Down then up at the same point with the left button and no movement.
  void Click(float x, float y) {
    EXPECT_EQ(Event(kPvEventDown, x, y), kPvNoErr);
    EXPECT_EQ(Event(kPvEventUp, x, y), kPvNoErr);
  }
  void Draw() { ASSERT_EQ(Set(kPvPropertyEditorDraw, nullptr, 0), kPvNoErr); }
  bool WantsKeyboard() { return Get<uint32_t>(kPvPropertyEditorWantsKeyboard) != 0; }

  // The scene's state lines that start with `prefix` (without it).
  std::vector<std::string> State(const std::string& prefix) {
    // Two reads: a null buffer asks for the size, then a buffer of that size is filled. The
    // scene's state lines come through the class info property.
    uint32_t size = 0;
    EXPECT_EQ(plugin.GetProperty(kPvPropertyClassInfo, kPvScopeGlobal, 0, nullptr, &size), kPvNoErr);
    std::string text(size, '\0');
    EXPECT_EQ(plugin.GetProperty(kPvPropertyClassInfo, kPvScopeGlobal, 0, text.data(), &size), kPvNoErr);
    std::istringstream in(text);
    std::vector<std::string> lines;
    // Keeps only lines starting with `prefix` and strips it: with "event ", the line "event over
    // 50 150" becomes "over 50 150".
    for (std::string line; std::getline(in, line);)
      if (line.compare(0, prefix.size(), prefix) == 0) lines.push_back(line.substr(prefix.size()));
    return lines;
  }
  std::string StateValue(const std::string& key) {
    const auto lines = State(key + " ");
    // "?" stands for a key the state doesn't contain, so a comparison fails with a readable value.
    return lines.empty() ? std::string("?") : lines[0];
  }

  // Reads the open menu's items in two steps; the count is the reported byte size divided by the
  // item size, zero when no menu is open.
  std::vector<PvEditorMenuItem> MenuItems() {
    uint32_t size = 0;
    EXPECT_EQ(plugin.GetProperty(kPvPropertyEditorMenu, kPvScopeGlobal, 0, nullptr, &size), kPvNoErr);
    std::vector<PvEditorMenuItem> items(size / sizeof(PvEditorMenuItem));
    // The second read is skipped when there are no items, since `data()` of an empty vector need
    // not point anywhere.
    if (!items.empty()) {
      EXPECT_EQ(plugin.GetProperty(kPvPropertyEditorMenu, kPvScopeGlobal, 0, items.data(), &size), kPvNoErr);
    }
    return items;
  }
  // The returned pointer points into `items` and is valid only while that vector lives and is not
  // reassigned.
  const PvEditorMenuItem* FindItem(const std::vector<PvEditorMenuItem>& items, const char* text) {
    for (const auto& item : items)
      if (std::strcmp(item.text, text) == 0) return &item;
    return nullptr;
  }
  void ClickItem(const PvEditorMenuItem& item) {
    // Item rectangles are in device pixels, and Click multiplies by `scale` again, so the centre
    // is divided first: an item from 100 to 140 at scale 2 has centre 120, clicked as base 60 and
    // sent as 120.
    Click(0.5f * (item.left + item.right) / scale, 0.5f * (item.top + item.bottom) / scale);
  }
  // Opens the scene's menu and chooses a top-level item by its text.
  void ChooseFromMenu(const char* text) {
    // Clicking the menu button opens the menu, so the items can then be read.
    Click(kSceneMenuRect.cx(), kSceneMenuRect.cy());
    const auto items = MenuItems();
    const PvEditorMenuItem* item = FindItem(items, text);
    ASSERT_NE(item, nullptr) << text;
    ClickItem(*item);
  }

  // With the host's callbacks registered (none for null), opens the editor, chooses a menu
  // item and closes it again.
  void ChooseWithCallbacks(const char* item, HostAnswers* host) {
    PvEditorHostCallbacks callbacks{};
    // Left zero-initialised when `host` is null, which registers no callbacks; they are set before
    // Open.
    if (host) callbacks = {&HostAnswers::Prompt, &HostAnswers::OpenURL, host};
    ASSERT_EQ(Set(kPvPropertyEditorHostCallbacks, callbacks), kPvNoErr);
    Open(1.f);
    ChooseFromMenu(item);
    ASSERT_EQ(Set(kPvPropertyEditorClose, nullptr, 0), kPvNoErr);
  }

  // Reopens the editor as a saved project with this editor scale would.
  void RestoreGuiScale(double guiScale) {
    plugin.SetParameter(0, guiScale);
    uint32_t size = 0;
    ASSERT_EQ(plugin.GetProperty(kPvPropertyClassInfo, kPvScopeGlobal, 0, nullptr, &size), kPvNoErr);
    std::vector<char> state(size);
    ASSERT_EQ(plugin.GetProperty(kPvPropertyClassInfo, kPvScopeGlobal, 0, state.data(), &size), kPvNoErr);
    ASSERT_EQ(Set(kPvPropertyClassInfo, state.data(), size), kPvNoErr);
  }

  uint32_t PixelAt(float baseX, float baseY) {
    const auto s = Get<PvEditorSurface>(kPvPropertyEditorSurface);
    uint32_t p;
    // Assumes 4 bytes a pixel: base (10, 20) at scale 2 reads the row at offset 40 × rowBytes,
    // plus 80 bytes.
    std::memcpy(&p, s.pixels + size_t(baseY * scale) * size_t(s.rowBytes) + size_t(baseX * scale) * 4, 4);
    return p;
  }

  ScopedUserDataHome home;
  PluginInstance plugin;
  // Stays 1 until Open, so events sent before opening go out unscaled.
  float scale = 1.f;
};

TEST_F(SceneEditor, OpensAtTheScreensAndTheSavedScaleAndCloses) {
  const struct {
    float screen;
    double guiScale;
    int width, height;
  } cases[] = {{1.f, 1.0, 872, 632}, {2.f, 1.0, 1744, 1264}, {1.f, 1.5, 1308, 948}, {2.f, 1.5, 2616, 1896}};
  for (const auto& c : cases) {
    RestoreGuiScale(c.guiScale);
    Open(c.screen);
    const auto size = Get<PvEditorSize>(kPvPropertyEditorSize);
    EXPECT_EQ(size.width, 872);
    EXPECT_EQ(size.height, 632);
    EXPECT_FLOAT_EQ(size.scale, float(c.guiScale));
    EXPECT_FLOAT_EQ(size.screenScale, c.screen);
    const auto s = Get<PvEditorSurface>(kPvPropertyEditorSurface);
    EXPECT_EQ(s.width, c.width);
    EXPECT_EQ(s.height, c.height);
    EXPECT_GE(s.rowBytes, 4 * c.width);
    ASSERT_NE(s.pixels, nullptr);
    // A second open while open is refused rather than reopening.
    EXPECT_EQ(Set(kPvPropertyEditorOpen, 1.f), kPvErrEditorAlreadyOpen);
    EXPECT_EQ(Set(kPvPropertyEditorClose, nullptr, 0), kPvNoErr);
    EXPECT_EQ(Set(kPvPropertyEditorClose, nullptr, 0), kPvNoErr);  // closing a closed editor
    uint32_t bytes = sizeof(PvEditorSurface);
    PvEditorSurface closed{};
    // With the editor closed, the surface read fails instead of returning stale pixels.
    EXPECT_EQ(plugin.GetProperty(kPvPropertyEditorSurface, kPvScopeGlobal, 0, &closed, &bytes), kPvErrEditorNotOpen);
    EXPECT_NO_THROW(plugin.RunIdle());  // the host's timer goes on with the editor closed
  }
}

TEST_F(SceneEditor, RefusesWhatIsNotAnOpenEditor) {
  // Screen scales that are zero, negative, NaN or infinite are refused.
  for (float bad : {0.f, -1.f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()})
    EXPECT_EQ(Set(kPvPropertyEditorOpen, bad), kPvErrInvalidPropertyValue) << bad;
  // With no editor open, drawing, events, answers and reads of size and menu all report it as not
  // open.
  EXPECT_EQ(Set(kPvPropertyEditorDraw, nullptr, 0), kPvErrEditorNotOpen);
  EXPECT_EQ(Event(kPvEventDown, 10, 10), kPvErrEditorNotOpen);
  const uint32_t ok = kPvAnswerOK;
  EXPECT_EQ(Set(kPvPropertyEditorAnswer, ok), kPvErrEditorNotOpen);
  uint32_t size = 0;
  EXPECT_EQ(plugin.GetProperty(kPvPropertyEditorSize, kPvScopeGlobal, 0, nullptr, &size), kPvErrEditorNotOpen);
  EXPECT_EQ(plugin.GetProperty(kPvPropertyEditorMenu, kPvScopeGlobal, 0, nullptr, &size), kPvErrEditorNotOpen);
}

// The first read after the first Draw reports the whole surface as dirty, and that read clears the
// region, so the next read reports 0 × 0.
TEST_F(SceneEditor, ReportsTheRegionRedrawnSinceTheLastRead) {
  Open(2.f);
  Draw();
  auto s = Get<PvEditorSurface>(kPvPropertyEditorSurface);
  EXPECT_EQ(s.dirtyX, 0);
  EXPECT_EQ(s.dirtyY, 0);
  EXPECT_EQ(s.dirtyWidth, s.width);
  EXPECT_EQ(s.dirtyHeight, s.height);
  s = Get<PvEditorSurface>(kPvPropertyEditorSurface);
  EXPECT_EQ(s.dirtyWidth, 0);
  EXPECT_EQ(s.dirtyHeight, 0);
  // Samples a pixel 4 base units inside the switch's corner before the click, to compare against
  // after the redraw.
  const uint32_t off = PixelAt(kSceneSwitchRect.l + 4, kSceneSwitchRect.t + 4);

  Click(kSceneSwitchRect.cx(), kSceneSwitchRect.cy());
  Draw();
  s = Get<PvEditorSurface>(kPvPropertyEditorSurface);
  // The switch's rectangle in device pixels, and not the whole editor.
  EXPECT_LE(s.dirtyX, int(kSceneSwitchRect.l * 2));
  EXPECT_LE(s.dirtyY, int(kSceneSwitchRect.t * 2));
  EXPECT_GE(s.dirtyX + s.dirtyWidth, int(kSceneSwitchRect.r * 2));
  EXPECT_GE(s.dirtyY + s.dirtyHeight, int(kSceneSwitchRect.b * 2));
  // At screen scale 2 the switch's rectangle doubles; the dirty region must cover it yet stay
  // under a quarter of the surface.
  EXPECT_LT(s.dirtyWidth * s.dirtyHeight, s.width * s.height / 4);
  EXPECT_NE(PixelAt(kSceneSwitchRect.l + 4, kSceneSwitchRect.t + 4), off);
  // Clicking the switch also sets parameter 3 to 1.
  EXPECT_EQ(plugin.GetParameter(3), 1.0);
}

// Pointer events arrive in device pixels and reach the control in base coordinates.
TEST_F(SceneEditor, EveryPointerEventReachesTheControlUnderIt) {
  // At scale 2 every coordinate is sent doubled; the scene logs base coordinates, e.g. x 50 sent
  // as 100 is logged as 50.
  Open(2.f);
  const float x = 50, y = 150;
  ASSERT_EQ(Event(kPvEventEnter, x, y, 0), kPvNoErr);
  ASSERT_EQ(Event(kPvEventMove, x + 10, y, 0), kPvNoErr);
  ASSERT_EQ(Event(kPvEventDown, x + 10, y, kPvModLeft | kPvModShift), kPvNoErr);
  ASSERT_EQ(Event(kPvEventDrag, x + 30, y + 5, kPvModLeft | kPvModShift, 20, 5), kPvNoErr);
  ASSERT_EQ(Event(kPvEventUp, x + 30, y + 5, kPvModLeft | kPvModShift), kPvNoErr);
  ASSERT_EQ(Event(kPvEventDoubleClick, x, y, kPvModRight | kPvModControl), kPvNoErr);
  ASSERT_EQ(Event(kPvEventWheel, x, y, kPvModAlt, 0, 0, 2.5f), kPvNoErr);
  // A drop isn't sent through Event, so its position is scaled here by hand.
  const PvEditorDrop drop{"/music/take 1.wav", (x + 1) * scale, y * scale};
  ASSERT_EQ(Set(kPvPropertyEditorDrop, drop), kPvNoErr);
  // Leave is logged as "out", with no coordinates.
  ASSERT_EQ(Event(kPvEventLeave, 0, 0, 0), kPvNoErr);

  // The release brings a hover where it happens.
  const std::vector<std::string> expected = {
      "over 50 150",      "over 60 150",        "down 60 150 LS",         "drag 80 155 20 5 LS",
      "up 80 155 LS",     "over 80 155",        "double 50 150 RC",       "wheel 50 150 2.5 A",
      "drop /music/take 1.wav", "out"};
  EXPECT_EQ(State("event "), expected);
  EXPECT_EQ(StateValue("dropped"), "/music/take 1.wav");
}

TEST_F(SceneEditor, KeysAndTextReachTheOpenTextField) {
  Open(1.f);
  EXPECT_FALSE(WantsKeyboard());
  Click(kSceneFreqRect.cx(), kSceneFreqRect.cy());
  ASSERT_TRUE(WantsKeyboard());
  // Twelve backspaces, then "2k5" and Return; the field takes "2k5" as 2500 for parameter 5.
  for (int i = 0; i < 12; ++i) EXPECT_EQ(Key(kPvKeyBackspace), kPvNoErr);
  EXPECT_EQ(Text("2k5"), kPvNoErr);
  EXPECT_EQ(Key(kPvKeyReturn), kPvNoErr);
  EXPECT_FALSE(WantsKeyboard());
  EXPECT_DOUBLE_EQ(plugin.GetParameter(5), 2500.0);
}

// The answer's property info says what holds: writable only while a message box is open,
// so that a host can tell a message box from the other things that hold the keyboard.
TEST_F(SceneEditor, TheKeyboardBelongsToTheEditorWhileAFieldMenuOrBoxIsOpen) {
  Open(1.f);
  // `writable` starts true, so a call that didn't set it would read as writable; the size must be
  // that of one uint32_t answer.
  auto answerWritable = [this] {
    uint32_t size = 0;
    bool writable = true;
    EXPECT_EQ(plugin.GetPropertyInfo(kPvPropertyEditorAnswer, kPvScopeGlobal, 0, &size, &writable), kPvNoErr);
    EXPECT_EQ(size, sizeof(uint32_t));
    return writable;
  };
  EXPECT_FALSE(answerWritable());
  const struct {
    const char* what;
    SceneRect opener;
    uint32_t closingKey;
  } cases[] = {{"text field", kSceneFreqRect, kPvKeyEscape},
               {"menu", kSceneMenuRect, kPvKeyEscape},
               {"message box", kSceneBoxRect, 0}};
  for (const auto& c : cases) {
    Click(c.opener.cx(), c.opener.cy());
    EXPECT_TRUE(WantsKeyboard()) << c.what;
    // Only the message box (closing key 0) makes the answer writable; the field and the menu close
    // with Escape instead.
    EXPECT_EQ(answerWritable(), c.closingKey == 0) << c.what;
    if (c.closingKey) {
      EXPECT_EQ(Key(c.closingKey), kPvNoErr);
    } else {
      EXPECT_EQ(Set(kPvPropertyEditorAnswer, uint32_t(kPvAnswerCancel)), kPvNoErr);
      // The Cancel answer closed the box, so a second answer finds none and is refused.
      EXPECT_EQ(Set(kPvPropertyEditorAnswer, uint32_t(kPvAnswerOK)), kPvErrInvalidPropertyValue);  // none open
    }
    EXPECT_FALSE(WantsKeyboard()) << c.what;
    EXPECT_FALSE(answerWritable()) << c.what;
  }
}

TEST_F(SceneEditor, APressDragReleaseChangesTheParameterWithTheHostToldInOrder) {
  ListenerLog log;
  // Listening to the gesture, change and cursor properties logs their notifications in the order
  // the plug-in sends them.
  for (PvPropertyId id : {kPvPropertyBeginParameterGesture, kPvPropertyEndParameterGesture, kPvPropertyParameterChanged,
                          kPvPropertyEditorCursor})
    plugin.AddPropertyListener(id, &ListenerLog::Record, &log);
  Open(1.f);
  const float x = kSceneKnobRect.cx(), y = kSceneKnobRect.cy();
  ASSERT_EQ(Event(kPvEventDown, x, y), kPvNoErr);
  // While pressing the knob the cursor is hidden and locked, and on release it returns to 0.
  EXPECT_EQ(Get<uint32_t>(kPvPropertyEditorCursor), uint32_t(kPvCursorHidden | kPvCursorLocked));
  // Negative dy is an upward drag; two steps of -12 give the change checked below.
  ASSERT_EQ(Event(kPvEventDrag, x, y - 12, kPvModLeft, 0, -12), kPvNoErr);
  ASSERT_EQ(Event(kPvEventDrag, x, y - 24, kPvModLeft, 0, -12), kPvNoErr);
  ASSERT_EQ(Event(kPvEventUp, x, y - 24), kPvNoErr);
  EXPECT_EQ(Get<uint32_t>(kPvPropertyEditorCursor), 0u);

  // Two drags of 12 over a 60-point knob at gearing 4: 0.1 of the range.
  EXPECT_NEAR(plugin.GetParameter(4), 60.0, 1e-9);
  const std::vector<std::string> expected = {"begin 4", "cursor 0", "changed 4", "changed 4", "cursor 0", "end 4"};
  EXPECT_EQ(log.lines, expected);
  for (PvPropertyId id : {kPvPropertyBeginParameterGesture, kPvPropertyEndParameterGesture, kPvPropertyParameterChanged,
                          kPvPropertyEditorCursor})
    plugin.RemovePropertyListener(id, &ListenerLog::Record, &log);
}

TEST_F(SceneEditor, TheHostHearsOfEveryResizeAndTheLimitsHold) {
  ListenerLog log;
  plugin.AddPropertyListener(kPvPropertyEditorSize, &ListenerLog::Record, &log);
  Open(1.f);
  const struct {
    float toX, toY;
    int width, height;
  } cases[] = {{1000, 700, 1000, 700}, {5000, 5000, 2616, 1896}, {100, 100, 872, 632}};
  for (const auto& c : cases) {
    log.lines.clear();
    const auto before = Get<PvEditorSize>(kPvPropertyEditorSize);
    // Grabs the centre of the resizer square in the bottom-right corner of the current size.
    const float cornerX = before.width - kSceneResizerSize / 2, cornerY = before.height - kSceneResizerSize / 2;
    ASSERT_EQ(Event(kPvEventDown, cornerX, cornerY), kPvNoErr);
    ASSERT_EQ(Event(kPvEventDrag, c.toX, c.toY, kPvModLeft, c.toX - cornerX, c.toY - cornerY), kPvNoErr);
    ASSERT_EQ(Event(kPvEventUp, c.toX, c.toY), kPvNoErr);
    const auto size = Get<PvEditorSize>(kPvPropertyEditorSize);
    EXPECT_EQ(size.width, c.width);
    EXPECT_EQ(size.height, c.height);
    EXPECT_FALSE(log.lines.empty()) << c.toX;
    const auto s = Get<PvEditorSurface>(kPvPropertyEditorSurface);
    EXPECT_EQ(s.width, c.width);
    EXPECT_EQ(s.dirtyWidth, c.width);  // a new surface is all new
    // Parameters 1 and 2 follow the editor's width and height.
    EXPECT_EQ(plugin.GetParameter(1), double(c.width));
    EXPECT_EQ(plugin.GetParameter(2), double(c.height));
  }
  plugin.RemovePropertyListener(kPvPropertyEditorSize, &ListenerLog::Record, &log);
}

TEST_F(SceneEditor, FilePromptsGoToTheHostsCallback) {
  const struct {
    bool registered;
    const char* choose;
    const char* chosen;
  } cases[] = {{true, "/music/take 2.wav", "/music/take 2.wav"},
               {true, nullptr, "(none)"},
               {false, nullptr, "(none)"},
               // An answer without its end is refused, never cut and used.
               {true, kFillWhole, "(none)"}};
  for (const auto& c : cases) {
    HostAnswers host;
    host.choose = c.choose;
    // With no callbacks registered no prompt reaches the host, and the scene reports "(none)".
    ChooseWithCallbacks("Load file...", c.registered ? &host : nullptr);
    EXPECT_EQ(StateValue("chosen"), c.chosen);
    EXPECT_EQ(host.prompts, c.registered ? 1 : 0);
    if (c.registered) {
      EXPECT_EQ(host.action, uint32_t(kPvFileOpen));
      // The file types reach the host as one space-separated list.
      EXPECT_EQ(host.extensions, "wav aif");
    }
  }
}

TEST_F(SceneEditor, URLsGoToTheHostsCallback) {
  const struct {
    bool registered;
    int32_t result;
    const char* opened;
  } cases[] = {{true, 1, kSceneURL}, {true, 0, "(not opened)"}, {false, 1, "(not opened)"}};
  for (const auto& c : cases) {
    HostAnswers host;
    host.urlResult = c.result;
    ChooseWithCallbacks("Open website", c.registered ? &host : nullptr);
    EXPECT_EQ(StateValue("url"), c.opened);
    EXPECT_EQ(host.urls, c.registered ? 1 : 0);
    if (c.registered) {
      EXPECT_EQ(host.url, kSceneURL);
    }
  }
}

TEST_F(SceneEditor, TheOpenMenuReportsItsItemsWhereTheyAreDrawn) {
  Open(2.f);
  // No items are reported until the menu is open.
  EXPECT_TRUE(MenuItems().empty());
  Click(kSceneMenuRect.cx(), kSceneMenuRect.cy());
  auto items = MenuItems();
  ASSERT_EQ(items.size(), 5u);
  const auto s = Get<PvEditorSurface>(kPvPropertyEditorSurface);
  for (const auto& item : items) {
    EXPECT_EQ(item.level, 0);
    EXPECT_GE(item.left, 0.f);
    EXPECT_LE(item.right, float(s.width));
    EXPECT_LE(item.bottom, float(s.height));
  }
  const PvEditorMenuItem* factory = FindItem(items, "Factory");
  ASSERT_NE(factory, nullptr);
  EXPECT_EQ(factory->flags, uint32_t(kPvMenuItemEnabled | kPvMenuItemSubmenu));
  // The second top-level item is a separator.
  EXPECT_EQ(items[1].flags & kPvMenuItemSeparator, uint32_t(kPvMenuItemSeparator));
  EXPECT_EQ(FindItem(items, "Unavailable")->flags & kPvMenuItemEnabled, 0u);
  // Below the button that opened it, in device pixels.
  EXPECT_GE(factory->top, kSceneMenuRect.b * 2 - 1);

  // Hovering over Factory's centre, converted back to base coordinates, opens its submenu, whose
  // items are then reported at level 1.
  ASSERT_EQ(Event(kPvEventMove, 0.5f * (factory->left + factory->right) / scale,
                  0.5f * (factory->top + factory->bottom) / scale, 0), kPvNoErr);
  items = MenuItems();
  const PvEditorMenuItem* telephone = FindItem(items, "Master:Telephone");
  ASSERT_NE(telephone, nullptr);
  EXPECT_EQ(telephone->level, 1);
  ClickItem(*telephone);
  // Choosing an item closes the menu and sets parameter 6 to that item's index, whose value text
  // is the item's text.
  EXPECT_TRUE(MenuItems().empty());
  EXPECT_EQ(plugin.GetParameter(6), 1.0);
  EXPECT_EQ(plugin.ValueText(6, 1.0), "Master:Telephone");
}

TEST_F(SceneEditor, IgnoresEventsWithAbsurdValues) {
  Open(1.f);
  const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
  const struct {
    PvEditorEvent e;
  } cases[] = {{{kPvEventDown, kPvModLeft, nan, 150, 0, 0, 0, 0, nullptr}},
               {{kPvEventMove, 0, 50, inf, 0, 0, 0, 0, nullptr}},
               {{kPvEventDown, kPvModLeft, 1e9f, 150, 0, 0, 0, 0, nullptr}},
               {{kPvEventDrag, kPvModLeft, 50, 150, nan, 0, 0, 0, nullptr}},
               {{kPvEventWheel, 0, 50, 150, 0, 0, 1e7f, 0, nullptr}},
               {{kPvEventWheel, 0, 50, 150, 0, 0, nan, 0, nullptr}},
               {{99, 0, 50, 150, 0, 0, 0, 0, nullptr}},
               {{kPvEventKey, 0, 0, 0, 0, 0, 0, 99, nullptr}},
               {{kPvEventText, 0, 0, 0, 0, 0, 0, 0, nullptr}}};
  for (const auto& c : cases) EXPECT_EQ(Set(kPvPropertyEditorEvent, c.e), kPvErrInvalidPropertyValue) << c.e.kind;
  // A five-byte payload is not an event's size and is refused.
  EXPECT_EQ(Set(kPvPropertyEditorEvent, "short", 5), kPvErrInvalidPropertyValue);
  const PvEditorDrop noPath{nullptr, 50, 150};
  EXPECT_EQ(Set(kPvPropertyEditorDrop, noPath), kPvErrInvalidPropertyValue);
  // No refused event reaches the scene, so it logs no event lines.
  EXPECT_TRUE(State("event ").empty());
}

}  // namespace

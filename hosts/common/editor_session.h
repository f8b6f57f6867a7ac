// The plug-in's editor as a host holds it, all through the component's editor properties:
// opened at a screen scale, closed when the session ends; the host's callbacks (file prompt,
// URL) and its listeners (size, pointer) registered for the session's life. Coordinates
// given here are the editor's base coordinates (unless said otherwise); the session turns them into device pixels
// of the surface at the editor's current total scale. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "hosts/common/plugin_instance.h"

class EditorSession {
 public:
  // Synchronous answers to the plug-in: true and `path` filled when a file was chosen.
  using PromptFunc = std::function<bool(uint32_t action, const std::string& folder,
                                        const std::string& extensions, std::string& path)>;
  using OpenURLFunc = std::function<bool(const std::string& url)>;

  // Throws std::runtime_error when the plug-in offers no editor or refuses to open it.
  EditorSession(PluginInstance& plugin, float screenScale, PromptFunc prompt, OpenURLFunc openURL);
  ~EditorSession();
  EditorSession(const EditorSession&) = delete;
  EditorSession& operator=(const EditorSession&) = delete;

  PvEditorSize Size() const;
  float TotalScale() const;
  // Times the plug-in asked for a new size since the session began.
  int SizeRequests() const { return mSizeRequests; }
  uint32_t CursorFlags() const { return mCursorFlags; }

  // The host's timer once: the plug-in's idle tick, then a redraw.
  void Tick();
  void Draw();
  PvEditorSurface Surface() const;

  // An event at base coordinates (the drag's movement too); returns the plug-in's status.
  PvStatus Send(uint32_t kind, float x, float y, uint32_t modifiers, float dx = 0.f, float dy = 0.f,
                float delta = 0.f);
  // An event as it is, coordinates in device pixels (a window host's).
  PvStatus SendDeviceEvent(const PvEditorEvent& event);
  PvStatus DropAtDevice(const std::string& path, float x, float y);
  PvStatus SendKey(uint32_t key, uint32_t modifiers);
  PvStatus SendText(const std::string& text);
  PvStatus Drop(const std::string& path, float x, float y);
  PvStatus Answer(uint32_t answer);
  // Whether a message box is open, waiting for Answer.
  bool MessageBoxIsOpen() const;
  bool WantsKeyboard() const;

  // The open menu's items with their rectangles in base coordinates.
  struct MenuItem {
    int level = 0, index = 0;
    float left = 0, top = 0, right = 0, bottom = 0;
    uint32_t flags = 0;
    std::string text;
  };
  std::vector<MenuItem> MenuItems() const;

 private:
  static void OnSize(void* self, PvComponentInstance, PvPropertyId, PvScope, PvElement);
  static void OnCursor(void* self, PvComponentInstance, PvPropertyId, PvScope, PvElement);
  static int32_t OnPrompt(void* self, uint32_t action, const char* folder, const char* extensions,
                          char* path, uint32_t pathSize);
  static int32_t OnOpenURL(void* self, const char* url);
  void SetCallbacks(bool on);

  PluginInstance& mPlugin;
  PromptFunc mPrompt;
  OpenURLFunc mOpenURL;
  int mSizeRequests = 0;
  uint32_t mCursorFlags = 0;
};

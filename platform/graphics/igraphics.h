// IGraphics: the editor's graphics context, drawn with Cairo into a pixel surface that it
// owns (premultiplied ARGB32, device pixels = base coordinates x total scale).
//
// Life: the plug-in's make-graphics callback creates it at the editor's size, frame rate
// and editor scale; the framework sets the screen scale, runs the layout callback (which
// loads fonts and bitmaps and attaches controls) and sends every parameter's value. The
// host then, about 60 times a second on the main thread, fires the idle timer, calls
// DrawDirty and copies the redrawn region; it hands input in as plain events (base
// coordinates). Closing the editor destroys the context with all its controls.
//
// Drawing: only what changed. SetDirty marks a control; DrawDirty groups the dirty
// controls' rectangles (old and new place) into areas, joining those whose joint rectangle
// would cover little more than they do apart, and redraws each area on its own, drawing
// every visible control that intersects it in list order, from the last one whose opaque
// paint covers the whole area (OpaqueRECT) or else from black (then the corner resizer, and
// the popup menu, text field, message box and tooltip on top); the host is handed the union
// of the areas. Areas and controls are taken in whole device pixels: before each control
// draws, the clip is reset to the part of the area that the device pixels its rectangle
// touches cover, so nothing it paints outside its rectangle shows and a redraw of any part
// gives the pixels a full redraw gives, at every scale. Each overlay is clipped the same way
// to the area it marks when it opens, changes or closes. PathClipRegion replaces the clip
// (intersected with that part), it never narrows the previous one.
// A large fill, stroke, bitmap, layer or clear on the editor's surface is drawn in bands of
// rows shared between a few threads of the context's own (SetDrawingThreads); the call
// returns when it is drawn. The drawing calls are virtual so that tests can record them.
//
// Input: a press goes to the topmost visible, enabled control whose target rectangle
// contains the point and which does not ignore the mouse; that control captures the mouse
// until the release (drags go to it, the mouse-over index stays on it). A release outside
// the editor, the pointer's leaving and a resize end the hover: the controls get OnMouseOut
// (but the one holding the mouse), and the corner resizer is redrawn as its resize gesture
// starts and ends. Around the press and release of a control linked to parameters the
// context tells the plug-in and the host: press -> BeginInform for each parameter,
// GestureBegin, last touched parameter, control's OnMouseDown; release -> control's
// OnMouseUp, GestureEnd, EndInform for each. While the popup menu, the text field or a
// message box is open, input goes to it alone (a message box is modal until answered; a
// second one waits its turn). Events at non-finite or out-of-editor coordinates, and absurd
// wheel deltas, are ignored, except that a press in progress goes on: its drags and its
// release are held to the editor's edge (a resize drag is not), and a release at a
// non-finite point ends it where the pointer last was. When a menu opens on a press, the
// control never sees that press's release, but the gesture's end notices are still sent. A
// press whose release never comes (controls removed, editor closed) still ends its gesture.
//
// Threads: main thread only. Nothing here is touched by the audio thread.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/graphics/control_bases.h"
#include "platform/graphics/editor_delegate.h"
#include "platform/graphics/ibitmap.h"
#include "platform/graphics/icontrol.h"
#include "platform/graphics/igraphics_types.h"
#include "platform/graphics/ipopup_menu.h"

using IControlFunction = std::function<void(IControl&)>;

// Keys the editor's own fields and boxes understand; everything printable arrives as text.
enum EVirtualKey {
  kVK_NONE = 0, kVK_BACK, kVK_TAB, kVK_RETURN, kVK_ESCAPE, kVK_LEFT, kVK_RIGHT, kVK_UP,
  kVK_DOWN, kVK_HOME, kVK_END, kVK_DELETE
};

// What the plug-in asks of the window that shows it. The component layer fills these from
// the host's registrations; each may be empty (then: no size request is heard, the pointer
// is not hidden, a file prompt returns no file, a URL is not opened).
struct IGraphicsHostHooks {
  std::function<void()> sizeChanged;  // the editor's pixel size or scale changed
  std::function<void(bool hide, bool lock)> cursor;
  // Synchronous. Fills `path` and returns true when the user chose a file.
  std::function<bool(std::string& path, const std::string& folder, EFileAction action,
                     const std::string& extensions)> promptForFile;
  std::function<bool(const std::string& url)> openURL;
};

// What the context draws with, as the About text names it: the library, and its back-end
// (the pixels live in an image surface in memory; the host copies them out).
constexpr const char* kGraphicsLibraryName = "CAIRO";
constexpr const char* kGraphicsBackendName = "IMAGE";

// The host's view of the pixels.
struct ISurfaceInfo {
  const uint8_t* pixels = nullptr;  // premultiplied ARGB32 in native byte order (Cairo's)
  int width = 0, height = 0, stride = 0;
};

// Where an item of the open popup menu is drawn (IGraphics::GetOpenPopupMenuItemBoxes).
struct IPopupMenuItemBox {
  int level = 0;  // 0: the menu itself; 1: the submenu open in it; ...
  int index = 0;  // the item's place in its (sub)menu
  IRECT bounds;   // base coordinates
  const IPopupMenu::Item* item = nullptr;
};

struct IGraphicsDrawState;  // private to the drawing implementation
struct IGraphicsUIState;    // private to the controls and input implementation

class IGraphics {
 public:
  IGraphics(IGEditorDelegate& delegate, int w, int h, int fps = 60, float scale = 1.f);
  virtual ~IGraphics();
  IGraphics(const IGraphics&) = delete;
  IGraphics& operator=(const IGraphics&) = delete;

  IGEditorDelegate& GetDelegate() const { return mDelegate; }
  // The drawing context exists (a surface could be made).
  bool IsReady() const;
  // Why the surface for the current size and scale could not be made (Cairo's reason);
  // "" when it was.
  const std::string& SurfaceError() const;

  // ---- Size and scale ----
  int Width() const { return mWidth; }    // base coordinates
  int Height() const { return mHeight; }
  IRECT GetBounds() const { return IRECT(0.f, 0.f, float(mWidth), float(mHeight)); }
  int FPS() const { return mFPS; }
  float GetDrawScale() const { return mDrawScale; }      // the editor scale
  float GetScreenScale() const { return mScreenScale; }  // the screen's backing scale
  float GetTotalScale() const { return mDrawScale * mScreenScale; }
  void SetScreenScale(float scale);  // before the layout; clamps to 0.5 .. 4
  void SetSizeConstraints(int minW, int maxW, int minH, int maxH);
  void SetScaleConstraints(float lowest, float highest);
  // Holds w, h and scale to the limits; does nothing when size and scale are unchanged.
  // Otherwise remakes the surface, ends the hover as the pointer's leaving would (but for
  // the control holding the mouse), runs the layout callback when layout-on-resize is on,
  // calls every control's OnRescale (the corner resizer's too), marks everything dirty
  // and tells the host (sizeChanged).
  void Resize(int w, int h, float scale);
  void SetLayoutOnResize(bool on) { mLayoutOnResize = on; }
  bool GetLayoutOnResize() const { return mLayoutOnResize; }

  // ---- Controls ----
  // Appends to the control list, takes ownership, returns the control.
  IControl* AttachControl(IControl* control, int tag = kNoTag, const char* group = "");
  int NControls() const;
  IControl* GetControl(int idx) const;  // null outside the list
  IControl* GetControlWithTag(int tag) const;
  int GetControlIdx(const IControl* control) const;  // -1 when not in the list
  void ForAllControls(const IControlFunction& func);
  // Every control with a value slot linked to paramIdx.
  void ForMatchingControls(const IControlFunction& func, int paramIdx);
  void RemoveAllControls();
  void SetAllControlsDirty();
  void AttachCornerResizer(ICornerResizerControl* control, EUIResizerMode mode, bool layoutOnResize);
  ICornerResizerControl* GetCornerResizer() const;
  EUIResizerMode GetResizerMode() const;
  void SetResizerMode(EUIResizerMode mode);
  // From a press on the corner resizer: the drags that follow resize (size mode) or
  // rescale (scale mode) the editor until the release.
  void StartDragResize();
  bool IsDragResizing() const;
  // Back to the size and scale the context was made with (the resizer's double click).
  void ResetToInitialSize();
  void AttachTextEntryControl();
  bool HasTextEntryControl() const;
  void AttachPopupMenuControl(const IText& text, const IRECT& bounds);
  bool HasPopupMenuControl() const;
  void EnableMouseOver(bool on);
  bool MouseOverEnabled() const;
  // Acts only when the setting changes.
  void EnableTooltips(bool on);
  bool TooltipsEnabled() const;
  int GetMouseOverIdx() const;      // control under the pointer, -1 for none
  void SetMouseOverIdx(int idx);

  // ---- From the plug-in ----
  // Sets every slot linked to the parameter (SetValueFromDelegate, never sent back).
  void SendParameterValueFromDelegate(int paramIdx, double value, bool normalized);
  // Hands a block of bytes to the control with the tag (OnDelegateMessage).
  void SendControlMsgFromDelegate(int ctrlTag, int msgTag, int dataSize, const void* data);

  // ---- Resources ----
  // The folder the editor's fonts and artwork are read from: $PLENDOR_RESOURCE_DIR when
  // set, else "resources" beside the library that holds this code.
  static std::string ResourcePath();
  // Registers a TrueType file (a name in the resource folder, or an absolute path) under
  // an identifier. A missing or unreadable file prints one line on stderr and returns false;
  // text in that font then draws nothing.
  bool LoadFont(const char* fontID, const char* fileName);
  // Loads "name" (or "name@2x" for a total scale above 1 when it exists; targetScale 1 or 2
  // forces one) with nStates frames, cached by name and scale.
  IBitmap LoadBitmap(const char* name, int nStates = 1, bool framesAreHorizontal = false,
                     int targetScale = 0);
  // The same file again for the current scale (from the cache).
  IBitmap GetScaledBitmap(const IBitmap& src);

  // ---- Drawing (base coordinates; blend null = full weight) ----
  virtual void FillRect(const IColor& color, const IRECT& r, const IBlend* blend = nullptr);
  virtual void DrawRect(const IColor& color, const IRECT& r, const IBlend* blend = nullptr, float thickness = 1.f);
  virtual void FillRoundRect(const IColor& color, const IRECT& r, float cr, const IBlend* blend = nullptr);
  virtual void DrawRoundRect(const IColor& color, const IRECT& r, float cr, const IBlend* blend = nullptr,
                             float thickness = 1.f);
  virtual void FillCircle(const IColor& color, float cx, float cy, float r, const IBlend* blend = nullptr);
  virtual void DrawCircle(const IColor& color, float cx, float cy, float r, const IBlend* blend = nullptr,
                          float thickness = 1.f);
  // Angles in degrees, clockwise from 12 o'clock.
  virtual void DrawArc(const IColor& color, float cx, float cy, float r, float a1, float a2,
                       const IBlend* blend = nullptr, float thickness = 1.f);
  virtual void FillTriangle(const IColor& color, float x1, float y1, float x2, float y2, float x3, float y3,
                            const IBlend* blend = nullptr);
  virtual void DrawTriangle(const IColor& color, float x1, float y1, float x2, float y2, float x3, float y3,
                            const IBlend* blend = nullptr, float thickness = 1.f);
  virtual void FillConvexPolygon(const IColor& color, const float* x, const float* y, int n,
                                 const IBlend* blend = nullptr);
  virtual void DrawLine(const IColor& color, float x1, float y1, float x2, float y2, const IBlend* blend = nullptr,
                        float thickness = 1.f);
  virtual void DrawHorizontalLine(const IColor& color, float y, float x1, float x2, const IBlend* blend = nullptr,
                                  float thickness = 1.f);
  virtual void DrawVerticalLine(const IColor& color, float x, float y1, float y2, const IBlend* blend = nullptr,
                                float thickness = 1.f);
  // At a fraction of a rectangle: y = r.B - yFrac x r.H() (from the bottom), x = r.L + xFrac x r.W().
  void DrawHorizontalLine(const IColor& color, const IRECT& r, float yFrac, const IBlend* blend = nullptr,
                          float thickness = 1.f);
  void DrawVerticalLine(const IColor& color, const IRECT& r, float xFrac, const IBlend* blend = nullptr,
                        float thickness = 1.f);
  // Text aligned inside r by the style's alignments, not clipped to r. Invalid UTF-8 is
  // repaired (RepairUtf8) before it is drawn.
  virtual void DrawText(const IText& text, const char* str, const IRECT& r, const IBlend* blend = nullptr);
  // Returns the text's width; `r` comes back as the text's box placed in `r` as DrawText
  // would place it (height: the font's ascent plus descent at the style's size).
  virtual float MeasureText(const IText& text, const char* str, IRECT& r) const;
  // Frame `frame` (1-based) of the bitmap into dest.
  virtual void DrawBitmap(const IBitmap& bitmap, const IRECT& dest, int frame = 1, const IBlend* blend = nullptr);
  // The part of the bitmap starting at (srcX, srcY) (base coordinates in the whole strip),
  // dest's size, into dest.
  virtual void DrawBitmapRegion(const IBitmap& bitmap, const IRECT& dest, float srcX, float srcY,
                                const IBlend* blend = nullptr);
  // Paths: miter joins, butt caps by default; the path is cleared by fill and stroke
  // unless the options keep it.
  virtual void PathClear();
  virtual void PathMoveTo(float x, float y);
  virtual void PathLineTo(float x, float y);
  virtual void PathCubicBezierTo(float c1x, float c1y, float c2x, float c2y, float x2, float y2);
  virtual void PathClose();
  virtual void PathRect(const IRECT& r);
  virtual void PathRoundRect(const IRECT& r, float cr);
  virtual void PathCircle(float cx, float cy, float r);
  virtual void PathArc(float cx, float cy, float r, float a1, float a2);
  virtual void PathConvexPolygon(const float* x, const float* y, int n);
  virtual void PathFill(const IPattern& pattern, const IFillOptions& options = IFillOptions(),
                        const IBlend* blend = nullptr);
  virtual void PathStroke(const IPattern& pattern, float thickness, const IStrokeOptions& options = IStrokeOptions(),
                          const IBlend* blend = nullptr);
  // Replaces the clip with r (intersected with the region being redrawn), widened to the
  // whole device pixels it touches; an empty r resets it to that region. Clears the path
  // under construction.
  virtual void PathClipRegion(const IRECT& r = IRECT());
  bool HasPathSupport() const { return true; }
  // Offscreen layers: drawing between StartLayer and EndLayer goes into a new layer of
  // r's size x the total scale. Layers do not nest.
  virtual void StartLayer(IControl* owner, const IRECT& r);
  virtual ILayerPtr EndLayer();
  // Replaces the layer's pixels from straight-alpha RGBA rows (w x h, 4 bytes a pixel,
  // top row first); w and h must be the layer's pixel size, else nothing happens.
  virtual void ReplaceLayerPixels(ILayer& layer, const uint8_t* rgba, int w, int h);
  // Draws the layer at its bounds, one layer pixel to one device pixel, no filtering.
  virtual void DrawLayer(const ILayerPtr& layer, const IBlend* blend = nullptr);
  // A cleared layer of pixelW x pixelH pixels whose top left sits at bounds' (nothing is
  // drawn into it: its pixels come from ReplaceLayerRows). Null for a size out of range.
  ILayerPtr MakeLayer(const IRECT& bounds, int pixelW, int pixelH);
  // Replaces `rows` rows of the layer from firstRow on, as ReplaceLayerPixels does for
  // all of them; w must be the layer's pixel width and the rows inside the layer.
  virtual void ReplaceLayerRows(ILayer& layer, const uint8_t* rgba, int w, int firstRow, int rows);
  // Draws `rows` rows of the layer from firstRow on at its bounds' top left, as DrawLayer
  // draws a whole layer.
  virtual void DrawLayerRows(const ILayerPtr& layer, int firstRow, int rows, const IBlend* blend = nullptr);

  // ---- Prompts, menus, boxes ----
  // A parameter with display texts gets a popup menu of them (current one checked),
  // anything else a text field over `bounds`; the result comes back through the control's
  // OnTextEntryValue (with the host's begin/end notices around it).
  void PromptUserInput(IControl& control, const IRECT& bounds, int valIdx = 0);
  // The text field: font size x total scale, at most maxLength characters, one at a time.
  // With a parameter (paramIdx >= 0) it accepts only "0123456789-+" for boolean, integer
  // and enumeration parameters and "0123456789.-+kK" for real ones; without, any text.
  // Enter commits, Escape cancels, a click outside commits.
  void CreateTextEntry(IControl& control, const IText& text, const IRECT& bounds, const char* initial,
                       int valIdx, int paramIdx, int maxLength);
  // Opens `menu` (owned by the caller, kept alive until it closes) below `anchor`. The
  // release of the press that opened it is taken by the menu and never reaches the control.
  void CreatePopupMenu(IControl& control, IPopupMenu& menu, const IRECT& anchor, int valIdx = 0);
  bool PopupMenuIsOpen() const;
  // The open menu (the root one), or null.
  const IPopupMenu* GetOpenPopupMenu() const;
  // Chooses an item of the open menu by its text, submenus separated by '>'
  // ("Factory>Master:Telephone"), as a click on it would; false (menu left open) when no
  // enabled item matches.
  bool ChoosePopupMenuItem(const char* path);
  // Every item of the open menu and of the submenus open in it, level by level, with where
  // it is drawn (for hosts that script the editor); empty when no menu is open.
  std::vector<IPopupMenuItemBox> GetOpenPopupMenuItemBoxes() const;
  bool TextEntryIsOpen() const;
  std::string TextEntryText() const;  // "" when none is open
  // Queued; drawn inside the editor, modal until answered.
  virtual void ShowMessageBox(const char* text, const char* title, EMsgBoxType type);
  // The same, with a function that gets the answer (or kNoResult when the editor closes
  // with the box unanswered).
  void ShowMessageBoxAsync(const char* text, const char* title, EMsgBoxType type,
                           std::function<void(EMsgBoxResult)> onAnswer);
  bool MessageBoxIsOpen() const;
  std::string OpenMessageBoxText() const;   // "" when none
  std::string OpenMessageBoxTitle() const;
  // Answers the open box as its buttons would (kOK, kCANCEL, kYES, kNO).
  void AnswerMessageBox(EMsgBoxResult result);
  // A text field, menu or message box is open: keys and text belong to the editor.
  bool WantsKeyboard() const;
  // Asks the host; false and an empty path when cancelled or when the host offers none. A
  // name saved without one of `extensions` (space-separated; in any letter case) gets the
  // first of them: "v1.2" becomes "v1.2.qvp", "Caps.QVP" stays.
  bool PromptForFile(std::string& path, const std::string& folder, EFileAction action,
                     const char* extensions);
  bool OpenURL(const char* url);
  void HideMouseCursor(bool hide = true, bool lock = true);
  void SetHostHooks(IGraphicsHostHooks hooks);

  // ---- The host's side ----
  // Redraws what is dirty; false when nothing was. `deviceRegion` gets the rectangle
  // holding every redrawn area, in device pixels (pixels in it outside those areas are
  // unchanged).
  bool DrawDirty(IRECT& deviceRegion);
  ISurfaceInfo GetSurface() const;
  // Threads besides the host's that share large drawing (by default one less than the
  // processors the process may use, at most three). They start with the first large
  // drawing; where the system refuses one, fewer share it. The pixels do not depend on the
  // number.
  void SetDrawingThreads(int threads);
  // Input in base coordinates.
  void OnMouseDown(float x, float y, const IMouseMod& mod);
  void OnMouseUp(float x, float y, const IMouseMod& mod);
  void OnMouseDrag(float x, float y, float dX, float dY, const IMouseMod& mod);
  void OnMouseDoubleClick(float x, float y, const IMouseMod& mod);
  void OnMouseWheel(float x, float y, const IMouseMod& mod, float d);
  void OnMouseOver(float x, float y, const IMouseMod& mod);  // a move without a button
  void OnMouseOut();                                          // the pointer left the editor
  bool OnKeyDown(int virtualKey, const IMouseMod& mod);       // true when used
  void OnTextInput(const char* utf8);
  void OnDrop(const char* path, float x, float y);
  // The host's timer (tooltip delay, caret); the plug-in's idle tick is separate.
  void OnIdle();

 protected:
  IGraphicsDrawState& DrawState() const { return *mDraw; }
  IGraphicsUIState& UIState() const { return *mUI; }
  // Makes (or remakes) the surface for the current size and total scale.
  void MakeSurface();
  // Brackets one redraw: drawing is limited to `baseRegion` (which PathClipRegion then
  // resets to) until EndDrawRegion; the region is cleared to opaque black first unless
  // `clear` is false (what is drawn next covers it all).
  void BeginDrawRegion(const IRECT& baseRegion, bool clear = true);
  void EndDrawRegion();

 private:
  void AddDirty(const IRECT& r);
  IControl* ControlAt(float x, float y, bool forMouseOver, int* idx = nullptr) const;
  void BeginCapture(IControl* control, float x, float y, const IMouseMod& mod, bool asDoubleClick);
  void EndCapture(float x, float y, const IMouseMod& mod);
  // Ends a press whose release will never come (controls removed, editor closed): the
  // plug-in and the host still hear that the gesture ended.
  void AbandonCapture();
  // The pointer is no longer known to be over what it was over (it left the editor, or the
  // editor changed under it): the tooltip goes, and every control but the one holding the
  // mouse gets OnMouseOut, until the next move finds what is under the pointer.
  void EndHover();
  bool InEditor(float x, float y) const;
  // Within a redraw: limits drawing to the device pixels that r (a control's rectangle, an
  // overlay's area) touches, within the area being redrawn, until EndPaint.
  void BeginPaint(const IRECT& r);
  void EndPaint();
  void DrawOverlays();
  void ClearTooltip();
  // Popup menu
  void LayoutPopupPanel(int panel, const IRECT& anchor, bool beside);
  void OpenSubmenu(int panelIdx, int item);
  void ClosePopupMenu(IPopupMenu* chosenIn);
  bool PopupMouseDown(float x, float y);
  void PopupMouseMove(float x, float y);
  bool PopupKey(int key);
  void DrawPopupMenu();
  // Text field
  void CloseTextEntry(bool commit);
  bool TextEntryMouseDown(float x, float y);
  bool TextEntryKey(int key);
  void TextEntryInsert(const char* utf8);
  void DrawTextEntry();
  // Message boxes
  void LayoutMessageBox();
  bool MessageBoxMouseDown(float x, float y);
  bool MessageBoxKey(int key);
  void DrawMessageBox();
  void DrawTooltip();

  IGEditorDelegate& mDelegate;
  int mWidth, mHeight, mFPS;
  float mDrawScale, mScreenScale = 1.f;
  bool mLayoutOnResize = false;
  std::unique_ptr<IGraphicsDrawState> mDraw;
  std::unique_ptr<IGraphicsUIState> mUI;
};

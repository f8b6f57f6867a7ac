// The graphics context's private state: the Cairo surface and drawing context, fonts and
// the bitmap cache (IGraphicsDrawState), and the control list with everything input needs:
// capture, mouse-over, the popup menu, text field, message boxes, tooltip and the resize
// gesture (IGraphicsUIState). Internal to platform/graphics; nothing outside includes it.
//
// Each overlay drawn over the controls (a menu panel, the text field, the tooltip) has an
// Area(): what is marked for redraw when it opens, changes or closes, and the only place it
// may paint (its drawing is clipped to the device pixels the area touches), so that nothing
// it drew outlives it or shows in one redraw and not in another. A message box's area is
// the whole editor.
#pragma once

#include <cairo.h>

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/graphics/band_painter.h"
#include "platform/graphics/cairo_owned.h"
#include "platform/graphics/igraphics.h"

// A decoded PNG strip, premultiplied ARGB32 at the file's own pixel size.
struct BitmapData {
  cairo_surface_t* surface = nullptr;
  int pixelW = 0, pixelH = 0;
  explicit BitmapData(cairo_surface_t* s);
  ~BitmapData();
  BitmapData(const BitmapData&) = delete;
  BitmapData& operator=(const BitmapData&) = delete;
};

struct LayerData {
  cairo_surface_t* surface = nullptr;
  explicit LayerData(cairo_surface_t* s) : surface(s) {}
  ~LayerData();
  LayerData(const LayerData&) = delete;
  LayerData& operator=(const LayerData&) = delete;
};

struct IGraphicsDrawState {
  CairoSurface surface;  // the editor's pixels
  CairoContext mainCr;
  cairo_t* cr = nullptr;  // where drawing goes now: mainCr or the open layer's
  CairoFontOptions fontOptions;
  int pixelW = 0, pixelH = 0;
  std::string surfaceError;  // why the last surface could not be made; "" when it was
  // Draws large drawing on the editor's surface in bands, on several threads.
  std::unique_ptr<BandPainter> painter = std::make_unique<BandPainter>(BandPainter::DefaultWorkers());

  // The region being redrawn (base coordinates); the whole editor outside DrawDirty. While
  // one control or overlay draws, `region` is the part of `redrawn` it may paint.
  IRECT region, redrawn;
  // The device pixels beside the region being redrawn, [left, right) x [top, bottom) within
  // [x1, x2) x [y1, y2): drawn with it and put back as they were when it ends. Room for them
  // is made with the surface.
  struct KeptBeside {
    int x1 = 0, left = 0, right = 0, x2 = 0, y1 = 0, top = 0, bottom = 0, y2 = 0;
  } kept;
  std::vector<uint32_t> keptBeside;

  // Where DrawText puts a run's glyphs before they go through the clip (A8, grown to the
  // largest run drawn), and the context over it.
  CairoSurface glyphMask;
  CairoContext glyphCr;
  int glyphMaskW = 0, glyphMaskH = 0;

  // The open layer, between StartLayer and EndLayer.
  CairoSurface layerSurface;
  CairoContext layerCr;
  IRECT layerBounds;
  int layerW = 0, layerH = 0;

  std::map<std::string, cairo_font_face_t*, std::less<>> fonts;
  std::string firstFont;  // what an IText without a font name draws in
  // Keyed by resource name and pixel density; a null entry is a file that failed to load.
  std::map<std::pair<std::string, int>, std::shared_ptr<const BitmapData>> bitmaps;
  std::set<std::string> reported;  // files already named on stderr
  std::string repaired;            // reused buffer for text that needed repair

  ~IGraphicsDrawState();
};

// The popup menu drawn inside the editor: the root panel and the chain of open submenus.
struct PopupMenuState {
  struct Panel {
    IPopupMenu* menu = nullptr;
    IRECT rect;
    float rowH = 0.f;
    int hover = -1;
    int openedFrom = -1;  // the parent panel's item that opened this one
    // The panel with its shadow (drawn 3 px right and down of it).
    IRECT Area() const { return rect.GetPadded(4.f); }
  };
  IControl* control = nullptr;
  IPopupMenu* menu = nullptr;
  int valIdx = 0;
  // A parameter's list of display texts (PromptUserInput): the menu is ours, the value goes
  // to the control as a typed value would.
  std::unique_ptr<IPopupMenu> ownedMenu;
  int promptParam = kNoParameter;
  IRECT anchor;
  std::vector<Panel> panels;
  bool IsOpen() const { return menu != nullptr; }
};

struct TextEntryState {
  IControl* control = nullptr;
  IText text;
  IRECT bounds;
  std::string str;
  size_t caret = 0;        // byte offset
  bool allSelected = false;
  int valIdx = 0;
  int paramIdx = kNoParameter;
  int maxLength = 0;
  bool IsOpen() const { return control != nullptr; }
  // The field: text longer than it is cut at its edges.
  IRECT Area() const { return bounds; }
};

struct MessageBoxState {
  struct Box {
    std::string text, title;
    EMsgBoxType type = kMB_OK;
    std::function<void(EMsgBoxResult)> onAnswer;
  };
  std::deque<Box> queue;  // front: the one shown
  // Layout of the front box, made when it is first drawn or hit.
  bool laidOut = false;
  IRECT panel, titleRect;
  std::vector<std::pair<std::string, IRECT>> lines;
  struct Button { EMsgBoxResult result; const char* label; IRECT rect; };
  std::vector<Button> buttons;
};

struct TooltipState {
  bool enabled = false;
  int restTicks = 0;      // idle ticks since the pointer last moved
  int controlIdx = -1;    // control under the resting pointer
  bool shown = false;
  std::string text;
  IRECT rect;
  IRECT Area() const { return rect; }
};

struct IGraphicsUIState {
  std::vector<std::unique_ptr<IControl>> controls;
  std::unique_ptr<ICornerResizerControl> resizer;
  EUIResizerMode resizerMode = EUIResizerMode::Scale;
  bool resizerOver = false;

  int minW = 1, maxW = 1 << 14, minH = 1, maxH = 1 << 14;
  float minScale = 0.25f, maxScale = 4.f;
  int initialW = 0, initialH = 0;
  float initialScale = 1.f;

  // Redraw requests that are not a control's: overlays opening and closing, a new surface.
  IRECT extraDirty;
  // The areas one redraw groups the dirty rectangles into (kept so a redraw allocates nothing).
  std::vector<IRECT> dirtyAreas;

  // The press in progress: the capturing control (or the resizer), and the parameters whose
  // begin notices were sent so that the end notices name the same ones.
  IControl* capture = nullptr;
  std::vector<int> captureParams;
  bool swallowRelease = false;
  float lastX = 0.f, lastY = 0.f;

  bool resizing = false;
  float resizeDownX = 0.f, resizeDownY = 0.f;
  float resizeDownScale = 1.f;

  bool mouseOverEnabled = false;
  int mouseOverIdx = -1;
  bool cursorHidden = false, cursorLocked = false;

  bool hasTextEntry = false, hasPopupMenu = false;
  IText popupText{14.f, COLOR_BLACK, "", EAlign::Near, EVAlign::Middle};
  IRECT popupBounds;

  PopupMenuState popup;
  TextEntryState entry;
  MessageBoxState boxes;
  TooltipState tooltip;
  IGraphicsHostHooks hooks;
};

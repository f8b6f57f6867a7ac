// IControl: the base of everything the editor shows, and the two mixins that most
// controls add: IVectorBase (a vector-drawn control's IVStyle and widget rectangle) and
// IBitmapBase (a control drawn from the frames of one bitmap).
//
// A control has a drawing rectangle (where it draws) and a target rectangle (where the
// mouse finds it), one or more value slots each optionally linked to a parameter, and
// flags: hidden, disabled, ignores the mouse, double click taken as a single click,
// mouse-over. Values are normalised (0..1). The graphics context owns every attached
// control, draws the dirty ones and dispatches input to the control under the pointer.
//
// Value flow: SetValue only stores. SetDirty(true, i) also sends value slot i (every
// linked slot for kNoValIdx) to the plug-in through the editor delegate; SetDirty(false)
// only schedules a redraw. The plug-in sends values to controls with SetValueFromDelegate,
// which never sends anything back. Main thread only.
#pragma once

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "platform/graphics/ibitmap.h"
#include "platform/graphics/igraphics_types.h"

class IGraphics;
class IGEditorDelegate;
class IParam;
class IPopupMenu;
class IControl;

using IActionFunction = std::function<void(IControl*)>;

class IControl {
 public:
  explicit IControl(const IRECT& bounds, int paramIdx = kNoParameter, IActionFunction action = nullptr);
  IControl(const IRECT& bounds, std::initializer_list<int> params, IActionFunction action = nullptr);
  virtual ~IControl();
  IControl(const IControl&) = delete;
  IControl& operator=(const IControl&) = delete;

  // ---- Input (defaults do nothing, except as noted) ----
  virtual void OnMouseDown(float x, float y, const IMouseMod& mod);
  virtual void OnMouseUp(float x, float y, const IMouseMod& mod);
  virtual void OnMouseDrag(float x, float y, float dX, float dY, const IMouseMod& mod);
  // Default: a second press, unless double clicks are taken as single clicks (then the
  // graphics context calls OnMouseDown instead and never this).
  virtual void OnMouseDoubleClick(float x, float y, const IMouseMod& mod);
  virtual void OnMouseWheel(float x, float y, const IMouseMod& mod, float d);
  // Default: sets the mouse-over flag (and redraws when it changed).
  virtual void OnMouseOver(float x, float y, const IMouseMod& mod);
  // Default: clears the mouse-over flag (and redraws when it changed).
  virtual void OnMouseOut();
  virtual void OnDrop(const char* path);
  virtual void OnResize();   // after the drawing rectangle changed
  virtual void OnRescale();  // after any change of the editor's size or scale
  // A block of bytes the plug-in sends to this control (IGraphics::SendControlMsgFromDelegate).
  virtual void OnDelegateMessage(int msgTag, int dataSize, const void* data);
  // The popup menu this control opened has closed: `menu` is the (sub)menu the choice was
  // made in, with its chosen index set; null when the menu was dismissed.
  virtual void OnPopupSelection(IPopupMenu* menu, int valIdx);
  // A value the user typed or picked from a parameter's list (IGraphics::PromptUserInput).
  // Default: when it differs from the slot's value, SetValue, then SetDirty(true, valIdx).
  virtual void OnTextEntryValue(double normalizedValue, int valIdx);
  // Text typed into a field that edits no parameter.
  virtual void OnTextEntryCompletion(const char* text, int valIdx);

  virtual void Draw(IGraphics& g) = 0;
  // What its drawing always covers with opaque paint, with no regard for what lies below
  // (base coordinates); empty when nothing is. A redraw skips what this hides wholly.
  virtual IRECT OpaqueRECT() const { return IRECT(); }

  // ---- Values ----
  int NVals() const { return int(mVals.size()); }
  double GetValue(int valIdx = 0) const;
  virtual void SetValue(double normalizedValue, int valIdx = 0);  // clamped to 0..1
  // The plug-in's side: store and redraw, never send.
  virtual void SetValueFromDelegate(double normalizedValue, int valIdx = 0);
  int GetParamIdx(int valIdx = 0) const;
  void SetParamIdx(int paramIdx, int valIdx = 0);
  const IParam* GetParam(int valIdx = 0) const;  // null without a parameter or delegate
  // The slot linked to paramIdx, or kNoValIdx.
  int LinkedToParam(int paramIdx) const;
  // The slot under the pointer: 0 for a single-valued control, else kNoValIdx unless a
  // subclass says otherwise.
  virtual int GetValIdxForPos(float x, float y) const;
  // Sets the parameter's default (stepped, clamped, normalised) into the slot and sends it;
  // kNoValIdx resets every linked slot.
  void SetValueToDefault(int valIdx = kNoValIdx);
  bool HasParams() const;  // at least one slot is linked to a parameter

  // ---- Redraw and sending ----
  void SetDirty(bool triggerAction = true, int valIdx = kNoValIdx);
  void SetClean() { mDirty = false; }
  bool IsDirty() const { return mDirty; }
  void SetActionFunction(IActionFunction f) { mAction = std::move(f); }

  // ---- Geometry ----
  const IRECT& GetRECT() const { return mRECT; }
  void SetRECT(const IRECT& r) { mRECT = r; }
  const IRECT& GetTargetRECT() const { return mTargetRECT; }
  void SetTargetRECT(const IRECT& r) { mTargetRECT = r; }
  void SetTargetAndDrawRECTs(const IRECT& r) { mRECT = mTargetRECT = r; }
  // Moves both rectangles so the drawing rectangle's top-left corner is at (x, y); keeps
  // the size. Does not call OnResize.
  void SetPosition(float x, float y);

  // ---- Flags ----
  virtual void Hide(bool hide);
  bool IsHidden() const { return mHide; }
  // Disabled controls take no input and draw their bitmaps with kDisabledBlendWeight.
  virtual void SetDisabled(bool disable);
  bool IsDisabled() const { return mDisabled; }
  void SetIgnoreMouse(bool ignore) { mIgnoreMouse = ignore; }
  bool GetIgnoreMouse() const { return mIgnoreMouse; }
  void SetMouseDblAsSingleClick(bool single) { mDblAsSingleClick = single; }
  bool GetMouseDblAsSingleClick() const { return mDblAsSingleClick; }
  // Right clicks reach OnMouseDown (with mod.R) instead of any parameter menu of the
  // framework's. This framework offers no such menu, so this is only recorded.
  void SetWantsRightClicks(bool wants) { mWantsRightClicks = wants; }
  bool GetWantsRightClicks() const { return mWantsRightClicks; }
  bool GetMouseIsOver() const { return mMouseIsOver; }
  void ClearMouseOver() { mMouseIsOver = false; }
  void SetTooltip(const char* text) { mTooltip = text ? text : ""; }
  const char* GetTooltip() const { return mTooltip.c_str(); }
  int GetTag() const { return mTag; }
  const std::string& GetGroup() const { return mGroup; }
  const IBlend& GetBlend() const { return mBlend; }
  void SetBlend(const IBlend& b) { mBlend = b; }

  // ---- Owner ----
  IGraphics* GetUI() const { return mGraphics; }
  IGEditorDelegate* GetDelegate() const;
  // Called by IGraphics::AttachControl.
  void SetGraphics(IGraphics* g, int tag, const char* group);
  // Where the context last drew the control (empty when hidden or never drawn), so that a
  // moved or hidden control's old place is redrawn too.
  const IRECT& LastDrawnRECT() const { return mLastDrawnRECT; }
  void SetLastDrawnRECT(const IRECT& r) { mLastDrawnRECT = r; }
  // Opens the framework's input for a value slot: a menu of a parameter's display texts,
  // else a text field over `bounds` (the control's rectangle when empty).
  void PromptUserInput(int valIdx = 0);
  void PromptUserInput(const IRECT& bounds, int valIdx = 0);

 protected:
  IRECT mRECT, mTargetRECT;
  IBlend mBlend;
  bool mMouseIsOver = false;

 private:
  struct Slot {
    int paramIdx = kNoParameter;
    double value = 0.0;
  };
  std::vector<Slot> mVals;
  IActionFunction mAction;
  IGraphics* mGraphics = nullptr;
  IRECT mLastDrawnRECT;
  int mTag = kNoTag;
  std::string mGroup;
  std::string mTooltip;
  bool mDirty = true;
  bool mHide = false;
  bool mDisabled = false;
  bool mIgnoreMouse = false;
  bool mDblAsSingleClick = false;
  bool mWantsRightClicks = false;
};

// A vector-drawn control's style and its widget rectangle.
class IVectorBase {
 public:
  explicit IVectorBase(const IVStyle& style) : mStyle(style) {}
  virtual ~IVectorBase() = default;
  void AttachIControl(IControl* control, const char* label);
  const IVStyle& GetStyle() const { return mStyle; }
  const IColor& GetColor(EVColor c) const { return mStyle.colors[c]; }
  // The widget rectangle for `bounds`: the share widgetFrac of the bounds left after the
  // label and value areas (the bounds themselves when neither is shown and widgetFrac is 1).
  IRECT MakeWidgetRect(const IRECT& bounds) const;
  const IRECT& GetWidgetBounds() const { return mWidgetBounds; }
  void SetWidgetBounds(const IRECT& r) { mWidgetBounds = r; }
  // Fills the widget rectangle with the style's background colour.
  void DrawBackground(IGraphics& g, const IRECT& r) const;
  virtual void DrawWidget(IGraphics& g) { (void)g; }

 protected:
  IVStyle mStyle;
  IControl* mControl = nullptr;
  std::string mLabelStr;
  IRECT mWidgetBounds;
};

// A control drawn from the frames of one bitmap: frame 1 + int(value x (N - 1) + 0.5).
class IBitmapBase {
 public:
  explicit IBitmapBase(const IBitmap& bitmap) : mBitmap(bitmap) {}
  virtual ~IBitmapBase() = default;
  void AttachIControl(IControl* control) { mControl = control; }
  // 1-based frame of the control's value slot 0 (1 when the bitmap has fewer than 2 frames).
  int FrameForValue(double value) const;
  // Draws the frame of the value into the control's rectangle (with its blend).
  void DrawBitmap(IGraphics& g) const;
  // Reloads the bitmap by its name for the context's current scale.
  void ReloadBitmap(IGraphics& g);
  const IBitmap& GetBitmap() const { return mBitmap; }

 protected:
  IBitmap mBitmap;
  IControl* mControl = nullptr;
};

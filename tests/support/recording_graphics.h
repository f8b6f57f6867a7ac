// Test support for the graphics layer:
//   - RecordingGraphics: a graphics context that logs every drawing call with its
//     arguments (name, numbers, colour, text) and, when asked, also draws it; message
//     boxes go to a list the test owns (and, when asked, are shown as well);
//   - FakeEditorDelegate: an editor delegate with its own parameters that logs what the
//     context tells it, for tests that need no plug-in;
//   - SaveSurfacePng / PixelAt: the context's pixels as a PNG file, and one pixel.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/graphics/igraphics.h"
#include "platform/plug/iparam.h"
#include "platform/plug/iplug_au.h"

namespace testsupport {

struct ShownMessageBox {
  std::string text;
  std::string title;
  EMsgBoxType type;
};

// One drawing call. Numbers in argument order; a rectangle is L, T, R, B; a blend adds
// its weight last (1 without one).
struct DrawCall {
  std::string name;
  std::vector<float> nums;
  IColor color = COLOR_TRANSPARENT;
  std::string text;  // DrawText/MeasureText: the text as drawn (repaired); bitmaps: the file
};

class RecordingGraphics : public IGraphics {
 public:
  RecordingGraphics(IGEditorDelegate& delegate, int w = 872, int h = 632, float scale = 1.f);
  // The old stand-in: records message boxes into `shown`, draws nothing.
  RecordingGraphics(IGEditorDelegate& delegate, std::vector<ShownMessageBox>& shown, int w = 872,
                    int h = 632, float scale = 1.f);

  // Also draw every call into the surface (off: only record).
  void SetAlsoDraw(bool on) { mAlsoDraw = on; }
  // Also show message boxes in the editor (off: only record them).
  void SetShowMessageBoxes(bool on) { mShowBoxes = on; }

  mutable std::vector<DrawCall> calls;  // MeasureText (const) records too
  std::vector<ShownMessageBox> ownShown;  // when no list was given
  // The calls named `name`, in order.
  std::vector<DrawCall> Named(const std::string& name) const;
  void Clear() { calls.clear(); }

  void ShowMessageBox(const char* text, const char* title, EMsgBoxType type) override;

  void FillRect(const IColor& color, const IRECT& r, const IBlend* blend = nullptr) override;
  void DrawRect(const IColor& color, const IRECT& r, const IBlend* blend = nullptr, float thickness = 1.f) override;
  void FillRoundRect(const IColor& color, const IRECT& r, float cr, const IBlend* blend = nullptr) override;
  void DrawRoundRect(const IColor& color, const IRECT& r, float cr, const IBlend* blend = nullptr,
                     float thickness = 1.f) override;
  void FillCircle(const IColor& color, float cx, float cy, float r, const IBlend* blend = nullptr) override;
  void DrawCircle(const IColor& color, float cx, float cy, float r, const IBlend* blend = nullptr,
                  float thickness = 1.f) override;
  void DrawArc(const IColor& color, float cx, float cy, float r, float a1, float a2, const IBlend* blend = nullptr,
               float thickness = 1.f) override;
  void FillTriangle(const IColor& color, float x1, float y1, float x2, float y2, float x3, float y3,
                    const IBlend* blend = nullptr) override;
  void DrawTriangle(const IColor& color, float x1, float y1, float x2, float y2, float x3, float y3,
                    const IBlend* blend = nullptr, float thickness = 1.f) override;
  void FillConvexPolygon(const IColor& color, const float* x, const float* y, int n,
                         const IBlend* blend = nullptr) override;
  void DrawLine(const IColor& color, float x1, float y1, float x2, float y2, const IBlend* blend = nullptr,
                float thickness = 1.f) override;
  void DrawHorizontalLine(const IColor& color, float y, float x1, float x2, const IBlend* blend = nullptr,
                          float thickness = 1.f) override;
  void DrawVerticalLine(const IColor& color, float x, float y1, float y2, const IBlend* blend = nullptr,
                        float thickness = 1.f) override;
  using IGraphics::DrawHorizontalLine;
  using IGraphics::DrawVerticalLine;
  void DrawText(const IText& text, const char* str, const IRECT& r, const IBlend* blend = nullptr) override;
  float MeasureText(const IText& text, const char* str, IRECT& r) const override;
  void DrawBitmap(const IBitmap& bitmap, const IRECT& dest, int frame = 1, const IBlend* blend = nullptr) override;
  void DrawBitmapRegion(const IBitmap& bitmap, const IRECT& dest, float srcX, float srcY,
                        const IBlend* blend = nullptr) override;
  void PathClear() override;
  void PathMoveTo(float x, float y) override;
  void PathLineTo(float x, float y) override;
  void PathCubicBezierTo(float c1x, float c1y, float c2x, float c2y, float x2, float y2) override;
  void PathClose() override;
  void PathRect(const IRECT& r) override;
  void PathRoundRect(const IRECT& r, float cr) override;
  void PathCircle(float cx, float cy, float r) override;
  void PathArc(float cx, float cy, float r, float a1, float a2) override;
  void PathConvexPolygon(const float* x, const float* y, int n) override;
  void PathFill(const IPattern& pattern, const IFillOptions& options = IFillOptions(),
                const IBlend* blend = nullptr) override;
  void PathStroke(const IPattern& pattern, float thickness, const IStrokeOptions& options = IStrokeOptions(),
                  const IBlend* blend = nullptr) override;
  void PathClipRegion(const IRECT& r = IRECT()) override;
  void StartLayer(IControl* owner, const IRECT& r) override;
  ILayerPtr EndLayer() override;
  void ReplaceLayerPixels(ILayer& layer, const uint8_t* rgba, int w, int h) override;
  void DrawLayer(const ILayerPtr& layer, const IBlend* blend = nullptr) override;
  void ReplaceLayerRows(ILayer& layer, const uint8_t* rgba, int w, int firstRow, int rows) override;
  void DrawLayerRows(const ILayerPtr& layer, int firstRow, int rows, const IBlend* blend = nullptr) override;

 private:
  void Add(const char* name, std::initializer_list<float> nums, const IColor& color = COLOR_TRANSPARENT,
           std::string text = std::string()) const;

  std::vector<ShownMessageBox>& mShown;
  bool mAlsoDraw = false;
  bool mShowBoxes = false;
};

// Opens the plug-in's editor with a RecordingGraphics that records into `shown`.
bool OpenEditorWithRecordingGraphics(IPlugAU& plug, std::vector<ShownMessageBox>& shown);

// An editor delegate with parameters of its own. Each notice is logged as a line:
// "begin P", "end P", "gesture-begin", "gesture-end", "touched P", "value P V" (V with
// 6 decimals), "command C", "layout".
class FakeEditorDelegate : public IGEditorDelegate {
 public:
  explicit FakeEditorDelegate(int nParams = 0);
  IParam& Param(int idx) { return *mParams[size_t(idx)]; }
  IParam& AddParam();

  int NParams() const override { return int(mParams.size()); }
  const IParam* GetParam(int paramIdx) const override;
  void SendParameterValueFromUI(int paramIdx, double normalizedValue) override;
  void SendCommandFromUI(int code) override;
  void BeginInformHostOfParamChangeFromUI(int paramIdx) override;
  void EndInformHostOfParamChangeFromUI(int paramIdx) override;
  void GestureBeginFromUI() override;
  void GestureEndFromUI() override;
  void SetLastTouchedParamFromUI(int paramIdx) override;
  void LayoutUI(IGraphics* graphics) override;

  std::vector<std::string> log;
  std::function<void(IGraphics*)> layout;  // runs on LayoutUI when set
  int layoutCalls = 0;
  int lastTouched = -1;

 private:
  std::vector<std::unique_ptr<IParam>> mParams;
};

// Writes the context's pixels to a PNG file as they are; false on failure.
bool SaveSurfacePng(const IGraphics& g, const std::string& path);
// The pixel at device coordinates (x, y) as premultiplied 0xAARRGGBB; 0 outside.
uint32_t PixelAt(const IGraphics& g, int x, int y);

}  // namespace testsupport

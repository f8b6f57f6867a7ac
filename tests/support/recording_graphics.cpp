/*
 * Implements a graphics context that appends each drawing, path, layer and text call to `calls` as
 * a DrawCall, then passes the call on to IGraphics only while SetAlsoDraw is on. The clip,
 * StartLayer, EndLayer, the layer pixel replacements and MeasureText always reach the base,
 * because they change the context's state or return a value. Message boxes are stored in whichever
 * list mShown refers to, and they are shown only while SetShowMessageBoxes is on.
 * FakeEditorDelegate turns each notice into a text line and keeps its own IParam objects.
 * SaveSurfacePng and PixelAt read the surface that GetSurface returns.
 */
#include "tests/support/recording_graphics.h"

#include <cairo.h>

#include <cstdio>

#include "platform/plug/utf8_repair.h"

namespace testsupport {

namespace {

// The weight recorded for a blend is 1 when the call has none. So every call that takes a blend
// ends its numbers with a weight, and a test can compare it without checking for null.
float W(const IBlend* blend) { return blend ? blend->mWeight : 1.f; }

}  // namespace

// Message boxes go into ownShown, this object's own list; the other constructor sends them into a
// caller's list instead.
RecordingGraphics::RecordingGraphics(IGEditorDelegate& delegate, int w, int h, float scale)
    : IGraphics(delegate, w, h, 60, scale), mShown(ownShown) {}

// `shown` is held by reference, so the caller's list must outlive this context.
RecordingGraphics::RecordingGraphics(IGEditorDelegate& delegate, std::vector<ShownMessageBox>& shown, int w,
                                     int h, float scale)
    : IGraphics(delegate, w, h, 60, scale), mShown(shown) {}

// Returns copies, not references, so the result stays valid after later calls append to the log or
// Clear empties it.
std::vector<DrawCall> RecordingGraphics::Named(const std::string& name) const {
  std::vector<DrawCall> out;
  for (const DrawCall& c : calls)
    if (c.name == name) out.push_back(c);
  return out;
}

// Const so that MeasureText, a const override, can record too; this works only because `calls` is
// mutable.
void RecordingGraphics::Add(const char* name, std::initializer_list<float> nums, const IColor& color,
                            std::string text) const {
  calls.push_back({name, nums, color, std::move(text)});
}

// A null text or title is stored as an empty string, while the base call still gets the original
// pointers.
void RecordingGraphics::ShowMessageBox(const char* text, const char* title, EMsgBoxType type) {
  mShown.push_back({text ? text : "", title ? title : "", type});
  if (mShowBoxes) IGraphics::ShowMessageBox(text, title, type);
}

void RecordingGraphics::FillRect(const IColor& color, const IRECT& r, const IBlend* blend) {
  // Numbers are L, T, R, B, weight; for example, FillRect(c, IRECT(0, 0, 10, 20)) with no blend
  // logs {0, 0, 10, 20, 1}.
  Add("FillRect", {r.L, r.T, r.R, r.B, W(blend)}, color);
  if (mAlsoDraw) IGraphics::FillRect(color, r, blend);
}

void RecordingGraphics::DrawRect(const IColor& color, const IRECT& r, const IBlend* blend, float thickness) {
  Add("DrawRect", {r.L, r.T, r.R, r.B, thickness, W(blend)}, color);
  if (mAlsoDraw) IGraphics::DrawRect(color, r, blend, thickness);
}

void RecordingGraphics::FillRoundRect(const IColor& color, const IRECT& r, float cr, const IBlend* blend) {
  Add("FillRoundRect", {r.L, r.T, r.R, r.B, cr, W(blend)}, color);
  if (mAlsoDraw) IGraphics::FillRoundRect(color, r, cr, blend);
}

void RecordingGraphics::DrawRoundRect(const IColor& color, const IRECT& r, float cr, const IBlend* blend,
                                      float thickness) {
  Add("DrawRoundRect", {r.L, r.T, r.R, r.B, cr, thickness, W(blend)}, color);
  if (mAlsoDraw) IGraphics::DrawRoundRect(color, r, cr, blend, thickness);
}

void RecordingGraphics::FillCircle(const IColor& color, float cx, float cy, float r, const IBlend* blend) {
  Add("FillCircle", {cx, cy, r, W(blend)}, color);
  if (mAlsoDraw) IGraphics::FillCircle(color, cx, cy, r, blend);
}

void RecordingGraphics::DrawCircle(const IColor& color, float cx, float cy, float r, const IBlend* blend,
                                   float thickness) {
  Add("DrawCircle", {cx, cy, r, thickness, W(blend)}, color);
  if (mAlsoDraw) IGraphics::DrawCircle(color, cx, cy, r, blend, thickness);
}

void RecordingGraphics::DrawArc(const IColor& color, float cx, float cy, float r, float a1, float a2,
                                const IBlend* blend, float thickness) {
  Add("DrawArc", {cx, cy, r, a1, a2, thickness, W(blend)}, color);
  if (mAlsoDraw) IGraphics::DrawArc(color, cx, cy, r, a1, a2, blend, thickness);
}

void RecordingGraphics::FillTriangle(const IColor& color, float x1, float y1, float x2, float y2, float x3,
                                     float y3, const IBlend* blend) {
  Add("FillTriangle", {x1, y1, x2, y2, x3, y3, W(blend)}, color);
  if (mAlsoDraw) IGraphics::FillTriangle(color, x1, y1, x2, y2, x3, y3, blend);
}

void RecordingGraphics::DrawTriangle(const IColor& color, float x1, float y1, float x2, float y2, float x3,
                                     float y3, const IBlend* blend, float thickness) {
  Add("DrawTriangle", {x1, y1, x2, y2, x3, y3, thickness, W(blend)}, color);
  if (mAlsoDraw) IGraphics::DrawTriangle(color, x1, y1, x2, y2, x3, y3, blend, thickness);
}

void RecordingGraphics::FillConvexPolygon(const IColor& color, const float* x, const float* y, int n,
                                          const IBlend* blend) {
  // Logs x0, y0, x1, y1, ... and then the weight. With a null x or y, or n <= 0, no points are
  // logged and the record is just {weight}.
  DrawCall call{"FillConvexPolygon", {}, color, {}};
  for (int i = 0; x && y && i < n; ++i) {
    call.nums.push_back(x[i]);
    call.nums.push_back(y[i]);
  }
  call.nums.push_back(W(blend));
  calls.push_back(std::move(call));
  if (mAlsoDraw) IGraphics::FillConvexPolygon(color, x, y, n, blend);
}

void RecordingGraphics::DrawLine(const IColor& color, float x1, float y1, float x2, float y2, const IBlend* blend,
                                 float thickness) {
  Add("DrawLine", {x1, y1, x2, y2, thickness, W(blend)}, color);
  if (mAlsoDraw) IGraphics::DrawLine(color, x1, y1, x2, y2, blend, thickness);
}

void RecordingGraphics::DrawHorizontalLine(const IColor& color, float y, float x1, float x2, const IBlend* blend,
                                           float thickness) {
  // Logged under its own name with the numbers in this method's order (y, x1, x2), but drawn
  // through DrawLine from (x1, y) to (x2, y).
  Add("DrawHorizontalLine", {y, x1, x2, thickness, W(blend)}, color);
  if (mAlsoDraw) IGraphics::DrawLine(color, x1, y, x2, y, blend, thickness);
}

void RecordingGraphics::DrawVerticalLine(const IColor& color, float x, float y1, float y2, const IBlend* blend,
                                         float thickness) {
  // Numbers are x, y1, y2; it is drawn as a DrawLine from (x, y1) to (x, y2).
  Add("DrawVerticalLine", {x, y1, y2, thickness, W(blend)}, color);
  if (mAlsoDraw) IGraphics::DrawLine(color, x, y1, x, y2, blend, thickness);
}

void RecordingGraphics::DrawText(const IText& text, const char* str, const IRECT& r, const IBlend* blend) {
  // Alignments are logged as their enum's integer values. The text is stored after RepairUtf8,
  // with a null string stored as empty.
  Add("DrawText", {r.L, r.T, r.R, r.B, text.mSize, float(int(text.mAlign)), float(int(text.mVAlign)), W(blend)},
      text.mFGColor, RepairUtf8(str ? str : ""));
  if (mAlsoDraw) IGraphics::DrawText(text, str, r, blend);
}

float RecordingGraphics::MeasureText(const IText& text, const char* str, IRECT& r) const {
  // The rectangle logged is r before measuring. The base is always called, since callers need the
  // width it returns and the r it updates.
  Add("MeasureText", {r.L, r.T, r.R, r.B, text.mSize}, text.mFGColor, RepairUtf8(str ? str : ""));
  return IGraphics::MeasureText(text, str, r);
}

void RecordingGraphics::DrawBitmap(const IBitmap& bitmap, const IRECT& dest, int frame, const IBlend* blend) {
  // Bitmaps have no colour, so COLOR_TRANSPARENT is logged and the text field carries the bitmap's
  // resource name.
  Add("DrawBitmap", {dest.L, dest.T, dest.R, dest.B, float(frame), W(blend)}, COLOR_TRANSPARENT,
      bitmap.GetResourceName());
  if (mAlsoDraw) IGraphics::DrawBitmap(bitmap, dest, frame, blend);
}

void RecordingGraphics::DrawBitmapRegion(const IBitmap& bitmap, const IRECT& dest, float srcX, float srcY,
                                         const IBlend* blend) {
  Add("DrawBitmapRegion", {dest.L, dest.T, dest.R, dest.B, srcX, srcY, W(blend)}, COLOR_TRANSPARENT,
      bitmap.GetResourceName());
  if (mAlsoDraw) IGraphics::DrawBitmapRegion(bitmap, dest, srcX, srcY, blend);
}

void RecordingGraphics::PathClear() {
  // Path-building calls log no colour and no weight, only their geometry.
  Add("PathClear", {});
  if (mAlsoDraw) IGraphics::PathClear();
}

void RecordingGraphics::PathMoveTo(float x, float y) {
  Add("PathMoveTo", {x, y});
  if (mAlsoDraw) IGraphics::PathMoveTo(x, y);
}

void RecordingGraphics::PathLineTo(float x, float y) {
  Add("PathLineTo", {x, y});
  if (mAlsoDraw) IGraphics::PathLineTo(x, y);
}

void RecordingGraphics::PathCubicBezierTo(float c1x, float c1y, float c2x, float c2y, float x2, float y2) {
  Add("PathCubicBezierTo", {c1x, c1y, c2x, c2y, x2, y2});
  if (mAlsoDraw) IGraphics::PathCubicBezierTo(c1x, c1y, c2x, c2y, x2, y2);
}

void RecordingGraphics::PathClose() {
  Add("PathClose", {});
  if (mAlsoDraw) IGraphics::PathClose();
}

void RecordingGraphics::PathRect(const IRECT& r) {
  Add("PathRect", {r.L, r.T, r.R, r.B});
  if (mAlsoDraw) IGraphics::PathRect(r);
}

void RecordingGraphics::PathRoundRect(const IRECT& r, float cr) {
  Add("PathRoundRect", {r.L, r.T, r.R, r.B, cr});
  if (mAlsoDraw) IGraphics::PathRoundRect(r, cr);
}

void RecordingGraphics::PathCircle(float cx, float cy, float r) {
  Add("PathCircle", {cx, cy, r});
  if (mAlsoDraw) IGraphics::PathCircle(cx, cy, r);
}

void RecordingGraphics::PathArc(float cx, float cy, float r, float a1, float a2) {
  Add("PathArc", {cx, cy, r, a1, a2});
  if (mAlsoDraw) IGraphics::PathArc(cx, cy, r, a1, a2);
}

void RecordingGraphics::PathConvexPolygon(const float* x, const float* y, int n) {
  // Uses the same point layout as FillConvexPolygon but has no weight, because this call takes no
  // blend.
  DrawCall call{"PathConvexPolygon", {}, COLOR_TRANSPARENT, {}};
  for (int i = 0; x && y && i < n; ++i) {
    call.nums.push_back(x[i]);
    call.nums.push_back(y[i]);
  }
  calls.push_back(std::move(call));
  if (mAlsoDraw) IGraphics::PathConvexPolygon(x, y, n);
}

namespace {

// The pattern's numbers: type, geometry, then offset and colour per stop; the colour of
// the call is the first stop's.
DrawCall PatternCall(const char* name, const IPattern& p) {
  // With no stops the call's colour is COLOR_TRANSPARENT. The numbers are six header values, then
  // five per stop (offset, A, R, G, B), so a two-stop pattern gives 6 + 10 = 16 numbers.
  DrawCall call{name, {}, p.NStops() > 0 ? p.GetStop(0).mColor : COLOR_TRANSPARENT, {}};
  call.nums = {float(int(p.mType)), p.x1, p.y1, p.x2, p.y2, p.r};
  for (int i = 0; i < p.NStops(); ++i) {
    const IColorStop& s = p.GetStop(i);
    call.nums.insert(call.nums.end(), {s.mOffset, float(s.mColor.A), float(s.mColor.R), float(s.mColor.G),
                                       float(s.mColor.B)});
  }
  return call;
}

}  // namespace

void RecordingGraphics::PathFill(const IPattern& pattern, const IFillOptions& options, const IBlend* blend) {
  DrawCall call = PatternCall("PathFill", pattern);
  // A fill appends only the weight, so a two-stop fill logs 17 numbers.
  call.nums.push_back(W(blend));
  calls.push_back(std::move(call));
  if (mAlsoDraw) IGraphics::PathFill(pattern, options, blend);
}

void RecordingGraphics::PathStroke(const IPattern& pattern, float thickness, const IStrokeOptions& options,
                                   const IBlend* blend) {
  DrawCall call = PatternCall("PathStroke", pattern);
  // A stroke appends the thickness and then the weight, so a two-stop stroke logs 18 numbers.
  call.nums.push_back(thickness);
  call.nums.push_back(W(blend));
  calls.push_back(std::move(call));
  if (mAlsoDraw) IGraphics::PathStroke(pattern, thickness, options, blend);
}

void RecordingGraphics::PathClipRegion(const IRECT& r) {
  Add("PathClipRegion", {r.L, r.T, r.R, r.B});
  IGraphics::PathClipRegion(r);  // always: the clip is the context's state, not a drawing
}

void RecordingGraphics::StartLayer(IControl* owner, const IRECT& r) {
  // Passed to the base whatever mAlsoDraw says, so StartLayer and EndLayer always reach the base
  // in pairs.
  Add("StartLayer", {r.L, r.T, r.R, r.B});
  IGraphics::StartLayer(owner, r);
}

ILayerPtr RecordingGraphics::EndLayer() {
  Add("EndLayer", {});
  // Returns the base's layer, so the caller gets one with or without drawing turned on.
  return IGraphics::EndLayer();
}

void RecordingGraphics::ReplaceLayerPixels(ILayer& layer, const uint8_t* rgba, int w, int h) {
  // Only the size is logged; the pixel bytes are not recorded.
  Add("ReplaceLayerPixels", {float(w), float(h)});
  IGraphics::ReplaceLayerPixels(layer, rgba, w, h);
}

void RecordingGraphics::DrawLayer(const ILayerPtr& layer, const IBlend* blend) {
  // The length of the record tells the cases apart: 7 numbers with a layer, and only the weight
  // for a null one.
  if (layer) {
    const IRECT& b = layer->Bounds();
    Add("DrawLayer", {b.L, b.T, b.R, b.B, float(layer->PixelWidth()), float(layer->PixelHeight()), W(blend)});
  } else {
    Add("DrawLayer", {W(blend)});
  }
  if (mAlsoDraw) IGraphics::DrawLayer(layer, blend);
}

void RecordingGraphics::ReplaceLayerRows(ILayer& layer, const uint8_t* rgba, int w, int firstRow, int rows) {
  Add("ReplaceLayerRows", {float(w), float(firstRow), float(rows)});
  IGraphics::ReplaceLayerRows(layer, rgba, w, firstRow, rows);
}

void RecordingGraphics::DrawLayerRows(const ILayerPtr& layer, int firstRow, int rows, const IBlend* blend) {
  if (layer) {
    const IRECT& b = layer->Bounds();
    // 8 numbers with a layer (bounds, pixel width, firstRow, rows, weight) and 1 without. Pixel
    // height is not logged here.
    Add("DrawLayerRows", {b.L, b.T, b.R, b.B, float(layer->PixelWidth()), float(firstRow), float(rows), W(blend)});
  } else {
    Add("DrawLayerRows", {W(blend)});
  }
  if (mAlsoDraw) IGraphics::DrawLayerRows(layer, firstRow, rows, blend);
}

bool OpenEditorWithRecordingGraphics(IPlugAU& plug, std::vector<ShownMessageBox>& shown) {
  // The lambda captures plug and shown by reference, so both must outlive the editor; each call to
  // it makes a new context that records into `shown`.
  plug.mMakeGraphicsFunc = [&plug, &shown]() -> IGraphics* { return new RecordingGraphics(plug, shown); };
  return plug.OpenEditor();
}

// ---- FakeEditorDelegate ----

FakeEditorDelegate::FakeEditorDelegate(int nParams) {
  // Parameter i is the i-th default-constructed IParam added.
  for (int i = 0; i < nParams; ++i) AddParam();
}

IParam& FakeEditorDelegate::AddParam() {
  // Each IParam is held through a unique_ptr, so references returned by AddParam or Param stay
  // valid when the vector grows.
  mParams.push_back(std::make_unique<IParam>());
  return *mParams.back();
}

const IParam* FakeEditorDelegate::GetParam(int paramIdx) const {
  // Any index out of range, negative ones included, gives nullptr instead of indexing the vector.
  return paramIdx >= 0 && paramIdx < NParams() ? mParams[size_t(paramIdx)].get() : nullptr;
}

void FakeEditorDelegate::SendParameterValueFromUI(int paramIdx, double normalizedValue) {
  char line[64];
  // For example, index 2 with value 0.5 logs "value 2 0.500000". The line is logged even for an
  // out-of-range index, but only a valid index sets the parameter.
  std::snprintf(line, sizeof line, "value %d %.6f", paramIdx, normalizedValue);
  log.push_back(line);
  if (paramIdx >= 0 && paramIdx < NParams()) mParams[size_t(paramIdx)]->SetNormalized(normalizedValue);
}

void FakeEditorDelegate::SendCommandFromUI(int code) { log.push_back("command " + std::to_string(code)); }
void FakeEditorDelegate::BeginInformHostOfParamChangeFromUI(int p) { log.push_back("begin " + std::to_string(p)); }
void FakeEditorDelegate::EndInformHostOfParamChangeFromUI(int p) { log.push_back("end " + std::to_string(p)); }
void FakeEditorDelegate::GestureBeginFromUI() { log.push_back("gesture-begin"); }
void FakeEditorDelegate::GestureEndFromUI() { log.push_back("gesture-end"); }

void FakeEditorDelegate::SetLastTouchedParamFromUI(int p) {
  lastTouched = p;
  log.push_back("touched " + std::to_string(p));
}

void FakeEditorDelegate::LayoutUI(IGraphics* graphics) {
  // The count and the log are updated before the test's hook runs, so the hook already sees its
  // own call counted.
  ++layoutCalls;
  log.push_back("layout");
  if (layout) layout(graphics);
}

// ---- Pixels ----

bool SaveSurfacePng(const IGraphics& g, const std::string& path) {
  const ISurfaceInfo s = g.GetSurface();
  // Returns false without writing anything when the surface has no pixels.
  if (!s.pixels) return false;
  // Wraps the context's pixels without copying them, as cairo's premultiplied native-endian ARGB32
  // with the surface's own stride.
  cairo_surface_t* surface = cairo_image_surface_create_for_data(const_cast<unsigned char*>(s.pixels),
                                                                 CAIRO_FORMAT_ARGB32, s.width, s.height, s.stride);
  const bool ok = cairo_surface_write_to_png(surface, path.c_str()) == CAIRO_STATUS_SUCCESS;
  // Destroys only the wrapper; the pixel memory stays with the graphics context.
  cairo_surface_destroy(surface);
  return ok;
}

uint32_t PixelAt(const IGraphics& g, int x, int y) {
  const ISurfaceInfo s = g.GetSurface();
  // Gives 0 outside the surface or when there are no pixels, which is also what a fully
  // transparent pixel reads as.
  if (!s.pixels || x < 0 || y < 0 || x >= s.width || y >= s.height) return 0;
  // Rows are stride bytes apart and pixels are 4 bytes. For example, with stride 3488, the pixel
  // (10, 2) is read at offset 2*3488 + 40 = 7016.
  return *reinterpret_cast<const uint32_t*>(s.pixels + size_t(y) * size_t(s.stride) + size_t(x) * 4);
}

}  // namespace testsupport

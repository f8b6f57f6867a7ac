// Value types of the graphics layer: rectangles, colours, text styles, fill patterns,
// blends, mouse modifiers and the vector controls' style.
//
// All geometry is in base coordinates: the editor's unscaled units, origin at the top
// left. The graphics context maps them to device pixels by its total scale (editor scale
// times screen scale). Plain data; nothing here allocates except IText's font name.
#pragma once

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <string>

// ---- Rectangles ----

struct IRECT {
  float L = 0.f, T = 0.f, R = 0.f, B = 0.f;

  IRECT() = default;
  IRECT(float l, float t, float r, float b) : L(l), T(t), R(r), B(b) {}
  static IRECT MakeXYWH(float x, float y, float w, float h) { return IRECT(x, y, x + w, y + h); }

  float W() const { return R - L; }
  float H() const { return B - T; }
  float MW() const { return 0.5f * (L + R); }
  float MH() const { return 0.5f * (T + B); }
  // All four edges zero: the "no rectangle" value, which contains nothing.
  bool Empty() const { return L == 0.f && T == 0.f && R == 0.f && B == 0.f; }
  // Half-open: left <= x < right and top <= y < bottom; an all-zero rectangle contains nothing.
  bool Contains(float x, float y) const { return !Empty() && x >= L && x < R && y >= T && y < B; }
  bool Contains(const IRECT& r) const { return !Empty() && r.L >= L && r.R <= R && r.T >= T && r.B <= B; }
  bool Intersects(const IRECT& r) const { return L < r.R && r.L < R && T < r.B && r.T < B; }
  // Overlap of both (all zero when they do not overlap).
  IRECT Intersect(const IRECT& r) const {
    if (!Intersects(r)) return IRECT();
    return IRECT(std::max(L, r.L), std::max(T, r.T), std::min(R, r.R), std::min(B, r.B));
  }
  // Smallest rectangle holding both; an empty operand is ignored.
  IRECT Union(const IRECT& r) const {
    if (Empty()) return r;
    if (r.Empty()) return *this;
    return IRECT(std::min(L, r.L), std::min(T, r.T), std::max(R, r.R), std::max(B, r.B));
  }
  IRECT GetPadded(float pad) const { return IRECT(L - pad, T - pad, R + pad, B + pad); }
  IRECT GetPadded(float l, float t, float r, float b) const { return IRECT(L + l, T + t, R + r, B + b); }
  IRECT GetTranslated(float dx, float dy) const { return IRECT(L + dx, T + dy, R + dx, B + dy); }
  IRECT GetScaled(float s) const { return IRECT(L * s, T * s, R * s, B * s); }
  // A w x h rectangle centred on this one.
  IRECT GetCentredInside(float w, float h) const {
    const float x = MW() - 0.5f * w, y = MH() - 0.5f * h;
    return IRECT(x, y, x + w, y + h);
  }
  bool operator==(const IRECT& o) const { return L == o.L && T == o.T && R == o.R && B == o.B; }
  bool operator!=(const IRECT& o) const { return !(*this == o); }
};

// ---- Colours ----

// Alpha, red, green, blue, each 0..255 (straight, not premultiplied).
struct IColor {
  int A = 255, R = 0, G = 0, B = 0;

  constexpr IColor() = default;
  constexpr IColor(int a, int r, int g, int b) : A(a), R(r), G(g), B(b) {}
  IColor WithAlpha(int a) const { return IColor(a, R, G, B); }
  bool operator==(const IColor& o) const { return A == o.A && R == o.R && G == o.G && B == o.B; }
  bool operator!=(const IColor& o) const { return !(*this == o); }
};

constexpr IColor COLOR_TRANSPARENT(0, 0, 0, 0);
constexpr IColor COLOR_BLACK(255, 0, 0, 0);
constexpr IColor COLOR_WHITE(255, 255, 255, 255);
constexpr IColor COLOR_GRAY(255, 127, 127, 127);
constexpr IColor DEFAULT_TEXTENTRY_BGCOLOR = COLOR_WHITE;
constexpr IColor DEFAULT_TEXTENTRY_FGCOLOR = COLOR_BLACK;

// ---- Text ----

enum class EAlign { Near, Center, Far };
enum class EVAlign { Top, Middle, Bottom };

// A text style. The font is the identifier a font was loaded under (IGraphics::LoadFont).
struct IText {
  float mSize = 14.f;
  IColor mFGColor = COLOR_BLACK;
  std::string mFont;
  EAlign mAlign = EAlign::Center;
  EVAlign mVAlign = EVAlign::Middle;
  float mAngle = 0.f;
  IColor mTextEntryBGColor = DEFAULT_TEXTENTRY_BGCOLOR;
  IColor mTextEntryFGColor = DEFAULT_TEXTENTRY_FGCOLOR;

  IText() = default;
  IText(float size, const IColor& color, const char* font = "", EAlign align = EAlign::Center,
        EVAlign valign = EVAlign::Middle, float angle = 0.f,
        const IColor& entryBG = DEFAULT_TEXTENTRY_BGCOLOR,
        const IColor& entryFG = DEFAULT_TEXTENTRY_FGCOLOR)
      : mSize(size), mFGColor(color), mFont(font ? font : ""), mAlign(align), mVAlign(valign),
        mAngle(angle), mTextEntryBGColor(entryBG), mTextEntryFGColor(entryFG) {}
  IText WithAlign(EAlign a) const { IText t(*this); t.mAlign = a; return t; }
  IText WithVAlign(EVAlign a) const { IText t(*this); t.mVAlign = a; return t; }
  IText WithFGColor(const IColor& c) const { IText t(*this); t.mFGColor = c; return t; }
  IText WithSize(float s) const { IText t(*this); t.mSize = s; return t; }
};

// ---- Patterns, fills, strokes, blends ----

enum class EPatternType { Solid, Linear, Radial };

struct IColorStop {
  IColor mColor;
  float mOffset = 0.f;  // 0..1 along the gradient
};

// A solid colour or a gradient with up to kMaxStops colour stops (kept inline: making a
// pattern never allocates).
struct IPattern {
  static constexpr int kMaxStops = 16;
  EPatternType mType = EPatternType::Solid;
  IColorStop mStops[kMaxStops];
  int mNStops = 0;
  // Linear: from (x1, y1) to (x2, y2). Radial: centre (x1, y1), radius r.
  float x1 = 0.f, y1 = 0.f, x2 = 0.f, y2 = 0.f, r = 0.f;

  IPattern(const IColor& color) : mNStops(1) { mStops[0] = {color, 0.f}; }  // NOLINT: implicit on purpose
  static IPattern CreateLinearGradient(float x1, float y1, float x2, float y2,
                                       std::initializer_list<IColorStop> stops);
  static IPattern CreateRadialGradient(float cx, float cy, float radius,
                                       std::initializer_list<IColorStop> stops);
  int NStops() const { return mNStops; }
  const IColorStop& GetStop(int i) const { return mStops[i]; }

 private:
  IPattern() = default;
};

inline IPattern IPattern::CreateLinearGradient(float ax, float ay, float bx, float by,
                                              std::initializer_list<IColorStop> stops) {
  IPattern p;
  p.mType = EPatternType::Linear;
  p.x1 = ax; p.y1 = ay; p.x2 = bx; p.y2 = by;
  for (const IColorStop& s : stops)
    if (p.mNStops < kMaxStops) p.mStops[p.mNStops++] = s;
  return p;
}

inline IPattern IPattern::CreateRadialGradient(float cx, float cy, float radius,
                                              std::initializer_list<IColorStop> stops) {
  IPattern p;
  p.mType = EPatternType::Radial;
  p.x1 = cx; p.y1 = cy; p.r = radius;
  for (const IColorStop& s : stops)
    if (p.mNStops < kMaxStops) p.mStops[p.mNStops++] = s;
  return p;
}

enum class ELineJoin { Miter, Round, Bevel };
enum class ELineCap { Butt, Round, Square };
enum class EFillRule { Winding, EvenOdd };

struct IStrokeOptions {
  ELineJoin mJoin = ELineJoin::Miter;
  ELineCap mCap = ELineCap::Butt;
  float mMiterLimit = 10.f;
  bool mPreserve = false;  // keep the path after stroking
};

struct IFillOptions {
  EFillRule mFillRule = EFillRule::Winding;
  bool mPreserve = false;  // keep the path after filling
};

// Compositing of one drawing call: source-over with a weight (an extra alpha, 0..1).
struct IBlend {
  float mWeight = 1.f;
  IBlend() = default;
  explicit IBlend(float weight) : mWeight(weight) {}
};

// The weight a disabled control draws its bitmaps with.
constexpr float kDisabledBlendWeight = 0.5f;

// ---- Mouse ----

// Left button, right button, Shift, Control, Alt. The Control key sets C; no key sets R:
// only the right button does.
struct IMouseMod {
  bool L = false, R = false, S = false, C = false, A = false;
  IMouseMod() = default;
  IMouseMod(bool l, bool r, bool s = false, bool c = false, bool a = false)
      : L(l), R(r), S(s), C(c), A(a) {}
};

// ---- The vector controls' style ----

enum EVColor { kBG = 0, kFG, kPR, kFR, kHL, kSH, kX1, kX2, kX3, kNumVColors };

struct IVStyle {
  bool hideCursor = true;
  bool showLabel = true;
  bool showValue = true;
  bool drawFrame = true;
  bool drawShadows = true;
  bool emboss = false;
  float roundness = 0.f;
  float frameThickness = 1.f;
  float shadowOffset = 3.f;
  float widgetFrac = 1.f;
  float angle = 0.f;
  IColor colors[kNumVColors] = {
      IColor(255, 200, 200, 200), IColor(255, 70, 70, 70),  IColor(255, 240, 240, 240),
      IColor(255, 70, 70, 70),    IColor(30, 255, 255, 255), IColor(60, 0, 0, 0),
      IColor(255, 255, 0, 0),     IColor(255, 0, 255, 0),    IColor(255, 0, 0, 255)};
  IText labelText{14.f, COLOR_BLACK, "", EAlign::Center, EVAlign::Top};
  IText valueText{14.f, COLOR_BLACK, "", EAlign::Center, EVAlign::Bottom};

  const IColor& GetColor(EVColor c) const { return colors[c]; }
};

// ---- Prompts and modes ----

enum EMsgBoxType { kMB_OK = 0, kMB_OKCANCEL = 1, kMB_YESNO = 2 };
enum EMsgBoxResult { kNoResult = 0, kOK = 1, kCANCEL = 2, kYES = 3, kNO = 4 };
enum class EFileAction { Open, Save };
// What a corner-resizer drag changes: the editor's size, or its scale.
enum class EUIResizerMode { Size, Scale };

constexpr int kNoParameter = -1;
constexpr int kNoValIdx = -1;
constexpr int kNoTag = -1;

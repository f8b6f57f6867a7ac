// The display's drawing through the recording context: the order of its layers, what a
// bypass leaves out, the scales' labels and grids, the readout, the band-info box, the
// cheat sheet and the band handles.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "display/band_rainbow.h"
#include "tests/display/display_rig.h"

using namespace displaytest;
using testsupport::DrawCall;

namespace {

// Used only to build the phase of the test sines fed into the display.
constexpr double kPi = 3.14159265358979323846;

// The two live curves are given these colours so that their strokes can be told apart from every
// other stroke by colour alone; the tests look for the listening highlight and for the readout and
// info boxes by the two fill colours below.
const IColor kPre(255, 70, 70, 70), kPost(255, 100, 100, 127);
const IColor kListen(64, 255, 255, 127), kBox(64, 0, 0, 0);

// Everything switched on: both live curves with peak holds, the reference, band and sum
// curves, a cheat sheet, the pointer over the plot, a band being dragged, listening.
struct FullRig : ControlRig {
  // The order matters: the colours are set before the frames arrive, and the handles are only
  // pressed after a first drawing, because the handle rects the press aims at are filled in while
  // drawing.
  FullRig() {
    ChangeSettings(control, [&](SpectrumDisplaySettings& s) {
      s.lineColors[0] = kPre;
      s.lineColors[2] = kPost;
    });
    ShowChannels(true, true);
    // Channels 0 and 2 carry a 440 Hz sine of amplitude 0.3 and channel 1 stays silent; eight
    // frames of 1024 samples each go in, with the sample index running on.
    Feed([](int c, int64_t n) { return c == 1 ? 0.f : float(0.3 * std::sin(2.0 * kPi * 440.0 * double(n) / 48000.0)); }, 8);
    // A flat reference of three points; the rig's reference callback fills a point only for an
    // index inside these vectors and always returns their size.
    refHz = {20.f, 1000.f, 20000.f};
    refValue = {0.1f, 0.1f, 0.1f};
    ChangeSettings(control, [&](SpectrumDisplaySettings& s) {
      s.showReference = true;
      s.showMax = true;
      s.showBandCurves = true;
      for (bool& on : s.showSum) on = true;
      s.cheatSheetIndex = 2;
      s.showBandInfo = true;
    });
    Draw();  // the handles get their boxes
    // The hover and then the press land on band 3's centre, its rect's corner plus 9, which starts
    // a drag of that band with the left button.
    Over(r(3)[0] + 9.f, r(3)[1] + 9.f);
    Press(r(3)[0] + 9.f, r(3)[1] + 9.f);
    // Listening is switched on while the band is still held, so the listening highlight is drawn
    // in the second drawing.
    control->SetListening(true);
    Draw();
  }
  // Band b's handle rect as the last drawing wrote it; entries 0 and 1 plus 9 give the handle's
  // centre.
  const float* r(int b) const { return rects[b]; }
  // Index of the first call that matches, or -1.
  int First(const std::function<bool(const DrawCall&)>& match, int from = 0) const {
    for (size_t i = size_t(from); i < graphics->calls.size(); ++i)
      if (match(graphics->calls[i])) return int(i);
    return -1;
  }
  int FirstStroke(const IColor& c) const {
    return First([&](const DrawCall& d) { return d.name == "PathStroke" && d.color == c; });
  }
};

// Each layer is found by the first recorded call only it makes, then the indices must rise
// strictly in drawing order.
TEST(DrawingPipeline, LayersInOrder) {
  FullRig r;
  const IRECT& p = r.control->PlotRect();
  const int grid = r.First([](const DrawCall& d) { return d.name == "DrawVerticalLine"; });
  const int reference = r.FirstStroke(r.control->Color(11));
  const int preHold = r.FirstStroke(kPre);  // smoothed styles draw holds in the curve colour
  // Searched only after the pre curve's first stroke, so the post curve's index cannot come before
  // it.
  const int post = r.First([&](const DrawCall& d) { return d.name == "PathStroke" && d.color == kPost; }, preHold + 1);
  const int listen = r.First([](const DrawCall& d) { return d.name == "FillRect" && d.color == kListen; });
  // A band curve is told apart from the other strokes by its alpha of 128 and by the second-last
  // recorded number being 1.
  const int bandCurve = r.First([](const DrawCall& d) {
    return d.name == "PathStroke" && d.color.A == 128 && d.nums[d.nums.size() - 2] == 1.f;
  });
  std::vector<int> sums;
  // The sum curves are expected in the order of colours 7, 8, 9, 10 and then 6.
  for (int c : {7, 8, 9, 10, 6}) sums.push_back(r.FirstStroke(r.control->Color(c)));
  const int handles = r.First([](const DrawCall& d) { return d.name == "DrawCircle"; });
  const int cheat = r.First([](const DrawCall& d) { return d.name == "FillRect" && d.color.A == 128; });
  const int strips = r.First([](const DrawCall& d) { return d.name == "PathConvexPolygon"; });
  const int labels = r.First([](const DrawCall& d) { return d.name == "DrawText" && d.text == "20k"; });
  const int readout = r.First([&](const DrawCall& d) {
    // The readout box is the box-coloured fill whose bottom edge lies on the plot's bottom edge.
    return d.name == "FillRect" && d.color == kBox && d.nums[3] == p.B;
  });
  const int info = r.First([](const DrawCall& d) {
    // The info box is the box-coloured fill that is exactly 72 px wide.
    return d.name == "FillRect" && d.color == kBox && d.nums[2] - d.nums[0] == 72.f;
  });
  const std::vector<int> order = {grid, reference, preHold, post, listen, bandCurve, sums[0], sums[1], sums[2],
                                  sums[3], sums[4], handles, cheat, strips, labels, readout, info};
  // Checked first on its own, because an index of -1 at the start of the list would still pass the
  // rising-order check below.
  for (size_t i = 0; i < order.size(); ++i) EXPECT_GE(order[i], 0) << "layer " << i;
  for (size_t i = 1; i < order.size(); ++i) EXPECT_LT(order[i - 1], order[i]) << "layer " << i;
  EXPECT_FALSE(r.control->Analyser().mNewData);  // the drawing used the new analysis up
}

// With the display bypassed, the test expects no strokes, handles, listening highlight or
// cheat-sheet fills, while the grid, the strips, the frequency labels and the info box all remain.
TEST(DrawingPipeline, ABypassLeavesTheScalesReadoutAndInfoBox) {
  FullRig r;
  ChangeSettings(r.control, [&](SpectrumDisplaySettings& s) { s.bypassed = true; });
  r.Draw();
  auto any = [&](const std::function<bool(const DrawCall&)>& m) { return r.First(m) >= 0; };
  EXPECT_FALSE(any([](const DrawCall& d) { return d.name == "PathStroke"; }));
  EXPECT_FALSE(any([](const DrawCall& d) { return d.name == "DrawCircle"; }));
  EXPECT_FALSE(any([](const DrawCall& d) { return d.name == "FillRect" && d.color == kListen; }));
  EXPECT_FALSE(any([](const DrawCall& d) { return d.name == "FillRect" && d.color.A == 128; }));
  EXPECT_TRUE(any([](const DrawCall& d) { return d.name == "DrawVerticalLine"; }));
  EXPECT_TRUE(any([](const DrawCall& d) { return d.name == "PathConvexPolygon"; }));
  EXPECT_TRUE(any([](const DrawCall& d) { return d.name == "DrawText" && d.text == "1k"; }));
  EXPECT_TRUE(any([](const DrawCall& d) { return d.name == "FillRect" && d.color == kBox && d.nums[2] - d.nums[0] == 72.f; }));
}

// Keeps each text whose whole rect, read as L, T, R, B from its first four numbers, lies inside
// `box`; the 0.01 px slack absorbs float rounding, and the texts keep the order in which they were
// recorded.
std::vector<std::string> TextsIn(const ControlRig& r, const IRECT& box) {
  std::vector<std::string> out;
  for (const DrawCall& d : r.graphics->Named("DrawText"))
    if (d.nums[0] >= box.L - 0.01f && d.nums[2] <= box.R + 0.01f && d.nums[1] >= box.T - 0.01f && d.nums[3] <= box.B + 0.01f)
      out.push_back(d.text);
  return out;
}

// Labels at every listed frequency, inside the plot or not (the clip cuts those outside).
TEST(DrawingPipeline, FrequencyLabelsByScale) {
  struct Case { double scale; size_t count; };
  // The label count changes between a scale of 40 and 39, and again between 15 and 14: 10 labels,
  // then 16, then 28.
  for (const Case& c : {Case{100.0, 10}, Case{40.0, 10}, Case{39.0, 16}, Case{15.0, 16}, Case{14.0, 28}}) {
    ControlRig r;
    r.SetLinked(kFScale, c.scale);
    r.SetLinked(kFOffset, 0.0);
    r.Draw();
    const IRECT& p = r.control->PlotRect();
    size_t labels = 0;
    for (const DrawCall& d : r.graphics->Named("DrawText"))
      if (d.nums[3] == p.B && d.nums[1] == p.B - 12.f && d.nums[2] - d.nums[0] == 12.f) ++labels;
    EXPECT_EQ(labels, c.count) << c.scale;
  }
  ControlRig r;
  r.Draw();
  const IRECT& p = r.control->PlotRect();
  const auto labels = TextsIn(r, IRECT(p.L - 20.f, p.B - 12.f, p.R + 20.f, p.B));
  EXPECT_EQ(labels, (std::vector<std::string>{"20", "50", "100", "200", "500", "1k", "2k", "5k", "10k", "20k"}));
  // The grid has its lines inside the window whatever the scale: 28 over the full range.
  r.SetLinked(kFScale, 100.0);
  r.Draw();
  size_t lines = 0;
  for (const DrawCall& d : r.graphics->Named("DrawVerticalLine"))
    if (d.color == DisplayStyle().colors[kFG]) ++lines;
  EXPECT_EQ(lines, 28u);
}

// Gain labels are the 24 px wide texts that end at the plot's right edge, listed from top to
// bottom as they are drawn.
std::vector<std::string> GainLabels(const ControlRig& r) {
  const IRECT& p = r.control->PlotRect();
  std::vector<std::string> out;
  for (const DrawCall& d : r.graphics->Named("DrawText"))
    if (d.nums[0] == p.R - 24.f && d.nums[2] == p.R) out.push_back(d.text);
  return out;
}

size_t GridRows(const ControlRig& r) {
  size_t n = 0;
  for (const DrawCall& d : r.graphics->Named("DrawHorizontalLine"))
    if (d.color == DisplayStyle().colors[kFG]) ++n;
  return n;
}

TEST(DrawingPipeline, GainScaleStepsByScale) {
  ControlRig r;
  r.SetLinked(kEQScale, 100.0);
  r.Draw();
  // At a scale of 100 the labels run every 12 dB and the grid every 6 dB, so 144 dB gives 144 / 6
  // + 1 = 25 rows.
  EXPECT_EQ(GainLabels(r), (std::vector<std::string>{"60", "48", "36", "24", "12", "0", "-12", "-24", "-36", "-48",
                                                     "-60", "-72", "-84"}));
  EXPECT_EQ(GridRows(r), 25u);  // every 6 dB from +60 to -84
  r.SetLinked(kEQScale, 50.0);
  r.Draw();
  const auto half = GainLabels(r);
  ASSERT_FALSE(half.empty());
  // At a scale of 50 both steps halve: labels every 6 dB from 30 down to -42 and rows every 3 dB,
  // so 72 / 3 + 1 = 25.
  EXPECT_EQ(half.front(), "30");
  EXPECT_EQ(half.back(), "-42");
  EXPECT_EQ(half.size(), 13u);
  EXPECT_EQ(GridRows(r), 25u);  // every 3 dB from +30 to -42
  r.SetLinked(kEQScale, 5.0);
  r.Draw();
  const AxisRange& a = r.control->GainAxis();
  // At this narrow scale there is one label for each whole dB in the visible range; for example,
  // with visMin -4.2 and visMax 3 that gives 3 - (-4) + 1 = 8 labels.
  EXPECT_EQ(GainLabels(r).size(), size_t(std::floor(a.visMax) - std::ceil(a.visMin) + 1));
}

TEST(DrawingPipeline, LevelScaleStepsByScale) {
  ControlRig r;
  r.SetLinked(kGScale, 100.0);
  r.SetLinked(kGOffset, 0.0);
  r.Draw();
  const IRECT& p = r.control->PlotRect();
  auto levelLabels = [&] {
    std::vector<std::string> out;
    for (const DrawCall& d : r.graphics->Named("DrawText"))
      if (d.nums[0] == p.L && d.nums[2] == p.L + 24.f) out.push_back(d.text);
    return out;
  };
  // At a scale of 100 the step is 24 dB, at 50 it is 12 dB and at 1 it is 3 dB, always starting
  // from 12.
  EXPECT_EQ(levelLabels(), (std::vector<std::string>{"12", "-12", "-36", "-60", "-84", "-108", "-132"}));
  r.SetLinked(kGScale, 1.0);  // the narrowest the parameter allows: 0.. 13.44 dB at offset 0
  r.Draw();
  EXPECT_EQ(levelLabels(), (std::vector<std::string>{"12", "9", "6", "3"}));
  r.SetLinked(kGScale, 50.0);
  r.Draw();
  EXPECT_EQ(levelLabels(), (std::vector<std::string>{"12", "0", "-12", "-24", "-36", "-48", "-60", "-72"}));
}

TEST(DrawingPipeline, AHoveredStripsLabelsTakeTheHighlight) {
  ControlRig r;
  // This point lies near the bottom of the display rect (84 to 428); the test expects the
  // frequency labels there to take the style's highlight colour.
  r.Over(400.f, 410.f);
  r.Draw();
  const IColor hl = DisplayStyle().colors[kHL];
  for (const DrawCall& d : r.graphics->Named("DrawText"))
    if (d.text == "1k") {
      EXPECT_EQ(d.color, hl);
    }
  // Near the right edge the gain labels are expected to take colour 6 instead.
  r.Over(770.f, 200.f);
  r.Draw();
  for (const DrawCall& d : r.graphics->Named("DrawText"))
    if (d.nums[0] == r.control->PlotRect().R - 24.f) {
      EXPECT_EQ(d.color, r.control->Color(6));
    }
}

TEST(DrawingPipeline, TheReadoutStaysInsideThePlot) {
  ControlRig r;
  const IRECT& p = r.control->PlotRect();
  // The pointer is first moved onto the plot and then back onto the level strip, so that the last
  // position is the one where no readout may be drawn.
  r.Over(p.L + 40.f, 200.f);  // past the level strip
  r.Over(p.L + 5.f, 200.f);   // over the strip: no readout
  r.Draw();
  EXPECT_TRUE(r.graphics->Named("FillRect").empty());
  // Forced through the probe, so the pointer counts as over the plot while still 5 px from its
  // left edge; the readout must then be pulled inside the plot.
  Probe(r.control).OverPlot() = true;  // as over the plot, 5 px from its left edge
  r.Draw();
  const auto boxes = r.graphics->Named("FillRect");
  ASSERT_EQ(boxes.size(), 2u);
  // Two 32 by 12 px boxes stacked at the bottom-left corner: the frequency value at the bottom,
  // with the level value above it.
  EXPECT_EQ(boxes[0].nums, (std::vector<float>{p.L, p.B - 12.f, p.L + 32.f, p.B, 1.f}));
  EXPECT_EQ(boxes[1].nums, (std::vector<float>{p.L, p.B - 24.f, p.L + 32.f, p.B - 12.f, 1.f}));
  const auto texts = TextsIn(r, IRECT(p.L, p.B - 24.f, p.L + 32.f, p.B));
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(texts[0], "11");  // 10.58 Hz
  ChangeSettings(r.control, [&](SpectrumDisplaySettings& s) { s.showSpectrogram = true; });
  r.Draw();
  EXPECT_TRUE(TextsIn(r, IRECT(p.L, 194.f, p.L + 24.f, 206.f)).empty());  // no level value
}

// The info box sits 48 px above a handle in the lower half and 48 px below one in the
// upper half, pushed inside the plot; band-pass and notch shapes sit on the 0 dB line.
TEST(DrawingPipeline, TheBandInfoBoxFollowsTheHandle) {
  // Types 7, 8 and 15 draw their handle on the 0 dB line, and every type other than 0 in these
  // cases shows dashes for the gain, even type 1 at a gain of 0.
  struct Case { int type; double gain, q, hz; const char* gainText; };
  const Case cases[] = {{0, -6.0, 1.0, 1000.0, "G: -6.00"}, {0, 12.0, 1.0, 50.0, "G: 12.00"},
                        {15, 12.0, 4.0, 1000.0, "G: -----"}, {7, 12.0, 4.0, 1000.0, "G: -----"},
                        {8, -9.0, 0.1, 12000.0, "G: -----"}, {1, 0.0, 2.8, 99.5, "G: -----"}};
  for (const Case& c : cases) {
    ControlRig r;
    r.type[5] = c.type;
    r.gain[5] = c.gain;
    r.q[5] = c.q;
    r.freq[5] = c.hz;
    ChangeSettings(r.control, [&](SpectrumDisplaySettings& s) { s.showBandInfo = true; });
    r.Draw();
    // Read only after the first drawing, because the handle rects are filled while drawing.
    const float hx = r.rects[5][0] + 9.f, hy = r.rects[5][1] + 9.f;
    r.Over(hx, hy);
    // The press is a left click with control held.
    r.Press(hx, hy, Left(false, true, false));
    r.Draw();
    const IRECT& p = r.control->PlotRect();
    const AxisRange& g = r.control->GainAxis();
    // 0 dB mapped linearly onto the plot; for example, with visMin -24, a span of 48 and a height
    // of 300, the line lies 150 px above the bottom.
    const float zeroY = p.B - p.H() * (0.f - g.visMin) / g.visSpan;
    if (c.type == 7 || c.type == 8 || c.type == 15) {
      EXPECT_NEAR(hy, zeroY, 1e-3) << c.type;
    }
    const float m = p.B - hy;
    // m is the handle's height above the bottom; the clamps keep the 72 by 48 box, with half sizes
    // of 36 and 24, inside the plot. For example, a handle 10 px under the top is in the upper
    // half, so cy becomes hy + 48.
    const float cy = std::clamp(m <= p.H() / 2.f ? hy - 48.f : hy + 48.f, p.T + 24.f, p.B - 24.f);
    const float cx = std::clamp(hx, p.L + 36.f, p.R - 36.f);
    std::vector<DrawCall> box;
    for (const DrawCall& d : r.graphics->Named("FillRect"))
      if (d.nums[2] - d.nums[0] == 72.f) box.push_back(d);
    ASSERT_EQ(box.size(), 1u) << c.type;
    EXPECT_NEAR(box[0].nums[0], cx - 36.f, 1e-3) << c.type;
    EXPECT_NEAR(box[0].nums[1], cy - 24.f, 1e-3) << c.type;
    EXPECT_NEAR(box[0].nums[3], cy + 24.f, 1e-3) << c.type;
    const auto lines = TextsIn(r, IRECT(cx - 36.f, cy - 24.f, cx + 36.f, cy + 24.f));
    ASSERT_EQ(lines.size(), 3u);
    char f[32];
    // The number of decimals drops by one for each decade: 99.5 gives "F: 99.500" and 12000 gives
    // "F: 12000".
    std::snprintf(f, sizeof f, c.hz < 100 ? "F: %.3f" : c.hz < 1000 ? "F: %.2f" : c.hz < 10000 ? "F: %.1f" : "F: %.0f", c.hz);
    EXPECT_EQ(lines[0], f);
    EXPECT_EQ(lines[1], c.gainText);
    char q[32];
    std::snprintf(q, sizeof q, "Q: %.3f", c.q);
    EXPECT_EQ(lines[2], q);
    r.Release(hx, hy);
    r.Draw();
    // Once the handle is released, no 72 px wide fill may remain.
    for (const DrawCall& d : r.graphics->Named("FillRect")) EXPECT_NE(d.nums[2] - d.nums[0], 72.f);  // only while held
  }
}

TEST(DrawingPipeline, CheatSheetRangesAndTheirHighlight) {
  ControlRig r;
  ChangeSettings(r.control, [&](SpectrumDisplaySettings& s) { s.cheatSheetIndex = 2; });  // "General 1"
  const IRECT& p = r.control->PlotRect();
  r.Over(XOfFrequency(r.control->FreqAxis(), p, 1000.f), 200.f);
  r.Draw();
  std::vector<DrawCall> ranges;
  for (const DrawCall& d : r.graphics->Named("FillRect"))
    if (d.nums[1] == p.T && d.nums[3] == p.T + 15.f) ranges.push_back(d);
  ASSERT_EQ(ranges.size(), 9u);  // eight ranges, then "MID" again in the highlight pass
  const auto sheets = BuildCheatSheets();
  for (size_t i = 0; i < 8; ++i) {
    // cheatSheetIndex 2 matches BuildCheatSheets()[1]; each range is filled in the rainbow colour
    // of its low frequency at alpha 128, and its right edge lies at its high frequency.
    EXPECT_EQ(ranges[i].color, RainbowColor(RangeRainbowPosition(sheets[1].ranges[i].low), 128)) << i;
    EXPECT_NEAR(ranges[i].nums[2], XOfFrequency(r.control->FreqAxis(), p, float(sheets[1].ranges[i].high)), 1e-3);
  }
  // The highlight pass redraws range 4, the one holding the 1 kHz pointer, with the same rect.
  EXPECT_EQ(ranges[8].nums, ranges[4].nums);
  std::vector<std::string> grey, white;
  for (const DrawCall& d : r.graphics->Named("DrawText")) {
    // Names are drawn grey normally and white when highlighted.
    if (d.color == IColor(255, 151, 151, 151)) grey.push_back(d.text);
    if (d.color == COLOR_WHITE) white.push_back(d.text);
  }
  EXPECT_EQ(white, (std::vector<std::string>{"MID"}));
  // Wide ranges show their long name, narrow ones the short name.
  EXPECT_NE(std::find(grey.begin(), grey.end(), "SUB BASS"), grey.end());
  EXPECT_NE(std::find(grey.begin(), grey.end(), "UB"), grey.end());
  EXPECT_EQ(std::find(grey.begin(), grey.end(), "UPPER BASS"), grey.end());
}

TEST(DrawingPipeline, PianoKeys) {
  ControlRig r;
  ChangeSettings(r.control, [&](SpectrumDisplaySettings& s) { s.cheatSheetIndex = 1; });
  const IRECT& p = r.control->PlotRect();
  r.Over(XOfFrequency(r.control->FreqAxis(), p, 440.f), 200.f);
  r.Draw();
  int white = 0, black = 0, red = 0;
  for (const DrawCall& d : r.graphics->Named("FillRect")) {
    // White keys are 15 px tall and black keys 10 px tall, both at alpha 192; the key under the
    // pointer is filled red at alpha 128.
    if (d.color == IColor(192, 255, 255, 255) && d.nums[3] == p.T + 15.f) ++white;
    if (d.color == IColor(192, 0, 0, 0) && d.nums[3] == p.T + 10.f) ++black;
    if (d.color == IColor(128, 255, 0, 0)) ++red;
  }
  EXPECT_EQ(white, 63);
  EXPECT_EQ(black, 45);
  EXPECT_EQ(red, 1);  // A4 alone holds 440 Hz
}

// The highlight follows the pointer while it is over the plot, not its last position: once
// the pointer has left, by the editor's edge or onto the space below the display, the sheet
// is drawn as if no pointer had come.
TEST(DrawingPipeline, CheatSheetHighlightGoesWithThePointer) {
  struct Sheet {
    int index;
    float hz;
    const char* lit;  // what the highlight draws
  };
  const Sheet sheets[] = {{5, 300.f, "a white name"}, {1, 440.f, "a red key"}};  // "Vocal", "Piano Keys"
  struct Leave {
    const char* name;
    std::function<void(ControlRig&)> leave;
  };
  // The second way out hovers at y 520, below the display's bottom edge at 428.
  const Leave leaves[] = {{"out of the editor", [](ControlRig& r) { r.g->OnMouseOut(); }},
                          {"onto the space below", [](ControlRig& r) { r.Over(400.f, 520.f); }}};
  // Counts the white names and the red keys, which are the two forms of highlight across the two
  // sheets.
  const auto lit = [](const ControlRig& r) {
    int n = 0;
    for (const DrawCall& d : r.graphics->Named("DrawText")) n += d.color == COLOR_WHITE;
    for (const DrawCall& d : r.graphics->Named("FillRect")) n += d.color == IColor(128, 255, 0, 0);
    return n;
  };
  for (const Sheet& s : sheets) {
    for (const Leave& l : leaves) {
      SCOPED_TRACE(std::string(s.lit) + ", " + l.name);
      ControlRig r;
      ChangeSettings(r.control, [&](SpectrumDisplaySettings& set) { set.cheatSheetIndex = s.index; });
      r.Over(XOfFrequency(r.control->FreqAxis(), r.control->PlotRect(), s.hz), 200.f);
      r.Draw();
      ASSERT_EQ(lit(r), 1);
      l.leave(r);
      // Leaving the plot must mark the control dirty, or the stale highlight would stay on screen
      // until the next redraw.
      EXPECT_TRUE(r.control->IsDirty());
      r.Draw();
      EXPECT_EQ(lit(r), 0);
      r.Over(XOfFrequency(r.control->FreqAxis(), r.control->PlotRect(), s.hz), 200.f);
      r.Draw();
      EXPECT_EQ(lit(r), 1) << "back over the plot";
    }
  }
}

TEST(DrawingPipeline, HandlesRingsMarksAndConnectors) {
  ControlRig r;
  // Bands 1 to 4 get channels 1 to 4, which gives them the left, right, mid and side marks checked
  // below; band 5 is switched off.
  r.channel[1] = 1;
  r.channel[2] = 2;
  r.channel[3] = 3;
  r.channel[4] = 4;
  r.active[5] = 0;
  r.type[7] = 7;  // A - Band Pass: a connector to its curve when the band curves show
  ChangeSettings(r.control, [&](SpectrumDisplaySettings& s) { s.showBandCurves = true; });
  r.Draw();
  const auto circles = r.graphics->Named("DrawCircle");
  ASSERT_EQ(circles.size(), size_t(11 + 3));  // the selected band (6) has three rings
  const auto tris = r.graphics->Named("FillTriangle");
  ASSERT_EQ(tris.size(), 5u);  // left, right, mid, and side's two
  // The marks take the sum curves' colours at the handle's alpha.
  const IColor left = r.control->Color(7).WithAlpha(255), right = r.control->Color(8).WithAlpha(255);
  const float cx1 = r.rects[1][0] + 9.f, cy1 = r.rects[1][1] + 9.f;
  EXPECT_EQ(tris[0].color, left);
  // The left mark sits 21 px left of the handle's centre, at the same height.
  EXPECT_EQ(tris[0].nums[0], cx1 - 21.f);
  EXPECT_EQ(tris[0].nums[1], cy1);
  EXPECT_EQ(tris[1].color, right);
  EXPECT_EQ(tris[2].nums[1], r.rects[3][1] + 9.f + 21.f);  // mid: below
  EXPECT_EQ(tris[3].color, left);
  // Both side marks take the left sum curve's colour.
  EXPECT_EQ(tris[4].color, left);
  // The band that is off is drawn at alpha 76.
  for (const DrawCall& d : circles)
    if (std::fabs(d.nums[0] - (r.rects[5][0] + 9.f)) < 1e-3f) {
      EXPECT_EQ(d.color.A, 76);
    }
  size_t connectors = 0;
  for (const DrawCall& d : r.graphics->Named("DrawLine"))
    if (std::fabs(d.nums[0] - (r.rects[7][0] + 9.f)) < 1e-3f && d.nums[0] == d.nums[2]) ++connectors;
  EXPECT_EQ(connectors, 1u);
}

}  // namespace

// The scrolling spectrogram's image: one RGBA row (straight alpha) per analyser update,
// newest at the bottom, kept from one drawing to the next. A row is made per pixel
// column: the bins are reduced to their column maximum on the display's log frequency
// axis, columns no bin reaches take their left neighbour's, and each column's level
// picks a colour of the scheme with an alpha that follows the level.
//
// Memory is made by Resize only (a new pixel size clears the image); AddRow and
// RowWouldRepeat allocate nothing, and AddRow writes two rows whatever the height. Main
// thread.
#pragma once

#include <cstdint>
#include <vector>

#include "display/axis_model.h"
#include "display/spectrogram_color_maps.h"

struct SpectrogramRowSource {
  const float* data = nullptr;  // linear magnitudes; bin i at i x (rate / 2) / (count - 1)
  int count = 0;
  float sampleRate = 44100.f;
  float levelMax = 0.f, levelMin = -144.f;  // the visible level window
  float slope = 0.f;                        // display tilt, dB per octave about 1 kHz
  int scheme = 0;
  bool invert = false;
};

class SpectrogramImage {
 public:
  // True when the size changed (the image is then cleared to transparent black).
  bool Resize(int width, int height);
  // Moves the image up one row and fills the bottom row from `source`; columns that get
  // no data keep the previous row's pixel. Nothing happens for an empty image or
  // fewer than two bins.
  void AddRow(const SpectrogramRowSource& source, const FrequencyAxis& axis, const SpectrogramColorMaps& maps);
  // True when AddRow with `source` would leave the image looking as it does: every row
  // shows the same and the new row would too (a settled silent spectrogram).
  bool RowWouldRepeat(const SpectrogramRowSource& source, const FrequencyAxis& axis,
                      const SpectrogramColorMaps& maps);

  int Width() const { return mWidth; }
  int Height() const { return mHeight; }
  // Rows top first, 4 bytes a pixel; valid until the next AddRow or Resize.
  const uint8_t* Pixels() const { return mPixels.data() + size_t(mWidth) * 4 * size_t(mTop); }
  // The store behind Pixels: 2 x Height rows, the image being the Height rows from Top.
  // AddRow writes store rows NewRow and NewRow's twin (NewRow -/+ Height) only.
  const uint8_t* Store() const { return mPixels.data(); }
  int Top() const { return mTop; }
  int NewRow() const { return mTop + mHeight - 1; }
  int NewRowTwin() const { return NewRow() >= mHeight ? NewRow() - mHeight : NewRow() + mHeight; }

 private:
  // Fills `row` (which holds the previous row) from `source`.
  void MakeRow(const SpectrogramRowSource& source, const FrequencyAxis& axis, const SpectrogramColorMaps& maps,
               uint8_t* row);

 private:
  int mWidth = 0, mHeight = 0;
  // Twice the rows, each row kept at r and r + height: the image is the window of height
  // rows from mTop, and a scroll moves the window instead of the pixels.
  std::vector<uint8_t> mPixels;
  int mTop = 0;
  int mSameRows = 0;  // rows at the bottom that look like the newest, up to the height
  std::vector<uint8_t> mScratchRow;
  std::vector<float> mColumnMax;
  std::vector<float> mColumnFreq;
  std::vector<uint8_t> mColumnHasData;
};

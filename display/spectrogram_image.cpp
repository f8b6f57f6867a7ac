/*
 * Keeps the spectrogram as a doubled ring of RGBA rows, so the Height rows from mTop are always
 * contiguous and a scroll only moves mTop. Resize sizes and clears the store. AddRow advances mTop
 * and starts the new bottom row as a copy of the row above. MakeRow then writes every column that
 * has data, and AddRow mirrors the row into its twin. mSameRows counts how many bottom rows look
 * alike. RowWouldRepeat uses that count and builds the candidate row in mScratchRow, leaving the
 * image untouched.
 */
#include "display/spectrogram_image.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "display/display_levels.h"

namespace {

// Two rows show the same when their pixels are equal or both fully transparent (whatever
// colour a transparent pixel carries, it draws nothing).
bool LookTheSame(const uint8_t* a, const uint8_t* b, int width) {
  // Pixels are 4 bytes, so both pointers step by 4 per column.
  for (int j = 0; j < width; ++j, a += 4, b += 4) {
    if (a[3] == 0 && b[3] == 0) continue;
    if (std::memcmp(a, b, 4) != 0) return false;
  }
  return true;
}

}  // namespace

bool SpectrogramImage::Resize(int width, int height) {
  width = std::max(width, 0);
  height = std::max(height, 0);
  // An unchanged size keeps the image and its scroll position, and DrawSpectrogram re-uploads the
  // layer only on a true result.
  if (width == mWidth && height == mHeight) return false;
  mWidth = width;
  mHeight = height;
  mTop = 0;
  // A cleared image counts as fully settled, so RowWouldRepeat can compare against its newest row
  // at once.
  mSameRows = height;  // cleared: every row the same
  // Each row is stored twice. A 100 x 50 image takes 100 x 4 x 50 x 2 = 40,000 bytes.
  mPixels.assign(size_t(width) * 4 * size_t(height) * 2, 0);
  mScratchRow.assign(size_t(width) * 4, 0);
  mColumnMax.assign(size_t(width), 0.f);
  mColumnFreq.assign(size_t(width), 0.f);
  mColumnHasData.assign(size_t(width), 0);
  return true;
}

void SpectrogramImage::AddRow(const SpectrogramRowSource& src, const FrequencyAxis& axis,
                              const SpectrogramColorMaps& maps) {
  // With fewer than two bins, MakeRow's binHz would divide by zero.
  if (mWidth < 1 || mHeight < 1 || !src.data || src.count < 2) return;
  // Scrolling moves the window by a row; the new bottom row starts as the previous one,
  // so that columns without data keep their pixel.
  const size_t stride = size_t(mWidth) * 4;
  // With height 4, mTop going from 0 to 1 makes bottom 1 + 3 = 4, and its twin below is 0.
  mTop = (mTop + 1) % mHeight;
  const int bottom = mTop + mHeight - 1;
  uint8_t* row = mPixels.data() + stride * size_t(bottom);
  // The twin copy keeps this row equal to the previous newest row even after mTop wraps. With
  // height 4 and mTop going from 3 to 0, the old newest row 6 has its twin at 2, which is bottom -
  // 1 = 2.
  if (mHeight > 1) std::memcpy(row, row - stride, stride);
  MakeRow(src, axis, maps, row);
  const bool same = mHeight > 1 && LookTheSame(row, row - stride, mWidth);
  // A row unlike the one above restarts the count at 1. A like row extends it, up to the number of
  // visible rows.
  mSameRows = same ? std::min(mSameRows + 1, mHeight) : 1;
  const int twin = bottom >= mHeight ? bottom - mHeight : bottom + mHeight;
  std::memcpy(mPixels.data() + stride * size_t(twin), row, stride);
}

bool SpectrogramImage::RowWouldRepeat(const SpectrogramRowSource& src, const FrequencyAxis& axis,
                                      const SpectrogramColorMaps& maps) {
  if (mWidth < 1 || mHeight < 1 || !src.data || src.count < 2) return true;  // AddRow does nothing
  // Unless every visible row already matches, a scroll changes the picture whatever the new row
  // holds.
  if (mSameRows < mHeight) return false;
  const size_t stride = size_t(mWidth) * 4;
  const uint8_t* bottom = mPixels.data() + stride * size_t(NewRow());
  // The new row would start as the current bottom row, just as AddRow's copy of the row above.
  std::memcpy(mScratchRow.data(), bottom, stride);
  MakeRow(src, axis, maps, mScratchRow.data());
  return LookTheSame(mScratchRow.data(), bottom, mWidth);
}

void SpectrogramImage::MakeRow(const SpectrogramRowSource& src, const FrequencyAxis& axis,
                               const SpectrogramColorMaps& maps, uint8_t* row) {
  std::fill(mColumnMax.begin(), mColumnMax.end(), 0.f);
  std::fill(mColumnFreq.begin(), mColumnFreq.end(), 0.f);
  std::fill(mColumnHasData.begin(), mColumnHasData.end(), 0);
  // Bins span 0 Hz to half the rate. At 44100 Hz with 1025 bins, binHz = 22050 / 1024 ≈ 21.5 Hz.
  const float binHz = src.sampleRate * 0.5f / float(src.count - 1);
  const float w = float(mWidth);
  for (int i = 0; i < src.count; ++i) {
    const float f = std::min(axis.visMax, std::max(axis.visMin, float(i) * binHz));
    // Frequencies below 1 Hz count as 1 Hz so log10 stays finite. With visLogMin 1.3, visLogSpan 3
    // and width 300, a 1 kHz bin lands at (3 - 1.3) / 3 x 300 = 170.
    const float pos = (std::log10(std::max(1.f, f)) - axis.visLogMin) / axis.visLogSpan * w;
    const int u = pos >= 0.f ? std::min(int(pos), mWidth - 1) : 0;  // NaN lands left
    mColumnHasData[size_t(u)] = 1;
    // Bins ascend, so a column's frequency is the last bin mapped to it, which is the one its tilt
    // uses.
    mColumnFreq[size_t(u)] = f;
    mColumnMax[size_t(u)] = std::max(mColumnMax[size_t(u)], src.data[i]);
  }
  // The fill runs left to right, so a gap copies the nearest column to its left. Columns left of
  // the first column hit stay without data and keep the previous row's pixel.
  for (int j = 1; j < mWidth; ++j) {
    if (mColumnHasData[size_t(j)]) continue;
    mColumnHasData[size_t(j)] = 1;
    mColumnFreq[size_t(j)] = mColumnFreq[size_t(j) - 1];
    mColumnMax[size_t(j)] = mColumnMax[size_t(j) - 1];
  }

  const float span = src.levelMax - src.levelMin;
  for (int j = 0; j < mWidth; ++j) {
    if (!mColumnHasData[size_t(j)]) continue;
    const float level = DisplayLevelDb(std::fabs(mColumnMax[size_t(j)])) + TiltDb(mColumnFreq[size_t(j)], src.slope);
    // The level is clamped into the window and normalised. With a window of -144..0, a level of
    // -72 gives x = 0.5.
    const float x = (std::min(src.levelMax, std::max(src.levelMin, level)) - src.levelMin) / span;
    const IColor c = maps.ColorAt(src.scheme, src.invert, true, x);
    uint8_t* p = row + size_t(j) * 4;
    p[0] = uint8_t(c.R);
    p[1] = uint8_t(c.G);
    p[2] = uint8_t(c.B);
    p[3] = uint8_t(c.A);
  }
}

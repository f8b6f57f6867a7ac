// Bitmaps and offscreen layers.
//
// IBitmap: a decoded PNG strip of N frames (stacked vertically unless loaded as
// horizontal), shared by every control that loaded the same file at the same scale; the
// graphics context caches it by name and scale. Sizes are in base coordinates: a 2x file
// drawn at scale 2 has W() equal to half its pixel width. A file that is missing,
// unreadable, or whose size is not a whole number of frames loads as an empty bitmap:
// W() = H() = FW() = FH() = 0, N() as asked, and drawing it draws nothing.
//
// ILayer: an offscreen pixel surface over a rectangle, of the rectangle's size times the
// context's total scale in device pixels. Its pixels can be replaced from a raw RGBA
// buffer and it is drawn back one pixel to one device pixel, without filtering.
#pragma once

#include <memory>
#include <string>

#include "platform/graphics/igraphics_types.h"

struct BitmapData;  // the decoded image; private to the graphics layer
struct LayerData;   // the layer's surface; private to the graphics layer

class IBitmap {
 public:
  IBitmap() = default;
  IBitmap(std::shared_ptr<const BitmapData> data, int nFrames, bool framesAreHorizontal,
          int sourceScale, std::string name);

  bool IsValid() const { return mData != nullptr && mW > 0 && mH > 0; }
  float W() const { return mW; }  // whole strip, base coordinates
  float H() const { return mH; }
  int N() const { return mN; }    // frame count, at least 1
  bool GetFramesAreHorizontal() const { return mHorizontal; }
  float FW() const { return mHorizontal ? mW / float(mN) : mW; }  // one frame
  float FH() const { return mHorizontal ? mH : mH / float(mN); }
  int GetScale() const { return mSourceScale; }  // pixel density of the file: 1 or 2
  const std::string& GetResourceName() const { return mName; }
  const BitmapData* GetData() const { return mData.get(); }

 private:
  std::shared_ptr<const BitmapData> mData;
  float mW = 0.f, mH = 0.f;
  int mN = 1;
  bool mHorizontal = false;
  int mSourceScale = 1;
  std::string mName;
};

class ILayer {
 public:
  explicit ILayer(std::unique_ptr<LayerData> data, const IRECT& bounds, int pixelW, int pixelH);
  ~ILayer();
  ILayer(const ILayer&) = delete;
  ILayer& operator=(const ILayer&) = delete;

  const IRECT& Bounds() const { return mBounds; }
  int PixelWidth() const { return mPixelW; }
  int PixelHeight() const { return mPixelH; }
  LayerData* GetData() const { return mData.get(); }

 private:
  std::unique_ptr<LayerData> mData;
  IRECT mBounds;
  int mPixelW = 0, mPixelH = 0;
};

using ILayerPtr = std::unique_ptr<ILayer>;

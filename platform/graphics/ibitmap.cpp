/*
 * Wraps decoded cairo image surfaces and layer surfaces: BitmapData and LayerData each destroy
 * their surface when destroyed, so the last IBitmap sharing a BitmapData frees the image. IBitmap
 * turns pixel sizes into base-coordinate sizes.
 */
#include "platform/graphics/ibitmap.h"

#include "platform/graphics/graphics_state.h"

BitmapData::BitmapData(cairo_surface_t* s) : surface(s) {
  pixelW = cairo_image_surface_get_width(s);
  pixelH = cairo_image_surface_get_height(s);
}

BitmapData::~BitmapData() { cairo_surface_destroy(surface); }

LayerData::~LayerData() { cairo_surface_destroy(surface); }

IBitmap::IBitmap(std::shared_ptr<const BitmapData> data, int nFrames, bool framesAreHorizontal,
                 int sourceScale, std::string name)
    : mData(std::move(data)), mN(nFrames < 1 ? 1 : nFrames), mHorizontal(framesAreHorizontal),
      mSourceScale(sourceScale < 1 ? 1 : sourceScale), mName(std::move(name)) {
  if (!mData) return;
  // A strip that is not a whole number of frames is no bitmap at all.
  const int along = mHorizontal ? mData->pixelW : mData->pixelH;
  // For example, a horizontal strip 200 px wide with 3 frames leaves 2 px over, so the bitmap
  // becomes empty; 300 px would pass.
  if (mData->pixelW <= 0 || mData->pixelH <= 0 || along % mN != 0) {
    mData.reset();
    return;
  }
  mW = float(mData->pixelW) / float(mSourceScale);
  mH = float(mData->pixelH) / float(mSourceScale);
}

ILayer::ILayer(std::unique_ptr<LayerData> data, const IRECT& bounds, int pixelW, int pixelH)
    : mData(std::move(data)), mBounds(bounds), mPixelW(pixelW), mPixelH(pixelH) {}

ILayer::~ILayer() = default;

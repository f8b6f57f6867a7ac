/*
 * Converts premultiplied ARGB32 pixels to straight-alpha RGBA and encodes them with libpng's
 * simplified API into memory, then writes the result through the PendingFile opened by the
 * constructor and commits it.
 */
#include "hosts/common/png_file.h"

#include <png.h>

#include <cstring>
#include <vector>

#include "hosts/common/pending_file.h"

namespace {

// Divides with rounding, e.g. c=64, a=128 gives (16320+64)/128 = 128; a fully transparent pixel
// gives 0 for every channel.
uint8_t Unpremultiply(uint32_t c, uint32_t a) { return uint8_t(a == 0 ? 0 : (c * 255 + a / 2) / a); }

}  // namespace

void PngOutput::Commit(const uint8_t* pixels, int width, int height, int rowBytes) {
  PendingFile& file = mFile;
  // rowBytes may be larger than width*4 when rows are padded; only the first width*4 bytes of each
  // row are read.
  if (!pixels || width <= 0 || height <= 0 || rowBytes < width * 4) file.Fail("there are no pixels to write");
  std::vector<uint8_t> rgba(size_t(width) * size_t(height) * 4);
  for (int y = 0; y < height; ++y) {
    const uint8_t* row = pixels + size_t(y) * size_t(rowBytes);
    // The RGBA copy is tightly packed, which is why width*4 is later passed to libpng as its row
    // stride.
    uint8_t* out = rgba.data() + size_t(y) * size_t(width) * 4;
    for (int x = 0; x < width; ++x) {
      uint32_t argb;
      // Reading the pixel as a native 32-bit word puts alpha in the top byte whatever the
      // machine's byte order.
      std::memcpy(&argb, row + size_t(x) * 4, 4);
      const uint32_t a = argb >> 24;
      out[4 * x + 0] = Unpremultiply((argb >> 16) & 0xff, a);
      out[4 * x + 1] = Unpremultiply((argb >> 8) & 0xff, a);
      out[4 * x + 2] = Unpremultiply(argb & 0xff, a);
      out[4 * x + 3] = uint8_t(a);
    }
  }

  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = png_uint_32(width);
  image.height = png_uint_32(height);
  image.format = PNG_FORMAT_RGBA;
  // Encoded in memory, then saved as every file is: its write errors keep their reason.
  png_alloc_size_t size = 0;
  std::vector<uint8_t> encoded;
  // The exact encoded size is asked for first so that the buffer can be allocated once.
  if (png_image_write_get_memory_size(image, size, 0, rgba.data(), width * 4, nullptr)) {
    encoded.resize(size);
    if (!png_image_write_to_memory(&image, encoded.data(), &size, 0, rgba.data(), width * 4, nullptr)) size = 0;
  }
  // A zero size marks either failed call; libpng's message is used when it left one.
  if (size == 0 || size > encoded.size()) file.Fail(image.message[0] ? image.message : "libpng failed");
  if (!file.Write(encoded.data(), size)) file.Fail(file.Error());
  file.Commit();
}

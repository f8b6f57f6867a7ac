// The PNG files the host writes, read back with libpng as RGBA.
#pragma once

#include <png.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace testsupport {

struct PngImage {
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;
  // The colour at base coordinates of an editor drawn at `scale`, as 0xRRGGBB.
  uint32_t At(float x, float y, float scale = 1.f) const {
    const size_t i = (size_t(y * scale) * size_t(width) + size_t(x * scale)) * 4;
    return uint32_t(rgba[i]) << 16 | uint32_t(rgba[i + 1]) << 8 | rgba[i + 2];
  }
};

// Adds a test failure naming the file when it cannot be read.
inline PngImage ReadPng(const std::string& path) {
  png_image png;
  std::memset(&png, 0, sizeof png);
  png.version = PNG_IMAGE_VERSION;
  PngImage image;
  if (!png_image_begin_read_from_file(&png, path.c_str())) {
    ADD_FAILURE() << path << ": " << png.message;
    return image;
  }
  png.format = PNG_FORMAT_RGBA;
  image.width = int(png.width);
  image.height = int(png.height);
  image.rgba.resize(PNG_IMAGE_SIZE(png));
  if (!png_image_finish_read(&png, nullptr, image.rgba.data(), 0, nullptr)) ADD_FAILURE() << path << ": " << png.message;
  return image;
}

}  // namespace testsupport

// The editor's pixels as a PNG file, written with libpng: premultiplied ARGB32 in native
// byte order (the component's surface) becomes 8-bit RGBA with straight alpha. The file
// appears under its name only once complete; the constructor creates the temporary file,
// so an output that cannot be written is found before any work is done; it replaces nothing
// but a PNG picture. Errors throw std::runtime_error naming the file.
#pragma once

#include <cstdint>
#include <string>

#include "hosts/common/pending_file.h"

class PngOutput {
 public:
  explicit PngOutput(const std::string& path) : mFile(path, {FileKind::Png, {}}) {}
  void Commit(const uint8_t* pixels, int width, int height, int rowBytes);

 private:
  PendingFile mFile;
};

// Helpers of the curve tests: a plug-in whose analyser options menu is a stand-in, a
// curve-file encoder written from the file layout, and small WAV files made by hand.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "core/plendor_v4.h"
#include "core/ui_command.h"
#include "tests/support/recording_graphics.h"
#include "tests/support/temp_dir.h"

namespace curvetest {

constexpr int kPoints = 134;
constexpr size_t kRefFileBytes = 2156;

// The menu control of the editor, reduced to the two paths it holds.
class MenuPlug : public PlendorV4 {
 public:
  MenuPlug() : PlendorV4(InstanceInfo{}) {}
  std::string savePath;
  std::string loadPath;

 protected:
  std::string ReferenceMenuPath(bool save) const override { return save ? savePath : loadPath; }
};

// A plug-in in its own user folder, initialised and reset as a host does.
struct HostedMenuPlug {
  testsupport::ScopedUserDataHome home;
  testsupport::TempDir files;  // where the test puts curve files and recordings
  std::unique_ptr<MenuPlug> plug;
  std::vector<testsupport::ShownMessageBox> shown;
  HostedMenuPlug() : plug(std::make_unique<MenuPlug>()) {
    plug->OnHostInitialize();
    plug->OnHostReset();
  }
  bool OpenEditor() { return testsupport::OpenEditorWithRecordingGraphics(*plug, shown); }
  void Command(int code) { plug->HandleParamChange(code, kFromEditor, 0); }
  MenuPlug* operator->() { return plug.get(); }
};

inline void PutU32(std::vector<uint8_t>& out, uint32_t v) {
  for (int k = 0; k < 4; ++k) out.push_back(uint8_t(v >> (8 * k)));
}
inline void PutU16(std::vector<uint8_t>& out, uint16_t v) {
  out.push_back(uint8_t(v));
  out.push_back(uint8_t(v >> 8));
}
inline void PutDouble(std::vector<uint8_t>& out, double d) {
  uint64_t v;
  std::memcpy(&v, &d, 8);
  for (int k = 0; k < 8; ++k) out.push_back(uint8_t(v >> (8 * k)));
}
inline void PutTag(std::vector<uint8_t>& out, const char* tag) { out.insert(out.end(), tag, tag + 4); }

// A curve file as the layout describes it.
inline std::vector<uint8_t> EncodeRef(const std::vector<double>& freqs, const std::vector<double>& values,
                                      int32_t count, uint32_t magic = 0xF0F0F001u, uint32_t version = 1) {
  std::vector<uint8_t> out;
  PutU32(out, magic);
  PutU32(out, version);
  PutU32(out, uint32_t(count));
  for (double f : freqs) PutDouble(out, f);
  for (double v : values) PutDouble(out, v);
  return out;
}

// A valid curve different from the default: ascending frequencies, varied values.
inline void TestCurve(std::vector<double>& freqs, std::vector<double>& values, double seed = 1.0) {
  freqs.clear();
  values.clear();
  for (int i = 0; i < kPoints; ++i) {
    freqs.push_back(9.5 * std::pow(1.0593, i) + seed * 1e-3);
    values.push_back(0.01 + 0.5 * (1.0 + std::sin(0.37 * i + seed)));
  }
}

inline std::vector<uint8_t> ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
inline void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// A 32-bit float WAV (format 3) of planar samples; `frames` per channel.
inline void WriteFloatWav(const std::string& path, const std::vector<std::vector<float>>& channels, uint32_t rate) {
  const uint32_t n = channels.empty() ? 0 : uint32_t(channels[0].size());
  const uint16_t c = uint16_t(channels.size());
  const uint32_t dataBytes = n * c * 4;
  std::vector<uint8_t> out;
  PutTag(out, "RIFF");
  PutU32(out, 36 + dataBytes);
  PutTag(out, "WAVE");
  PutTag(out, "fmt ");
  PutU32(out, 16);
  PutU16(out, 3);
  PutU16(out, c);
  PutU32(out, rate);
  PutU32(out, rate * c * 4);
  PutU16(out, uint16_t(c * 4));
  PutU16(out, 32);
  PutTag(out, "data");
  PutU32(out, dataBytes);
  for (uint32_t t = 0; t < n; ++t) {
    for (const auto& ch : channels) {
      uint32_t v;
      std::memcpy(&v, &ch[t], 4);
      PutU32(out, v);
    }
  }
  WriteBytes(path, out);
}

// Deterministic test audio: two sines per channel and a little hashed noise.
inline std::vector<std::vector<float>> TestAudio(int channels, int frames, double rate) {
  std::vector<std::vector<float>> out(static_cast<size_t>(channels), std::vector<float>(static_cast<size_t>(frames)));
  for (int c = 0; c < channels; ++c) {
    for (int t = 0; t < frames; ++t) {
      uint32_t x = uint32_t(t) * 2654435761u + uint32_t(c) * 40503u;
      x ^= x >> 13;
      x *= 0x5bd1e995u;
      x ^= x >> 15;
      const double noise = (x & 0xffff) / 65536.0 - 0.5;
      out[size_t(c)][size_t(t)] = float(0.4 * std::sin(2.0 * M_PI * (440.0 + 310.0 * c) * t / rate) +
                                        0.2 * std::sin(2.0 * M_PI * (5100.0 + 777.0 * c) * t / rate) +
                                        0.05 * noise);
    }
  }
  return out;
}

}  // namespace curvetest

// Deterministic planar test audio for the analysers: per channel a sum of two sines and
// a little hashed noise, different for every channel.
#pragma once

#include <cmath>
#include <vector>

namespace analysistest {

class TestRecording {
 public:
  TestRecording(int channels, int frames, double fs)
      : data_(channels, std::vector<double>(frames)), pointers_(channels) {
    for (int c = 0; c < channels; ++c) {
      for (int t = 0; t < frames; ++t) {
        unsigned x = static_cast<unsigned>(t) * 2654435761u + static_cast<unsigned>(c) * 40503u;
        x ^= x >> 13;
        x *= 0x5bd1e995u;
        x ^= x >> 15;
        const double noise = (x & 0xffff) / 65536.0 - 0.5;
        data_[c][t] = 0.5 * std::sin(2.0 * M_PI * (440.0 + 310.0 * c) * t / fs) +
                      0.2 * std::sin(2.0 * M_PI * (5100.0 + 777.0 * c) * t / fs) + 0.05 * noise;
      }
      pointers_[c] = data_[c].data();
    }
  }
  double* Channel(int c) { return data_[c].data(); }
  double** Pointers() { return pointers_.data(); }
  // Frame-major: frame 0 of every channel, then frame 1, ...
  std::vector<double> Interleaved() const {
    std::vector<double> out;
    const size_t frames = data_.empty() ? 0 : data_[0].size();
    out.reserve(frames * data_.size());
    for (size_t t = 0; t < frames; ++t) {
      for (const auto& ch : data_) out.push_back(ch[t]);
    }
    return out;
  }

 private:
  std::vector<std::vector<double>> data_;
  std::vector<double*> pointers_;
};

}  // namespace analysistest

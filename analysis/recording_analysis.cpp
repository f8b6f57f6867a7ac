#include "analysis/recording_analysis.h"

#include <new>
#include <vector>

#include "analysis/audio_file_reader.h"
#include "analysis/curve_file.h"

namespace {

constexpr int kNominalTypeR40 = 2;

// The reader's float samples as double channels; false when memory runs out.
bool ConvertChannels(AudioFileReader& reader, int channels, std::vector<std::vector<double>>& out) {
  const size_t frames = reader.GetNumFrames();
  try {
    out.assign(size_t(channels), {});
    for (int c = 0; c < channels; ++c) {
      const float* samples = reader.GetChannel(uint32_t(c), false);
      if (!samples) return false;
      out[size_t(c)].assign(samples, samples + frames);
    }
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

}  // namespace

std::unique_ptr<CMFFT> AnalyseRecording(const char* path, std::string& resultText) {
  resultText.clear();
  int channels = 0;
  int64_t frames = 0;
  double sampleRate = 0.0;
  std::vector<std::vector<double>> samples;
  {
    AudioFileReader reader;
    if (reader.Open(path, 0, 0, false) != kAudioFile_Ok) {
      resultText = kRecordingUnreadable;
      return nullptr;
    }
    channels = reader.GetNumChannels();
    frames = reader.GetNumFrames();
    sampleRate = reader.GetSampleRate();
    if (channels > 2) {
      resultText = kRecordingTooManyChannels;
      return nullptr;
    }
    if (frames == 0) {
      resultText = kRecordingNoFrames;
      return nullptr;
    }
    if (!ConvertChannels(reader, channels, samples)) {
      resultText = kRecordingUnreadable;
      return nullptr;
    }
  }  // the float samples go before the analysis runs

  auto analyser = std::make_unique<CMFFT>();
  analyser->SetNumInputs(channels);
  analyser->SetNumOutputs(channels);
  analyser->SetSampleRate(sampleRate);
  analyser->SetParam(kMfftParam_HalfSize, kRecordingHalfSize);
  analyser->SetParam(kMfftParam_Resolution, 3);
  analyser->SetParam(kMfftParam_BandMode, 0);

  std::vector<double*> inputs;
  for (auto& channel : samples) inputs.push_back(channel.data());
  analyser->FeedOfflineUntil(inputs.data(), frames, kRecordingHalfSize);
  samples.clear();

  if (analyser->GetInfo(kMfftInfo_FrameReady) != 1.0) {
    resultText = kRecordingNoFrames;
    return nullptr;
  }
  resultText = kRecordingSuccess;
  return analyser;
}

bool ApplyRecordingToReference(CMFFT& analyser, ReferenceSpectrum& curve) {
  const int bins = static_cast<int>(analyser.GetInfo(kMfftInfo_HalfSize));
  const double* average = analyser.GetBuffer(kMfftBuffer_Average);
  const int bands = analyser.CountNominalBands(kNominalTypeR40);
  if (!average || bins < 2 || bands != curve.mNumPoints || curve.mValues.size() != size_t(bands)) return false;

  std::vector<double> frequencies(static_cast<size_t>(bands));
  analyser.GetNominalBands(kNominalTypeR40, frequencies.data());
  std::vector<double> values = curve.mValues;
  CMFFT::AverageBinsToBands(average, bins, frequencies.data(), bands, values.data(), analyser.GetSampleRate());
  if (!IsValidCurve(frequencies, values)) return false;
  curve.mFrequencies = std::move(frequencies);
  curve.mValues = std::move(values);
  return true;
}

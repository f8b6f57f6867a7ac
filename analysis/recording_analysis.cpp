#include "analysis/recording_analysis.h"

#include <vector>

#include "analysis/audio_file_reader.h"
#include "analysis/audio_file_stream.h"
#include "analysis/curve_file.h"
#include "platform/files/file_kind.h"

namespace {

constexpr int kNominalTypeR40 = 2;
// Frames read and fed at a time: the memory of the analysis, whatever the file's length.
constexpr int kStreamBlockFrames = 16384;

bool AllFinite(const double* samples, int64_t count) {
  double sum = 0.0;
  // A product with zero stays not-a-number for inf and NaN alone; cheaper than a branch per sample.
  for (int64_t k = 0; k < count; ++k) sum += samples[k] * 0.0;
  return sum == 0.0;
}

// The R40 bands of the reference; band 0 is taken from a recording only when its upper
// neighbour lies at or below half the recording's rate.
bool AnyBandWithin(CMFFT& analyser, double sampleRate) {
  const int bands = analyser.CountNominalBands(kNominalTypeR40);
  if (bands < 2) return false;
  std::vector<double> frequencies(static_cast<size_t>(bands));
  analyser.GetNominalBands(kNominalTypeR40, frequencies.data());
  return frequencies[1] <= sampleRate / 2.0;
}

}  // namespace

std::unique_ptr<CMFFT> AnalyseRecording(const char* path, std::string& resultText) {
  resultText.clear();
  AudioFileStream stream;
  const int opened = stream.Open(path);
  if (opened == kAudioFile_ErrOpen) {
    resultText = "Error: " + stream.OpenReason() + "!";
    return nullptr;
  }
  if (opened != kAudioFile_Ok) {
    // A file of another kind (a preset, a state) is said to be that, not corrupt.
    const std::optional<FileKind> other = OtherKindAt(path, {FileKind::Wav, FileKind::Aiff});
    resultText = other ? "Error: it " + IsNotText(*other, "a WAV or AIFF audio file") + "!" : kRecordingUnreadable;
    return nullptr;
  }
  const int channels = stream.GetNumChannels();
  const int64_t frames = int64_t(stream.GetNumFrames());
  const double sampleRate = stream.GetSampleRate();
  if (channels > 2) {
    resultText = kRecordingTooManyChannels;
    return nullptr;
  }
  if (frames == 0) {
    resultText = kRecordingNoFrames;
    return nullptr;
  }

  auto analyser = std::make_unique<CMFFT>();
  analyser->SetNumInputs(channels);
  analyser->SetNumOutputs(channels);
  analyser->SetSampleRate(sampleRate);
  analyser->SetParam(kMfftParam_HalfSize, kRecordingHalfSize);
  analyser->SetParam(kMfftParam_Resolution, 3);
  analyser->SetParam(kMfftParam_BandMode, 0);
  if (!AnyBandWithin(*analyser, sampleRate)) {
    resultText = kRecordingRateTooLow;
    return nullptr;
  }

  // The whole recording again and again, end to start, until enough samples went in.
  std::vector<std::vector<double>> block(static_cast<size_t>(channels),
                                         std::vector<double>(static_cast<size_t>(kStreamBlockFrames)));
  std::vector<double*> inputs;
  for (auto& channel : block) inputs.push_back(channel.data());
  int64_t total = 0;
  do {
    if (total > 0 && !stream.Rewind()) {
      resultText = kRecordingUnreadable;
      return nullptr;
    }
    int64_t got;
    while ((got = stream.Read(inputs.data(), kStreamBlockFrames)) > 0) {
      for (const double* channel : inputs) {
        if (!AllFinite(channel, got)) {
          resultText = kRecordingNotFinite;
          return nullptr;
        }
      }
      analyser->FeedOffline(inputs.data(), nullptr, int(got));
    }
    if (got < 0) {
      resultText = kRecordingUnreadable;
      return nullptr;
    }
    total += frames;
  } while (total < kRecordingHalfSize);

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

// Turns a WAV or AIFF recording into a reference curve: the recording is summed to mono
// and averaged by an offline FFT analyser of 16384 bins (fed again and again until at
// least 16384 samples per channel went in), and the average is averaged once more onto
// the 134 bands of the reference. The file is streamed through the analyser block by
// block, so memory does not grow with its length. Synchronous, main thread.
#pragma once

#include <memory>
#include <string>

#include "analysis/mfft.h"
#include "analysis/reference_spectrum.h"

// Result texts of AnalyseRecording.
inline constexpr const char* kRecordingSuccess = "Success!";
inline constexpr const char* kRecordingUnreadable = "Error: file corrupt or unsupported!";
inline constexpr const char* kRecordingTooManyChannels = "Error: channel count > 2!";
inline constexpr const char* kRecordingNoFrames = "Error: no frames detected!";
inline constexpr const char* kRecordingNotFinite = "Error: samples that are not numbers!";
inline constexpr const char* kRecordingRateTooLow = "Error: sample rate too low for any band!";
inline constexpr const char* kRecordingRefused = "Error: the analysis gave no valid curve!";

inline constexpr int kRecordingHalfSize = 16384;

// Reads and analyses the recording at `path`. Sets `resultText` to one of the texts above
// ("Error: " and the reason when the file cannot be opened, e.g. a named pipe, or when it
// is of another kind: "Error: it is a preset file, not a WAV or AIFF audio file!") and
// returns the analyser with its frame ready, or null on any failure.
std::unique_ptr<CMFFT> AnalyseRecording(const char* path, std::string& resultText);

// Replaces the curve's frequencies by the analyser's 134 nominal bands and the values of
// every band whose upper neighbour lies at or below half the recording's rate by the mean
// of its bins; the other values stay. False (curve untouched) when the band count differs
// from the curve's or the result would not be a valid curve.
bool ApplyRecordingToReference(CMFFT& analyser, ReferenceSpectrum& curve);

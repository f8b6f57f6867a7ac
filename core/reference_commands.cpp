// The reference curve's commands: save and load through the analyser options menu, and
// the analysis of a recording that the idle tick runs.
#include <string>

#include "analysis/curve_file.h"
#include "analysis/recording_analysis.h"
#include "core/plendor_v4.h"
#include "core/reference_load_state.h"
#include "platform/files/path_rule.h"

namespace {

// The text from the last "." after the last "/", or "".
std::string PathExtension(const std::string& path) {
  const size_t dot = path.rfind('.');
  if (dot == std::string::npos) return "";
  const size_t slash = path.rfind('/');
  if (slash != std::string::npos && slash > dot) return "";
  return path.substr(dot);
}

}  // namespace

bool PlendorV4::ReadReferenceFile(const char* path, std::string* why) {
  return ReadCurveFile(path, mReference, why) == CurveFileResult::kOk;
}

bool PlendorV4::WriteReferenceFile(const char* path, std::string* why) {
  return WriteCurveFile(path, mReference, why);
}

std::unique_ptr<CMFFT> PlendorV4::AnalyseReferenceAudio(const char* path) {
  return AnalyseRecording(path, mReferenceResultText);
}

bool PlendorV4::LoadReferenceFromAudio(const std::string& path) {
  if (path.empty()) return false;
  std::unique_ptr<CMFFT> analyser = AnalyseReferenceAudio(path.c_str());
  if (!analyser) return false;
  if (ApplyRecordingToReference(*analyser, mReference)) return true;
  // The text shown is the outcome's: the old curve stays.
  mReferenceResultText = kRecordingRefused;
  return false;
}

void PlendorV4::SaveReferenceFromMenu() {
  if (!GraphicsExist()) return;
  const std::string path = ReferenceMenuPath(true);
  std::string why;
  if (path.empty() || WriteReferenceFile(path.c_str(), &why)) return;
  mMessageText = FileMessage(path, why);
  mMessageTitle = "Error Save";
  mMessagePending = true;
}

bool PlendorV4::LoadReferenceFromMenu() {
  if (!GraphicsExist()) return false;
  const std::string path = ReferenceMenuPath(false);
  const std::string extension = PathExtension(path);
  if (extension == ".ref") {
    std::string why;
    if (ReadReferenceFile(path.c_str(), &why)) return true;
    mMessageText = FileMessage(path, why);
    mMessageTitle = "Error Load";
    mMessagePending = true;
  } else if (extension == ".wav" || extension == ".aiff") {
    mReferencePath = path;
    mReferenceLoadState = kReferenceLoadWaiting;
    mReferenceLoadTicks = 0;  // a repeated command still waits its full tick
  }
  return false;
}

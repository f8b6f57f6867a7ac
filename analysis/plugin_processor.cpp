/*
 * Default bodies for the processor base: no information values or result arrays, and a file swap
 * that closes the file held before when the processor owned it.
 */
#include "analysis/plugin_processor.h"

CPluginProcessor::~CPluginProcessor() {
  if (mOwnsFile && mFile != nullptr) std::fclose(mFile);
}

double CPluginProcessor::GetInfo(int) const { return 0.0; }

const double* CPluginProcessor::GetBuffer(int) const { return nullptr; }

void CPluginProcessor::SetFile(FILE* file, bool owns) {
  if (mOwnsFile && mFile != nullptr && mFile != file) std::fclose(mFile);
  mFile = file;
  mOwnsFile = owns;
}

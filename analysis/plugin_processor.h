// Abstract base of the block processors that analyse audio: channel counts, a sample
// rate, integer-coded parameters, information values and result arrays, an enabled
// flag and a name. A processor may own a C file, which its destructor then closes.
// Not copyable. One thread at a time.
#pragma once

#include <cstdint>
#include <cstdio>

class CPluginProcessor {
 public:
  CPluginProcessor() = default;
  CPluginProcessor(const CPluginProcessor&) = delete;
  CPluginProcessor& operator=(const CPluginProcessor&) = delete;
  virtual ~CPluginProcessor();

  virtual void Process(double** inputs, double** outputs, int frames) = 0;
  virtual void SetNumInputs(int n) = 0;
  virtual void SetNumOutputs(int n) = 0;
  virtual void SetSampleRate(double fs) = 0;
  virtual int GetNumParams() const = 0;
  virtual void SetParam(int code, double value) = 0;
  virtual void EmptyHookA() {}
  virtual void EmptyHookB() {}
  virtual double GetParam(int code) const = 0;
  virtual double GetInfo(int code) const;
  virtual const double* GetBuffer(int code) const;
  virtual long GetZero() const { return 0; }
  // Writes the processor's name with a terminating zero.
  virtual bool GetName(char* out) const = 0;
  virtual void SetEnabled(bool on) { mEnabled = on; }
  virtual bool IsEnabled() const { return mEnabled; }
  virtual void SetAuxFlag(bool on) { mAuxFlag = on; }
  virtual bool GetAuxFlag() const { return mAuxFlag; }
  virtual void EmptyHookC() {}

  int GetNumInputs() const { return mNumInputs; }
  int GetNumOutputs() const { return mNumOutputs; }
  double GetSampleRate() const { return mSampleRate; }
  // Attaches an optional file; with owns set the destructor closes it.
  void SetFile(FILE* file, bool owns);

 protected:
  int32_t mNumInputs = 2;
  int32_t mNumOutputs = 2;
  double mSampleRate = 44100.0;
  bool mOwnsFile = false;
  FILE* mFile = nullptr;
  bool mEnabled = true;
  bool mAuxFlag = false;
};

// A list of processors run one after another, each on the previous one's output. Offered
// to whoever strings analysers on the processor base together; the plug-in builds none.
//
// Ownership mode 1: the chain deletes each processor when it is destroyed; mode 2 (the
// default): it hands each to the deleter callback (by default one that deletes it);
// any other mode: the processors stay with their owner. NodeAt walks a cursor from its
// last position. Process allocates only when a block is larger than any before (call
// Reserve beforehand to keep it allocation-free); with every processor disabled it
// passes the input through. Not copyable.
#pragma once

#include <vector>

#include "analysis/plugin_processor.h"

class ProcessorChain {
 public:
  using Deleter = void (*)(CPluginProcessor*);

  ProcessorChain();
  ~ProcessorChain();
  ProcessorChain(const ProcessorChain&) = delete;
  ProcessorChain& operator=(const ProcessorChain&) = delete;

  int Append(CPluginProcessor* processor);  // returns the new count
  CPluginProcessor* NodeAt(int index);      // null outside the list
  int Count() const { return mCount; }
  void SetAll(int inputs, int outputs, double sampleRate);
  void Process(double** inputs, double** outputs, int frames);
  void Reserve(int frames);

  void SetOwnership(int mode) { mOwnership = mode; }
  void SetDeleter(Deleter deleter) { mDeleter = deleter; }

 private:
  struct Node {
    CPluginProcessor* processor;
    Node* prev;
    Node* next;
  };

  int Channels() const;

  Node* mHead = nullptr;
  Node* mTail = nullptr;
  int mCount = 0;
  Node* mCursor = nullptr;
  int mCursorIndex = -1;
  int mOwnership = 2;
  Deleter mDeleter;
  int mNumChannels = 2;
  int mNumInputs = 2;
  int mNumOutputs = 2;
  double mSampleRate = 44100.0;
  std::vector<std::vector<double>> mScratch;
  std::vector<double*> mScratchPointers;
};

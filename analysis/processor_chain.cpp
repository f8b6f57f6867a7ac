/*
 * Keeps processors in a doubly linked list with a cached cursor for indexed lookup, and pushes
 * channel counts and rate to each. Process runs the enabled ones in list order through per-channel
 * scratch buffers: the input is copied in, each processor reads the scratch and writes the
 * caller's outputs, and those are copied back to become the next processor's input. The destructor
 * disposes of processors by the ownership mode.
 */
#include "analysis/processor_chain.h"

#include <algorithm>

namespace {

// The default deleter, so mode 2 acts like mode 1 until SetDeleter replaces it.
void DeleteProcessor(CPluginProcessor* p) { delete p; }

}  // namespace

ProcessorChain::ProcessorChain() : mDeleter(&DeleteProcessor) {}

ProcessorChain::~ProcessorChain() {
  Node* node = mHead;
  while (node != nullptr) {
    Node* next = node->next;
    if (mOwnership == 1) {
      delete node->processor;
    } else if (mOwnership == 2 && mDeleter != nullptr) {
      mDeleter(node->processor);
    }
    delete node;
    node = next;
  }
}

int ProcessorChain::Append(CPluginProcessor* processor) {
  // The first Append sets both head and tail to the new node and returns 1.
  Node* node = new Node{processor, mTail, nullptr};
  if (mTail != nullptr) {
    mTail->next = node;
  } else {
    mHead = node;
  }
  mTail = node;
  return ++mCount;
}

CPluginProcessor* ProcessorChain::NodeAt(int index) {
  if (index < 0 || index >= mCount) return nullptr;
  // The cursor starts at the head on first use and then moves from where the last call left it, so
  // walking indices in order costs one link per call; after NodeAt(5), NodeAt(3) steps back two
  // links.
  if (mCursor == nullptr) {
    mCursor = mHead;
    mCursorIndex = 0;
  }
  while (mCursorIndex < index) {
    mCursor = mCursor->next;
    ++mCursorIndex;
  }
  while (mCursorIndex > index) {
    mCursor = mCursor->prev;
    --mCursorIndex;
  }
  return mCursor->processor;
}

void ProcessorChain::SetAll(int inputs, int outputs, double sampleRate) {
  mNumInputs = std::max(0, inputs);
  mNumOutputs = std::max(0, outputs);
  mNumChannels = Channels();
  mSampleRate = sampleRate;
  for (Node* node = mHead; node != nullptr; node = node->next) {
    node->processor->SetNumInputs(inputs);
    node->processor->SetNumOutputs(outputs);
    node->processor->SetSampleRate(sampleRate);
  }
}

int ProcessorChain::Channels() const { return std::max(mNumInputs, mNumOutputs); }

void ProcessorChain::Reserve(int frames) {
  const size_t need = static_cast<size_t>(std::max(0, frames));
  mScratch.resize(mNumChannels);
  mScratchPointers.resize(mNumChannels);
  for (int c = 0; c < mNumChannels; ++c) {
    if (mScratch[c].size() < need) mScratch[c].resize(need, 0.0);
    mScratchPointers[c] = mScratch[c].data();
  }
}

void ProcessorChain::Process(double** inputs, double** outputs, int frames) {
  if (frames <= 0) return;
  if (mHead == nullptr) {
    const int copies = std::min(mNumInputs, mNumOutputs);
    for (int c = 0; c < copies; ++c) {
      if (outputs[c] != inputs[c]) std::copy(inputs[c], inputs[c] + frames, outputs[c]);
    }
    return;
  }
  // Regrows the scratch when SetAll changed the channel count or the block exceeds every earlier
  // one; Reserve grows all channels alike, so channel 0's size stands for all.
  if (static_cast<int>(mScratch.size()) != mNumChannels ||
      (mNumChannels > 0 && mScratch[0].size() < static_cast<size_t>(frames))) {
    Reserve(frames);
  }
  for (int c = 0; c < mNumInputs; ++c) std::copy(inputs[c], inputs[c] + frames, mScratch[c].data());
  bool ran = false;
  for (Node* node = mHead; node != nullptr; node = node->next) {
    if (!node->processor->IsEnabled()) continue;
    ran = true;
    node->processor->Process(mScratchPointers.data(), outputs, frames);
    for (int c = 0; c < mNumOutputs; ++c) {
      std::copy(outputs[c], outputs[c] + frames, mScratch[c].data());
    }
  }
  // With every processor switched off the chain passes its input through.
  if (!ran) {
    const int copies = std::min(mNumInputs, mNumOutputs);
    for (int c = 0; c < copies; ++c) {
      if (outputs[c] != inputs[c]) std::copy(inputs[c], inputs[c] + frames, outputs[c]);
    }
  }
}

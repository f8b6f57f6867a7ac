// filterkit: a small Butterworth filter-design kit (one channel, double precision).
//
// Contract
// - A design turns its parameters (an array of eight doubles, meaning set by the design) into a
//   pole/zero Layout and then into a Cascade of at most 16 second-order stages (a0 = 1).
// - Analog prototypes (s-plane, cut-off 1 rad/s): Butterworth low-pass and low shelf of order
//   1..16. Digital layouts come from the bilinear transform with prewarping: the prototype's
//   1 rad/s lands exactly on the requested cut-off.
// - Cascade::SetLayout scales the stages so that the cascade has the layout's normalGain at its
//   normalW (radians per sample). Each stage is first brought to unity there, so no stage
//   amplifies what the stages before it let through (the denormal offsets included).
// - Processing is per-sample direct form II, stage after stage. 1e-24 is added to each stage's
//   input so that denormal numbers never reach a recursion. Setting new parameters keeps the
//   state (a running filter is redesigned without a click); only Reset clears it.
// - Response(f) is the complex response of the current cascade at f = frequency / sample rate.
// - ProcessStereoBlock / ProcessStereoChain run a left and a right channel together (one SIMD
//   register, stages pipelined across samples, the widest kernel chosen at run time) and give
//   exactly the bits of ProcessSample on each channel.
// - Nothing allocates: designs, layouts and state are fixed-size.
#pragma once

#include <array>
#include <complex>

namespace filterkit {

using Complex = std::complex<double>;
using Params = std::array<double, 8>;

constexpr int kMaxOrder = 16;
constexpr int kMaxStages = 16;  // a band design of order 16 has 32 poles: 16 stages
constexpr double kDenormalOffset = 1e-24;

Complex Infinity();
bool IsInfinite(Complex c);

// Poles and zeros of one stage. A first-order stage uses only pole[0] and zero[0] (both real).
struct PoleZeroPair {
  Complex pole[2];
  Complex zero[2];
  bool single = false;
};

// Poles and zeros of a whole filter, with the point where its gain is fixed.
class Layout {
 public:
  void Clear();
  void AddSingle(Complex pole, Complex zero);
  void AddConjugatePairs(Complex pole, Complex zero);  // adds pole, zero and their conjugates
  void AddPair(Complex pole1, Complex zero1, Complex pole2, Complex zero2);
  int PairCount() const { return count_; }
  const PoleZeroPair& operator[](int index) const { return pairs_[index]; }

  double normalW = 0;  // radians per sample (analog layouts: 0 = DC, pi = infinity)
  double normalGain = 1;

 private:
  std::array<PoleZeroPair, kMaxStages> pairs_{};
  int count_ = 0;
};

// Analog prototypes. The low pass is fixed to gain 1 at DC; the low shelf (gain gainDb below
// the cut-off, 0 dB above) to gain 1 at infinity.
void MakeButterworthLowPassPrototype(int order, Layout& analog);
void MakeButterworthLowShelfPrototype(int order, double gainDb, Layout& analog);

// Bilinear transforms; fc is the cut-off as a fraction of the sample rate (0 < fc < 0.5).
void LowPassTransform(double fc, const Layout& analog, Layout& digital);
void HighPassTransform(double fc, const Layout& analog, Layout& digital);

struct Stage {
  double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
  Complex Response(double w) const;  // w in radians per sample
};

class Cascade {
 public:
  void SetLayout(const Layout& digital);
  Complex Response(double normalizedFrequency) const;
  int StageCount() const { return count_; }
  const Stage& operator[](int index) const { return stages_[index]; }

 private:
  std::array<Stage, kMaxStages> stages_{};
  int count_ = 0;
};

// Direct-form-II memory of one channel of a cascade.
class CascadeState {
 public:
  struct StageState {
    double w1 = 0, w2 = 0;
  };

  void Reset();
  double ProcessSample(const Cascade& cascade, double x);

 private:
  friend struct StereoAccess;
  std::array<StageState, kMaxStages> stages_{};
};

// Runs a left and a right cascade over a block in place: both channels share one SIMD register
// and the stages are pipelined across samples (stage s works on sample t - s). The result is
// bit-identical to ProcessSample on each channel, sample after sample. Cascades of different
// stage counts run one channel at a time. The widest kernel the processor runs is chosen at
// run time; every kernel gives the same bits.
void ProcessStereoBlock(const Cascade& left, CascadeState& leftState, const Cascade& right,
                        CascadeState& rightState, double* l, double* r, int n);

// Up to kMaxChain cascades run in series on each channel, pipelined as one.
constexpr int kMaxChain = 2;
struct StereoChain {
  int length = 0;
  const Cascade* left[kMaxChain] = {};
  CascadeState* leftState[kMaxChain] = {};
  const Cascade* right[kMaxChain] = {};
  CascadeState* rightState[kMaxChain] = {};
};
void ProcessStereoChain(const StereoChain& chain, double* l, double* r, int n);

enum class StereoKernel { kScalar, kSse2, kAvx2, kAvx512 };
bool StereoKernelAvailable(StereoKernel kernel);
// As ProcessStereoChain with a chosen kernel (for tests and benchmarks); an unavailable one
// falls back to the scalar form.
void ProcessStereoChainWith(StereoKernel kernel, const StereoChain& chain, double* l, double* r, int n);

enum class Kind { kLowPass, kHighPass, kBandPass, kBandStop, kLowShelf, kHighShelf, kBandShelf, kOther };
enum class ParamId { kSampleRate, kOrder, kFrequency, kBandwidth, kGain };

struct ParamInfo {
  ParamId id;
  const char* name;
  double min;
  double max;
  double defaultValue;
  bool integer;
};

// The kit's standard description of a parameter. Throws std::out_of_range for an unknown id.
ParamInfo StandardParamInfo(ParamId id);

// What every design wrapper offers, whatever its design.
class Filter {
 public:
  virtual ~Filter() = default;
  virtual Kind GetKind() const = 0;
  virtual const char* GetName() const = 0;
  virtual int GetParamCount() const = 0;
  virtual ParamInfo GetParamInfo(int index) const = 0;  // throws std::out_of_range past the count
  virtual int GetNumChannels() const { return 1; }
  virtual int GetStageCount() const = 0;
  virtual Complex Response(double normalizedFrequency) const = 0;
  virtual void Reset() = 0;
  virtual void Process(int numSamples, float* const* channels) = 0;
  virtual void Process(int numSamples, double* const* channels) = 0;
  virtual const Cascade& GetCascade() const = 0;
  virtual CascadeState& GetState() = 0;

  // Redesigns from the parameters; the state is kept.
  void SetParams(const Params& params) {
    params_ = params;
    ApplyParams(params);
  }
  const Params& GetParams() const { return params_; }

 protected:
  virtual void ApplyParams(const Params& params) = 0;

 private:
  Params params_{};
};

// Base of the designs: owns the cascade a design builds. A design class adds
//   static constexpr Kind kKind; static constexpr const char* kName; static constexpr int kParamCount;
//   static ParamInfo GetParamInfo(int index); void ApplyParams(const Params&);
class DesignBase {
 public:
  const Cascade& GetCascade() const { return cascade_; }

 protected:
  Cascade cascade_;
};

// One channel, direct form II, around a design.
template <class Design>
class FilterDesign final : public Filter {
 public:
  Kind GetKind() const override { return Design::kKind; }
  const char* GetName() const override { return Design::kName; }
  int GetParamCount() const override { return Design::kParamCount; }
  ParamInfo GetParamInfo(int index) const override { return Design::GetParamInfo(index); }
  int GetStageCount() const override { return design_.GetCascade().StageCount(); }
  Complex Response(double normalizedFrequency) const override {
    return design_.GetCascade().Response(normalizedFrequency);
  }
  void Reset() override { state_.Reset(); }
  void Process(int numSamples, float* const* channels) override {
    float* samples = channels[0];
    for (int i = 0; i < numSamples; ++i) {
      samples[i] = static_cast<float>(state_.ProcessSample(design_.GetCascade(), samples[i]));
    }
  }
  void Process(int numSamples, double* const* channels) override {
    double* samples = channels[0];
    for (int i = 0; i < numSamples; ++i) samples[i] = state_.ProcessSample(design_.GetCascade(), samples[i]);
  }
  const Design& GetDesign() const { return design_; }
  const Cascade& GetCascade() const override { return design_.GetCascade(); }
  CascadeState& GetState() override { return state_; }

 protected:
  void ApplyParams(const Params& params) override { design_.ApplyParams(params); }

 private:
  Design design_;
  CascadeState state_;
};

// Two one-channel filters over a left and a right block at once (see ProcessStereoBlock).
inline void ProcessStereo(Filter& left, Filter& right, double* l, double* r, int n) {
  ProcessStereoBlock(left.GetCascade(), left.GetState(), right.GetCascade(), right.GetState(), l, r, n);
}

// Adds a left/right pair of filters to the end of a chain (ignored when the chain is full).
inline void AppendToChain(StereoChain& chain, Filter& left, Filter& right) {
  if (chain.length >= kMaxChain) return;
  chain.left[chain.length] = &left.GetCascade();
  chain.leftState[chain.length] = &left.GetState();
  chain.right[chain.length] = &right.GetCascade();
  chain.rightState[chain.length] = &right.GetState();
  ++chain.length;
}

namespace butterworth {

// Parameters: [0] sample rate, [1] order (1..16), [2] cut-off frequency in Hz.
class LowPass : public DesignBase {
 public:
  static constexpr Kind kKind = Kind::kLowPass;
  static constexpr const char* kName = "Butterworth Low Pass";
  static constexpr int kParamCount = 3;
  static ParamInfo GetParamInfo(int index);
  void ApplyParams(const Params& p) { MakeDesign(static_cast<int>(p[1]), p[0], p[2]); }
  void MakeDesign(int order, double sampleRate, double cutoff);
};

class HighPass : public DesignBase {
 public:
  static constexpr Kind kKind = Kind::kHighPass;
  static constexpr const char* kName = "Butterworth High Pass";
  static constexpr int kParamCount = 3;
  static ParamInfo GetParamInfo(int index);
  void ApplyParams(const Params& p) { MakeDesign(static_cast<int>(p[1]), p[0], p[2]); }
  void MakeDesign(int order, double sampleRate, double cutoff);
};

// Parameters: [0] sample rate, [1] order, [2] cut-off (the shelf's half-gain point), [3] gain dB.
class LowShelf : public DesignBase {
 public:
  static constexpr Kind kKind = Kind::kLowShelf;
  static constexpr const char* kName = "Butterworth Low Shelf";
  static constexpr int kParamCount = 4;
  static ParamInfo GetParamInfo(int index);
  void ApplyParams(const Params& p) { MakeDesign(static_cast<int>(p[1]), p[0], p[2], p[3]); }
  void MakeDesign(int order, double sampleRate, double cutoff, double gainDb);
};

class HighShelf : public DesignBase {
 public:
  static constexpr Kind kKind = Kind::kHighShelf;
  static constexpr const char* kName = "Butterworth High Shelf";
  static constexpr int kParamCount = 4;
  static ParamInfo GetParamInfo(int index);
  void ApplyParams(const Params& p) { MakeDesign(static_cast<int>(p[1]), p[0], p[2], p[3]); }
  void MakeDesign(int order, double sampleRate, double cutoff, double gainDb);
};

}  // namespace butterworth

// An order taken from a parameter: truncated and held to 1..kMaxOrder.
int ClampOrder(int order);

}  // namespace filterkit

// The kit's standard parameter descriptions.
#include <stdexcept>

#include "platform/filterkit/filterkit.h"

namespace filterkit {

ParamInfo StandardParamInfo(ParamId id) {
  switch (id) {
    // Fields follow the ParamInfo order. Only Order has the last flag set, and its upper bound
    // follows kMaxOrder.
    case ParamId::kSampleRate: return {id, "Sample Rate", 8000, 768000, 44100, false};
    case ParamId::kOrder: return {id, "Order", 1, kMaxOrder, 2, true};
    case ParamId::kFrequency: return {id, "Frequency", 10, 22000, 1000, false};
    case ParamId::kBandwidth: return {id, "Bandwidth", 0.01, 100, 1, false};
    case ParamId::kGain: return {id, "Gain", -48, 48, 0, false};
  }
  // Reached only for an id outside the listed enumerators, such as one cast from an integer.
  throw std::out_of_range("filterkit: parameter id");
}

}  // namespace filterkit

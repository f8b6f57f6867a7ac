// The three callbacks through which the display control asks the plug-in, which it
// passes back as the first argument of every call.
#pragma once

#include <functional>

#include "engine/spectrum_response_command.h"

class IPlugAU;

// Equaliser response in dB of one band (0..11) or of the sum (-1) for a channel routing
// (0 All .. 4 Side); a negative frequency prepares a curve and its result is ignored.
using SpectrumResponseFunc =
    std::function<float(IPlugAU* plugin, SpectrumReponseCommand command, float frequency,
                        float sampleRate, int channel, int band)>;
// The number of reference points; for index >= 0 also that point (Hz, linear value).
// The index is not checked: callers stay inside 0 .. count - 1.
using ReferencePointFunc =
    std::function<int(IPlugAU* plugin, int index, float& frequency, float& value)>;
// Position of a band type in the Type parameter's list of display texts.
using TypeIndexFunc = std::function<int(IPlugAU* plugin, int bandType)>;
// Kept by the control and never called.
using SpareDisplayFunc = std::function<void()>;

// Whether a band is heard and counted: the processing road, the FIR's impulses and the
// display's summed response all ask this one question.
#pragma once

// A band takes part when it is on and, while any band is soloed, soloed itself.
constexpr bool BandTakesPart(bool active, bool solo, bool anySolo) { return active && (!anySolo || solo); }

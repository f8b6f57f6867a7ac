// The band-type traits against the sets the display, its menu and the editor have always
// used, type by type, so that a slip in one row of the table shows.
#include <gtest/gtest.h>

#include "display/band_marker.h"
#include "editor/band_control_states.h"
#include "engine/band_type_traits.h"

namespace {

bool In(unsigned mask, int type) { return ((mask >> type) & 1u) != 0; }

TEST(BandTypeTraits, EachAnswerMatchesItsTypeSet) {
  const struct {
    const char* what;
    unsigned types;  // bit t: the answer for type t is true
    bool (*answer)(int type);
  } cases[] = {
      {"a marker at its gain", 0x17279, [](int t) { return BandTypeHasGain(t); }},
      {"a marker at its Q (a cut)", 0xC06, [](int t) { const auto* r = FindBandTypeTraits(t); return r && r->cut; }},
      {"a gain to drag and invert", 0x7279, [](int t) { return BandTypeGainEditable(t); }},
      {"a Q the wheel changes", 0x83B9, [](int t) { return BandTypeWheelChangesQ(t); }},
      {"no slope in the menu", 0x10079, [](int t) { const auto* r = FindBandTypeTraits(t); return r && !r->slope; }},
      {"no gain in the menu", 0x18D86,
       [](int t) { return FindBandTypeTraits(t) && !BandTypeGainEditable(t); }},
      {"a slope control", 0xFFFFFF86, [](int t) { return BandControlsUsed(unsigned(t)).slope; }},
      {"a gain control", 0xFFFF7279, [](int t) { return BandControlsUsed(unsigned(t)).gain; }},
      {"a Q control", 0xFFFF8FBF, [](int t) { return BandControlsUsed(unsigned(t)).q; }},
  };
  for (const auto& c : cases) {
    for (int t = 0; t < 32; ++t) EXPECT_EQ(c.answer(t), In(c.types, t)) << c.what << ", type " << t;
  }
}

TEST(BandTypeTraits, ControlsOfValuesThatAreNoType) {
  for (unsigned t : {16u, 17u, 1000u, unsigned(-1)}) {
    const BandControlUse use = BandControlsUsed(t);
    EXPECT_TRUE(use.slope && use.gain && use.q) << "type " << t;
  }
}

}  // namespace

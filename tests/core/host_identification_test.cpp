/*
 * Checks IdentifyHost, which maps a host name to a number by looking for name fragments. The cases
 * show that the match ignores case, that the fragment earlier in the table wins when several fit,
 * and that empty, unknown and null names give 0.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/host_identification.h"

TEST(HostIdentification, FirstFragmentInTableOrderDecides) {
  const struct {
    const char* name;
    int id;
  } cases[] = {
      {"Ableton Live 11", 9},
      {"VST Live Pro", 58},
      {"WaveLab Elements 12", 32},
      {"WaveLab Pro 11", 31},
      {"Reason Rack Plugin", 36},
      {"Cubase Pro", 3},
      {"com.apple.logic10", 21},
      {"com.apple.garageband10", 22},
      {"com.presonus.studioone5", 26},
      {"KV_ElementFX", 52},
      {"Element", 52},
      {"Pro Tools", 0},  // the fragment is "protools", without the blank
      {"PROTOOLS", 2},
      {"Avid Sadie 6", 46},
      {"Digital Performer", 23},
      {"", 0},
      {"plendor-host", 0},
      {nullptr, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(IdentifyHost(c.name), c.id) << (c.name ? c.name : "(null)");
}

TEST(HostIdentification, OnlyTheFirst255BytesCount) {
  EXPECT_EQ(IdentifyHost((std::string(251, 'x') + "reaper").c_str()), 0);
  // With 249 x's, "reaper" ends at byte 255 and is found; with 251 it ends at byte 257 and is not.
  EXPECT_EQ(IdentifyHost((std::string(249, 'x') + "reaper").c_str()), 1);
}

// Where a recorded control lands at the base size and at a larger one, for both modes and
// every follow flag.
#include <gtest/gtest.h>

#include "editor/reposition.h"

namespace {

// Follow flags of a Move record and the corner it should land on at a given window size.
struct MoveCase {
  bool right, bottom;
  int width, height;
  float x, y;
};

// Following adds the window's growth over 872 x 632 to that coordinate: at 2616 x 1896, x = 624 +
// 1744 = 2368 and y = 436 + 1264 = 1700; at the base size the flags change nothing.
TEST(RepositionTest, MoveKeepsOrFollowsEachEdge) {
  // Inventory position (624, 436): the compact curve overlay.
  const MoveCase cases[] = {
      {false, false, 872, 632, 624, 436}, {true, true, 872, 632, 624, 436},
      {false, false, 1000, 700, 624, 436}, {true, false, 1000, 700, 752, 436},
      {false, true, 1000, 700, 624, 504}, {true, true, 1000, 700, 752, 504},
      {true, true, 2616, 1896, 2368, 1700},
  };
  for (const MoveCase& c : cases) {
    const RepositionRecord r = RepositionRecord::Move(7, 624, 436, c.right, c.bottom);
    float x = 0, y = 0;
    RepositionedCorner(r, c.width, c.height, x, y);
    EXPECT_EQ(x, c.x) << c.right << c.bottom << " at " << c.width << "x" << c.height;
    EXPECT_EQ(y, c.y) << c.right << c.bottom << " at " << c.width << "x" << c.height;
  }
}

struct RectCase {
  bool l, t, r, b;
  IRECT expected;  // at 1000 x 700
};

// Each flagged edge moves by the growth, 128 across and 68 down at 1000 x 700, so a flagged left
// edge goes from 0 to 128; at the base size every flag set gives the created rectangle back.
TEST(RepositionTest, RectangleMovesOnlyFlaggedEdges) {
  const IRECT created(0, 452, 872, 632);  // the band-strip panel at the base size
  const RectCase cases[] = {
      {false, false, false, false, IRECT(0, 452, 872, 632)},
      {false, true, true, true, IRECT(0, 520, 1000, 700)},
      {false, false, true, true, IRECT(0, 452, 1000, 700)},
      {true, false, true, false, IRECT(128, 452, 1000, 632)},
  };
  for (const RectCase& c : cases) {
    const RepositionRecord r = RepositionRecord::Rect(3, created, c.l, c.t, c.r, c.b);
    EXPECT_EQ(RepositionedRect(r, 1000, 700), c.expected) << c.l << c.t << c.r << c.b;
    EXPECT_EQ(RepositionedRect(r, 872, 632), created);
  }
}

// Each factory leaves the other mode's fields at zero, and mode reads 0 for Move and 1 for Rect.
TEST(RepositionTest, RecordsHoldOnlyTheirModesFields) {
  const RepositionRecord move = RepositionRecord::Move(1, 5, 6, true, false);
  EXPECT_EQ(move.mode, 0);
  EXPECT_EQ(move.left + move.top + move.right + move.bottom, 0.f);
  EXPECT_EQ(move.leftFlag + move.topFlag + move.rightFlag + move.bottomFlag, 0);
  const RepositionRecord rect = RepositionRecord::Rect(1, IRECT(1, 2, 3, 4), true, false, false, true);
  EXPECT_EQ(rect.mode, 1);
  EXPECT_EQ(rect.x + rect.y, 0.f);
  EXPECT_EQ(rect.followRight + rect.followBottom, 0);
}

}  // namespace

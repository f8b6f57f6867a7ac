/*
 * Checks that doubles come back from the oracle script exactly as they were sent, and that the
 * allocation guard counts the allocations made while it lives.
 */
#include <gtest/gtest.h>

#include <vector>

#include "tests/support/alloc_counter.h"
#include "tests/support/oracle.h"

TEST(TestSupport, OracleRoundTripsDoublesExactly) {
  const std::vector<double> in = {0.1, -1e-300, 0.7071067811865476};
  const auto out = testsupport::ParseDoubles(
      testsupport::RunOracle("echo_doubles.py", {}, testsupport::JoinDoubles(in)));
  EXPECT_EQ(out, in);
}

TEST(TestSupport, AllocationGuardSeesNew) {
  testsupport::AllocationGuard guard;
  auto* v = new std::vector<int>(3);
  delete v;
  // The vector object and its buffer of three ints are two allocations.
  EXPECT_GE(guard.Count(), 2u);
}

// The registry of state resets: every reset added runs, one named twice
// runs once, and one added while the resets run is run in the same walk.
#include "platform/os/state_reset.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

int first_runs = 0;
int second_runs = 0;
int late_runs = 0;

void first_reset() { ++first_runs; }
void second_reset() { ++second_runs; }
void late_reset() { ++late_runs; }
void adding_reset() { state_reset_add(late_reset); }

TEST(StateResetTest, EveryAddedResetRunsOnceAWalk) {
  state_reset_add(first_reset);
  state_reset_add(second_reset);
  state_reset_add(first_reset);
  first_runs = second_runs = 0;
  app_state_reset();
  EXPECT_EQ(first_runs, 1);
  EXPECT_EQ(second_runs, 1);
  app_state_reset();
  EXPECT_EQ(first_runs, 2);
  EXPECT_EQ(second_runs, 2);
}

TEST(StateResetTest, ResetAddedDuringTheWalkRunsInIt) {
  state_reset_add(adding_reset);
  late_runs = 0;
  app_state_reset();
  EXPECT_EQ(late_runs, 1);
  app_state_reset();
  EXPECT_EQ(late_runs, 2);
}

}  // namespace
}  // namespace platform

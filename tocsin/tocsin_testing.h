// Test support for tocsin: moments of local dates and times, a ringer that
// keeps what rang, and a fixture with a state file in a temporary folder and
// a server over it with a manual clock.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/os/fake_environment_testing.h"
#include "platform/os/temp_directory_testing.h"
#include "tocsin/alarm_book.h"
#include "tocsin/alarm_store.h"
#include "tocsin/log.h"
#include "tocsin/ringer.h"
#include "tocsin/server.h"

namespace tocsin::testing {

// The moment of a local date and time (a day without a change of daylight
// saving time is safest).
std::int64_t local_moment(int year, int month, int day, int hour, int minute, int second = 0);

struct Rung {
  Alarm alarm;
  bool late = false;
  friend bool operator==(const Rung&, const Rung&) = default;
};

class RecordingRinger final : public Ringer {
 public:
  void ring(const Alarm& alarm, bool late) override { rung.push_back({alarm, late}); }
  std::vector<Rung> rung;
};

class ServerTest : public ::testing::Test {
 protected:
  // A server started afresh over the state file, as after a restart.
  void restart();
  // The state file's text; empty when there is none.
  std::string state_text() const;

  platform::testing::TempDirectory temp;
  platform::testing::FakeEnvironment environment{{{"XDG_STATE_HOME", temp.path().string()}}};
  ManualClock clock{local_moment(2026, 6, 10, 9, 5, 30)};
  MemoryLog log;
  RecordingRinger ringer;
  const std::uint32_t owner = 1000;
  std::optional<AlarmBook> book;
  std::optional<AlarmStore> store;
  std::optional<AlarmServer> server;

  void SetUp() override { restart(); }
};

}  // namespace tocsin::testing

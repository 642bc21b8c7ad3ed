// Waiting for several things at once: a wake timer is ready at its moment
// and not before, a stop signal that came before the wait began ends it,
// and a connection's request wakes the wait for it alone.
#include "platform/os/ready_wait.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <ctime>

#include "platform/os/resident_process.h"
#include "platform/os/temp_directory_testing.h"

namespace platform {
namespace {

TEST(ReadyWaitTest, AWakeTimerIsReadyAtItsMomentAndNotBefore) {
  auto timer = WakeTimer::make();
  ASSERT_TRUE(timer);
  struct Case {
    std::optional<std::int64_t> moment;
    bool ready;
  };
  const std::int64_t now = std::time(nullptr);
  const Case cases[] = {
      {now - 60, true}, {now, true}, {0, true}, {now + 3600, false}, {std::nullopt, false},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(timer->arm_at(c.moment));
    ReadyWait wait;
    const std::size_t slot = wait.add(*timer);
    // A timer that is due is ready within the wait's ten seconds.
    wait.wait(c.ready ? 10000 : 0);
    EXPECT_EQ(wait.ready(slot), c.ready) << (c.moment ? *c.moment : -1);
    timer->take();
  }
}

TEST(ReadyWaitTest, AStopSignalBeforeTheWaitEndsIt) {
  EXPECT_EXIT(
      {
        stop_signals_install();
        std::raise(SIGTERM);
        ReadyWait wait;
        const std::size_t slot = wait.add_stop_signals();
        wait.wait(10000);
        std::exit(wait.ready(slot) && stop_requested() ? 0 : 3);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST(ReadyWaitTest, AConnectionWithARequestIsReadyAndAnIdleOneIsNot) {
  testing::TempDirectory temp;
  const std::string path = (temp / "socket").string();
  auto listener = LocalListener::listen(path);
  ASSERT_TRUE(listener);
  LocalConnection quiet_client = std::move(local_connect(path).value());
  LocalConnection talking_client = std::move(local_connect(path).value());
  ReadyWait wait;
  const std::size_t listening = wait.add(*listener);
  wait.wait(10000);
  ASSERT_TRUE(wait.ready(listening)) << "no connection within 10 seconds";
  LocalConnection quiet = std::move(listener->accept(0).value());
  LocalConnection talking = std::move(listener->accept(0).value());
  ASSERT_TRUE(quiet.valid() && talking.valid());
  ASSERT_TRUE(talking_client.send("LIST\n", 1000));
  wait.clear();
  const std::size_t quiet_slot = wait.add(quiet, false);
  const std::size_t talking_slot = wait.add(talking, false);
  const std::size_t writable = wait.add(quiet, true);
  wait.wait(10000);
  EXPECT_FALSE(wait.ready(quiet_slot));
  EXPECT_TRUE(wait.ready(talking_slot));
  EXPECT_TRUE(wait.ready(writable));
  EXPECT_EQ(talking.receive_line(100, 0).text, "LIST");
  // What the connection takes now goes at once.
  EXPECT_EQ(quiet.send_available("OK 0\n"), 5u);
  EXPECT_EQ(quiet_client.receive_line(100, 1000).text, "OK 0");
}

}  // namespace
}  // namespace platform

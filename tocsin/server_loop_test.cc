// The alarm server's loop on a real socket, in a thread of its own, with a
// clock of the test's own: garbage on the socket does not stop it, a peer
// of another user is refused by the kernel's word, and an alarm set over
// the socket rings when the clock comes to it; peers that send nothing
// hold up no other, and a list of every alarm kept comes over whole.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/os/alarm_socket.h"
#include "platform/os/fake_environment_testing.h"
#include "platform/os/file_system.h"
#include "platform/os/local_socket.h"
#include "platform/os/private_directory.h"
#include "platform/os/resident_process.h"
#include "platform/os/temp_directory_testing.h"
#include "tocsin/protocol.h"
#include "tocsin/server.h"
#include "tocsin/tocsin_testing.h"

namespace tocsin {
namespace {

using testing::local_moment;

// Keeps what rang; read by the test while the server's thread rings.
class SharedRinger final : public Ringer {
 public:
  void ring(const Alarm& alarm, bool) override {
    std::lock_guard<std::mutex> lock(mutex_);
    rung_.push_back(alarm);
  }
  std::vector<Alarm> rung() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return rung_;
  }

 private:
  mutable std::mutex mutex_;
  std::vector<Alarm> rung_;
};

class ServerLoopTest : public ::testing::Test {
 protected:
  // Starts the loop with a server that takes requests from `owner`.
  void start(std::uint32_t owner) {
    const platform::AlarmSocketPlace place = platform::alarm_socket_place(environment, uid);
    ASSERT_TRUE(platform::private_directory_make(place.directory, uid));
    auto made = platform::LocalListener::listen(place.socket);
    ASSERT_TRUE(made);
    listener = std::move(*made);
    server.emplace(book, store, ringer, log, clock, owner);
    thread = std::thread([this] {
      server->run(
          listener, [this] { return stop.load(); }, 20);
    });
  }
  void TearDown() override {
    stop = true;
    if (thread.joinable()) thread.join();
  }
  // One request as a client sends it; the reply, or nothing.
  std::optional<std::string> ask(std::string_view request) {
    auto connection = platform::alarm_program_connect(environment, uid);
    if (!connection) return std::nullopt;
    auto reply = platform::alarm_program_exchange(*connection, request);
    if (!reply) return std::nullopt;
    return std::move(*reply);
  }
  // What the server answers to bytes sent as they are.
  std::string raw(std::string_view bytes) {
    auto connected = platform::local_connect(platform::alarm_socket_place(environment, uid).socket);
    EXPECT_TRUE(connected);
    if (!connected) return "(no connection)";
    platform::LocalConnection connection = std::move(*connected);
    (void)connection.send(bytes, 1000);
    connection.shutdown_sending();
    return connection.receive_all(4096, 3000).value_or("(no reply)");
  }

  const std::uint32_t uid = platform::own_user_id();
  platform::testing::TempDirectory temp;
  platform::testing::FakeEnvironment environment{{{"XDG_RUNTIME_DIR", (temp / "run").string()},
                                                  {"XDG_STATE_HOME", (temp / "state").string()}}};
  ManualClock clock{local_moment(2026, 6, 10, 9, 5, 30)};
  MemoryLog log;  // written by the server's thread only until it has ended
  SharedRinger ringer;
  AlarmBook book;
  AlarmStore store{platform::posix_file_system(), store_place(environment)};
  std::optional<AlarmServer> server;
  platform::LocalListener listener;
  std::atomic<bool> stop{false};
  std::thread thread;

  void SetUp() override {
    std::filesystem::create_directories(temp / "run");
    ASSERT_TRUE(store.load(book).ok);
  }
};

TEST_F(ServerLoopTest, GarbageOnTheSocketDoesNotStopTheServer) {
  start(uid);
  EXPECT_EQ(raw(std::string("\x00\xff\x10 garbage", 11)), "ERR the request is incomplete\n");
  EXPECT_EQ(raw(std::string(600, 'A')), "ERR the request is too long\n");
  EXPECT_EQ(raw("HELLO\n"), "ERR not a request of this alarm server\n");
  EXPECT_EQ(raw("ADD 09:06a \x1b[31mred\n"), "ERR the message contains a control character\n");
  EXPECT_EQ(raw(""), "ERR the request is incomplete\n");
  // Still there, and its own user's alarms are taken.
  EXPECT_TRUE(platform::alarm_program_answers(environment, uid));
  const std::optional<std::string> reply = ask("ADD 09:06a Call home");
  ASSERT_TRUE(reply);
  EXPECT_EQ(reply->substr(0, 5), "OK 1 ");
}

TEST_F(ServerLoopTest, APeerOfAnotherUserIsRefused) {
  // The server is another user's: this process's requests come, as the
  // kernel says, from a stranger.
  start(uid + 1);
  EXPECT_EQ(ask("ADD 09:06a Call home"),
            "ERR this alarm server takes alarms from its own user only\n");
  EXPECT_FALSE(platform::alarm_program_answers(environment, uid));
  stop = true;
  thread.join();
  EXPECT_TRUE(book.alarms().empty());
  EXPECT_FALSE(std::filesystem::exists(store.place().file));
}

TEST_F(ServerLoopTest, AnAlarmSetOverTheSocketRingsWhenItsTimeComes) {
  start(uid);
  ASSERT_TRUE(ask("ADD 09:06a Call home"));
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_TRUE(ringer.rung().empty());
  clock.set(local_moment(2026, 6, 10, 9, 6, 0));
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (ringer.rung().empty() && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ASSERT_EQ(ringer.rung().size(), 1u);
  EXPECT_EQ(ringer.rung()[0].message, "Call home");
  EXPECT_EQ(ask("LIST"), "OK 0\n");
}

TEST_F(ServerLoopTest, PeersThatSendNothingHoldNobodyUp) {
  start(uid);
  const std::string socket = platform::alarm_socket_place(environment, uid).socket;
  std::vector<platform::LocalConnection> silent;
  for (int i = 0; i < 5; ++i) {
    auto connected = platform::local_connect(socket);
    ASSERT_TRUE(connected);
    silent.push_back(std::move(*connected));
  }
  // Answered within the client's own deadline, although five connections
  // before it each take the server's deadline to say nothing.
  EXPECT_EQ(ask("LIST"), "OK 0\n");
  EXPECT_EQ(ask("ADD 09:06a Call home").value_or("(no reply)").substr(0, 5), "OK 1 ");
  // Each silent one is told so once its deadline passed.
  for (platform::LocalConnection& connection : silent) {
    EXPECT_EQ(connection.receive_all(4096, 10000).value_or("(no reply within 10 seconds)"),
              "ERR the request is incomplete\n");
  }
}

TEST_F(ServerLoopTest, EveryAlarmTheServerKeepsIsListedOverTheSocket) {
  std::string longest;
  for (int i = 0; i < 40; ++i) longest += "\xC3\xA9";
  for (std::size_t i = 0; i < kAlarmsMax; ++i) book.add(4102444800 + static_cast<std::int64_t>(i), longest);
  start(uid);
  const std::optional<std::string> list = ask("LIST");
  ASSERT_TRUE(list) << "no complete LIST reply";
  const std::optional<Reply> reply = reply_read(*list);
  ASSERT_TRUE(reply);
  EXPECT_EQ(reply->text, "1000");
  EXPECT_EQ(list_read(*reply), book.alarms());
}

}  // namespace
}  // namespace tocsin

// The alarm server with a clock of the test's own: an alarm rings at its
// time and not before, a time already passed today rings tomorrow, pending
// alarms survive a restart, an alarm missed while no server ran rings late,
// and refused requests (another user's, malformed ones) change nothing.
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "platform/os/alarm_socket.h"
#include "platform/os/file_system.h"
#include "tocsin/protocol.h"
#include "tocsin/tocsin_testing.h"

namespace tocsin {
namespace {

using testing::local_moment;
using testing::Rung;
using testing::ServerTest;

// These tests call the server directly, with no socket or thread: answer() takes a request line
// and the peer's user id, ring_due() rings what the clock has come to. The fixture's clock stands
// at 9:05:30 and moves only when a test sets it, so 09:06a is thirty seconds ahead here.
TEST_F(ServerTest, AnAlarmRingsAtItsTimeAndNotBefore) {
  const std::int64_t due = local_moment(2026, 6, 10, 9, 6, 0);
  EXPECT_EQ(server->answer("ADD 09:06a Call home", owner), ok_reply("1 " + std::to_string(due)));
  EXPECT_EQ(book->alarms(), (std::vector<Alarm>{{1, due, "Call home"}}));
  // The file is read before anything rings, so the alarm must be on disk by the time the reply is
  // given. Its line is number, moment and message, with tabs between.
  EXPECT_NE(state_text().find("1\t" + std::to_string(due) + "\tCall home\n"), std::string::npos);

  clock.set(due - 1);
  server->ring_due();
  EXPECT_TRUE(ringer.rung.empty());
  clock.set(due);
  server->ring_due();
  EXPECT_EQ(ringer.rung, (std::vector<Rung>{{{1, due, "Call home"}, false}}));
  EXPECT_TRUE(book->alarms().empty());
  // Only the header is left, and it still says that 2 comes next: the number of an alarm that has
  // rung is not given out again.
  EXPECT_EQ(state_text(), "tocsin-alarms 1 next 2\n");
  // Rung once only.
  clock.advance(3600);
  server->ring_due();
  EXPECT_EQ(ringer.rung.size(), 1u);
}

TEST_F(ServerTest, ATimeAlreadyPassedTodayRingsTomorrow) {
  clock.set(local_moment(2026, 6, 10, 10, 0, 0));
  ASSERT_TRUE(reply_read(server->answer("ADD 09:06a Standup", owner))->ok);
  // An alarm wrongly put on the tenth would be almost fifteen hours overdue by now and would ring
  // here.
  clock.set(local_moment(2026, 6, 10, 23, 59, 59));
  server->ring_due();
  EXPECT_TRUE(ringer.rung.empty());
  clock.set(local_moment(2026, 6, 11, 9, 6, 0));
  server->ring_due();
  ASSERT_EQ(ringer.rung.size(), 1u);
  EXPECT_EQ(ringer.rung[0].alarm.moment, local_moment(2026, 6, 11, 9, 6, 0));
  EXPECT_FALSE(ringer.rung[0].late);
}

TEST_F(ServerTest, PendingAlarmsSurviveARestartAndAMissedOneRingsLate) {
  ASSERT_TRUE(reply_read(server->answer("ADD 09:06a first", owner))->ok);
  ASSERT_TRUE(reply_read(server->answer("ADD 07:15p second", owner))->ok);
  // Cancelling the first leaves a gap: 2 and 3 are pending and the next number is 4, which the
  // file has to carry through the restart.
  ASSERT_TRUE(reply_read(server->answer("CANCEL 1", owner))->ok);
  ASSERT_TRUE(reply_read(server->answer("ADD 09:07a third", owner))->ok);
  // A copy, to hold the book read back from the file against.
  const std::vector<Alarm> before = book->alarms();
  restart();
  EXPECT_EQ(book->alarms(), before);
  EXPECT_EQ(server->answer("LIST", owner), list_reply(before));
  // New numbers go on after the old ones.
  EXPECT_EQ(reply_read(server->answer("ADD 08:00p fourth", owner))->text.substr(0, 2), "4 ");

  // The server was away from 9:05 until 9:30: the alarm of 9:07 rings at
  // the start, late; the one of the evening waits.
  restart();
  clock.set(local_moment(2026, 6, 10, 9, 30, 0));
  server->ring_due();
  ASSERT_EQ(ringer.rung.size(), 1u);
  EXPECT_EQ(ringer.rung[0].alarm.message, "third");
  EXPECT_TRUE(ringer.rung[0].late);
  // Less than a minute after its time an alarm is not late.
  clock.set(local_moment(2026, 6, 10, 19, 15, 59));
  server->ring_due();
  // "fourth" is set for 20:00 and still waits at 19:15:59, so two have rung in all.
  ASSERT_EQ(ringer.rung.size(), 2u);
  EXPECT_EQ(ringer.rung[1].alarm.message, "second");
  EXPECT_FALSE(ringer.rung[1].late);
}

TEST_F(ServerTest, RefusedRequestsChangeNothing) {
  ASSERT_TRUE(reply_read(server->answer("ADD 09:06a kept", owner))->ok);
  const std::string state = state_text();
  // The peer is optional because its user may be unknown; such a peer is refused like a stranger,
  // even for LIST, which changes nothing.
  struct Case {
    std::string line;
    std::optional<std::uint32_t> peer;
    const char* why;
  };
  const Case cases[] = {
      {"ADD 09:10a from a neighbour", owner + 1,
       "this alarm server takes alarms from its own user only"},
      {"CANCEL 1", owner + 1, "this alarm server takes alarms from its own user only"},
      {"LIST", std::nullopt, "this alarm server takes alarms from its own user only"},
      {"ADD 25:00p x", owner, "\"25:00p\" is not a time of the 12-hour clock"},
      {"ADD :", owner, "no alarm time given (the time is blank)"},
      {"ADD 09:10a " + std::string(41, 'x'), owner, "the message is longer than 40 characters"},
      {"ADD 09:10a \x1b]0;title\a", owner, "the message contains a control character"},
      {"CANCEL 7", owner, "there is no alarm 7"},
      {"\xde\xad\xbe\xef", owner, "not a request of this alarm server"},
  };
  for (const Case& c : cases) {
    const std::optional<Reply> reply = reply_read(server->answer(c.line, c.peer));
    ASSERT_TRUE(reply) << c.line;
    EXPECT_FALSE(reply->ok) << c.line;
    // Only the beginning is compared, so a reply may go on after the reason given in the table.
    EXPECT_EQ(reply->text.substr(0, std::string(c.why).size()), c.why) << c.line;
  }
  EXPECT_EQ(state_text(), state);
  EXPECT_EQ(book->alarms().size(), 1u);
  // The owner's own requests are still taken.
  EXPECT_EQ(server->answer("ID", owner), std::string(platform::kAlarmIdText) + "\n");
  // This succeeds only if alarm 1 outlived the neighbour's CANCEL 1 in the table.
  EXPECT_TRUE(reply_read(server->answer("CANCEL 1", owner))->ok);
}

TEST_F(ServerTest, AnAlarmThatCannotBeKeptIsRefused) {
  // The state folder is a file: nothing can be written there.
  store.emplace(platform::posix_file_system(), StorePlace{"/dev/null", "/dev/null/tocsin-alarms"});
  // The server is built again as well, since the earlier one was given the store that emplace()
  // has just replaced.
  server.emplace(*book, *store, ringer, log, clock, owner);
  const std::optional<Reply> reply = reply_read(server->answer("ADD 09:06a x", owner));
  ASSERT_TRUE(reply);
  EXPECT_FALSE(reply->ok);
  EXPECT_EQ(reply->text, "the alarm cannot be kept: /dev/null/tocsin-alarms cannot be written");
  // An alarm that was refused must not stay in memory, or it would ring although the client was
  // told it was not kept.
  EXPECT_TRUE(book->alarms().empty());
}

TEST_F(ServerTest, AnAlarmNotCancelledForWantOfItsFileStaysAndRings) {
  const std::int64_t due = local_moment(2026, 6, 10, 9, 6, 0);
  ASSERT_EQ(server->answer("ADD 09:06a Call home", owner), ok_reply("1 " + std::to_string(due)));
  const std::string state = state_text();
  // The alarm was saved through the real file system first; from here on each open through this
  // one fails, so the file keeps its old text.
  platform::FaultyFileSystem faulty;
  faulty.fail_opens(true);
  store.emplace(faulty, store_place(environment));
  server.emplace(*book, *store, ringer, log, clock, owner);
  EXPECT_EQ(server->answer("CANCEL 1", owner),
            refusal_reply("the alarm cannot be cancelled: " + store->place().file +
                          " cannot be written"));
  // The failed cancel leaves the alarm in the book too, so memory and file still agree.
  EXPECT_EQ(server->answer("LIST", owner), "OK 1\n1 " + std::to_string(due) + " Call home\n");
  EXPECT_EQ(state_text(), state);
  clock.set(due);
  server->ring_due();
  EXPECT_EQ(ringer.rung, (std::vector<Rung>{{{1, due, "Call home"}, false}}));
  // The file still cannot be written, yet the alarm rings and leaves the book; otherwise each
  // later ring_due() would ring it again.
  EXPECT_EQ(server->answer("LIST", owner), "OK 0\n");
}

TEST_F(ServerTest, AnAlarmForTheSecondThatIsNowRingsTomorrow) {
  struct Case {
    std::int64_t now;
    std::int64_t moment;
  };
  const Case cases[] = {
      // Still to come by a second: today.
      {local_moment(2026, 6, 10, 9, 5, 59), local_moment(2026, 6, 10, 9, 6, 0)},
      // Its very second: that moment is no longer to come.
      {local_moment(2026, 6, 10, 9, 6, 0), local_moment(2026, 6, 11, 9, 6, 0)},
      {local_moment(2026, 6, 10, 9, 6, 1), local_moment(2026, 6, 11, 9, 6, 0)},
  };
  for (const Case& c : cases) {
    restart();
    clock.set(c.now);
    const std::string reply = server->answer("ADD 09:06a Standup", owner);
    // The state file lasts from one case to the next, so numbers go on rising; the one just given
    // is one below the next.
    const std::uint32_t id = book->next_id() - 1;
    EXPECT_EQ(reply, ok_reply(std::to_string(id) + " " + std::to_string(c.moment))) << c.now;
    // In the second case the clock reads 9:06:00 at this call, and the alarm must stay silent for
    // a whole day more.
    server->ring_due();
    EXPECT_TRUE(ringer.rung.empty()) << c.now;
    clock.set(c.moment - 1);
    server->ring_due();
    EXPECT_TRUE(ringer.rung.empty()) << c.now;
    clock.set(c.moment);
    server->ring_due();
    EXPECT_EQ(ringer.rung, (std::vector<Rung>{{{id, c.moment, "Standup"}, false}})) << c.now;
    // The ringer belongs to the fixture and outlives restart(), so it is emptied for the next
    // case.
    ringer.rung.clear();
  }
}

TEST_F(ServerTest, AlarmsPastTheLimitAreRefusedAndAllOfThemAreListed) {
  // Moments of 20 characters and messages of 40 characters of four bytes
  // each: the longest lines there are.
  std::string longest;
  for (int i = 0; i < 40; ++i) longest += "\xF0\x9F\x94\x94";
  const std::int64_t earliest = std::numeric_limits<std::int64_t>::min();
  // Added straight to the book, because ADD takes a time of day and could not give such a moment.
  // They are all long past, so a ring_due() in this test would ring them.
  for (std::size_t i = 0; i < kAlarmsMax; ++i) book->add(earliest, longest);
  ASSERT_TRUE(store->save(*book));
  const std::string state = state_text();
  EXPECT_EQ(server->answer("ADD 09:06a one more", owner),
            refusal_reply("there are 1000 alarms already, the most the alarm server keeps"));
  EXPECT_EQ(book->alarms().size(), kAlarmsMax);
  EXPECT_EQ(state_text(), state);
  const std::string list = server->answer("LIST", owner);
  // The list is "OK 1000" and a thousand lines of up to 187 bytes: 4 for the number, 20 for the
  // moment, 160 for the message, two spaces and the line's end. That makes about 186,000 bytes,
  // which one reply must hold.
  EXPECT_LE(list.size(), platform::kAlarmReplyMaxBytes);
  const std::optional<Reply> reply = reply_read(list);
  ASSERT_TRUE(reply);
  EXPECT_EQ(list_read(*reply), book->alarms());
  // Once one goes, another is taken.
  ASSERT_TRUE(reply_read(server->answer("CANCEL 1000", owner))->ok);
  // The new alarm is 1001: the cancelled number 1000 is free but not used again.
  EXPECT_EQ(server->answer("ADD 09:06a one more", owner),
            ok_reply("1001 " + std::to_string(local_moment(2026, 6, 10, 9, 6, 0))));
}

}  // namespace
}  // namespace tocsin

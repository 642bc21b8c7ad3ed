// The request and reply lines between client and server.
#include "tocsin/protocol.h"

#include <gtest/gtest.h>

namespace tocsin {
namespace {

// Checks the line formats from both sides. A table runs request_read over accepted and refused
// lines, and the builders' output is read back, so that writer and reader cannot drift apart
// unnoticed. Replies are then read back the same way, with broken ones made by hand for what the
// builders do not produce.
TEST(ProtocolTest, RequestLinesAreReadOrRefused) {
  struct Case {
    const char* line;
    bool ok;
    RequestKind kind;
    const char* time;
    const char* message;
    std::uint32_t id;
  };
  using enum RequestKind;
  // clang-format off
  const Case cases[] = {
      {"ID",                       true,  kId,     "",       "",                0},
      {"LIST",                     true,  kList,   "",       "",                0},
      {"CANCEL 12",                true,  kCancel, "",       "",                12},
      {"ADD 07:15p Call the dentist", true, kAdd,  "07:15p", "Call the dentist", 0},
      {"ADD 07:15P  two blanks  ", true,  kAdd,    "07:15P", " two blanks  ",   0},
      {"ADD 07:15p",               true,  kAdd,    "07:15p", "",                0},
      {"ADD 07:15p ",              true,  kAdd,    "07:15p", "",                0},
      {"ID x",                     false, kId,     "",       "",                0},
      {"LIST all",                 false, kId,     "",       "",                0},
      {"CANCEL",                   false, kId,     "",       "",                0},
      {"CANCEL 0",                 false, kId,     "",       "",                0},
      {"CANCEL -1",                false, kId,     "",       "",                0},
      {"CANCEL 1x",                false, kId,     "",       "",                0},
      {"ADD",                      false, kId,     "",       "",                0},
      {"add 07:15p x",             false, kId,     "",       "",                0},
      {"",                         false, kId,     "",       "",                0},
      {"\x01\x02\xff",             false, kId,     "",       "",                0},
  };
  // clang-format on
  for (const Case& c : cases) {
    const RequestRead read = request_read(c.line);
    // This has to stop the test on a mismatch, because the checks below dereference the request.
    ASSERT_EQ(read.request.has_value(), c.ok) << c.line;
    if (!c.ok) {
      // The kind, time, message and id of a refused row are placeholders that are not compared.
      EXPECT_EQ(read.error, "not a request of this alarm server");
      continue;
    }
    EXPECT_EQ(read.request->kind, c.kind) << c.line;
    EXPECT_EQ(read.request->time, c.time) << c.line;
    EXPECT_EQ(read.request->message, c.message) << c.line;
    EXPECT_EQ(read.request->id, c.id) << c.line;
  }
  // The message holds a blank to show that it is not cut at its second word.
  EXPECT_EQ(request_read(add_request("07:15p", "x y")).request->message, "x y");
  EXPECT_EQ(request_read(cancel_request(3)).request->id, 3u);
}

TEST(ProtocolTest, RepliesAreReadAsTheServerWroteThem) {
  const std::optional<Reply> ok = reply_read(ok_reply("3 1797880560"));
  ASSERT_TRUE(ok);
  EXPECT_TRUE(ok->ok);
  EXPECT_EQ(ok->text, "3 1797880560");
  const std::optional<Reply> refused = reply_read(refusal_reply("there is no alarm 9"));
  ASSERT_TRUE(refused);
  EXPECT_FALSE(refused->ok);
  EXPECT_EQ(refused->text, "there is no alarm 9");
  // In turn: nothing at all, a missing line feed, an unknown first word, and an identification
  // text, which has no "OK " in front.
  for (const char* text : {"", "OK 1", "WHAT 1\n", "TOCSIN resident alarm 1\n"}) {
    EXPECT_FALSE(reply_read(text)) << text;
  }

  // The second alarm has the edge values: a negative moment and an empty message, so its line ends
  // in a blank.
  const std::vector<Alarm> alarms = {{1, 100, "Call the dentist"}, {4, -7, ""}};
  const std::optional<Reply> list = reply_read(list_reply(alarms));
  ASSERT_TRUE(list);
  EXPECT_EQ(list_read(*list), alarms);
  // An empty list is a valid answer, "OK 0", and must give an empty vector rather than nothing.
  EXPECT_EQ(list_read(*reply_read(list_reply({}))), std::vector<Alarm>{});
  // A count that does not match the lines, or a line that is no alarm.
  EXPECT_FALSE(list_read(*reply_read("OK 2\n1 100 x\n")));
  EXPECT_FALSE(list_read(*reply_read("OK 1\nx 100 x\n")));
  // A refused reply has no list, whatever its text says.
  EXPECT_FALSE(list_read(*refused));
}

}  // namespace
}  // namespace tocsin

// The sync state's binary form: its bytes field by field, a round trip of
// every kind of entry, and bytes that are not a whole state.
#include "sync/vdir_state.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace calsync {
namespace {

// Checks the binary state three ways: against bytes written out by hand, by a round trip, and by
// damaging good bytes. This state feeds the last two and has the entries most likely to go wrong:
// a negative and a very large change time, a held note, a byte above ASCII, and pending days with
// and without a text.
VdirState full_state() {
  VdirState state;
  state.vdir = "/home/ann/cal";
  state.identity = "0123456789abcdef0123456789abcdef";
  state.commit = 0x0102030405060708u;
  state.notes["20270105"] = NoteSide{text_hash("Dentist"), "20270105-x@planifex.ics",
                                     {1234, -5, 77}, false};
  state.notes["20270106"] = NoteSide{"held-0000000000000001", "b.ics", {1, 2, 3}, true};
  state.foreign["phone-1.ics"] = ForeignSide{text_hash("BEGIN"), {9, 1798984800000000001, 8}};
  state.pending["20270105"] = PendingDay{std::string("Dentist\x81"), "a.ics"};
  state.pending["20270107"] = PendingDay{std::nullopt, ""};
  return state;
}

std::vector<std::uint8_t> bytes_of(std::string_view text) { return {text.begin(), text.end()}; }

TEST(VdirStateTest, TheBytesAreTheFieldsInOrderLittleEndian) {
  VdirState state;
  state.vdir = "/v";
  state.identity = std::string("id");
  state.commit = 0x0102;
  state.notes["20270105"] = NoteSide{"h", "f.ics", {0x10, 0x20, 0x30}, true};
  const std::vector<std::uint8_t> bytes = vdir_state_bytes(state);
  // The literals hold zero bytes, so each string is given its length. Where digits follow a zero
  // byte the literal is split, because "\0" directly before "20270105" would be read as a longer
  // octal escape.
  const std::string expected = std::string("PXSYNC\r\n") +
                               std::string("\x02\0\0\0", 4) +                       // version
                               std::string("\x02\x01\0\0\0\0\0\0", 8) +             // commit
                               std::string("\x02\0\0\0id", 6) +                     // identity
                               std::string("\x02\0\0\0/v", 6) +                     // vdir
                               std::string("\x01\0\0\0", 4) +                       // notes
                               std::string("\x08\0\0\0" "20270105", 12) +
                               std::string("\x01\0\0\0h", 5) +
                               std::string("\x05\0\0\0" "f.ics", 9) +
                               std::string("\x10\0\0\0\0\0\0\0", 8) +
                               std::string("\x20\0\0\0\0\0\0\0", 8) +
                               std::string("\x30\0\0\0\0\0\0\0", 8) + std::string("\x01", 1) +
                               std::string("\0\0\0\0", 4) +                         // foreign
                               std::string("\0\0\0\0", 4);                          // pending
  // An ASSERT, because the lines below index by the expected size; the 8 is the sum at the end.
  ASSERT_EQ(bytes.size(), expected.size() + 8);
  EXPECT_EQ(std::string(bytes.begin(), bytes.end() - 8), expected);
  // The last eight bytes are the FNV-1a sum of the others.
  std::uint64_t sum = 0xcbf29ce484222325u;
  for (const char c : expected) {
    // The cast matters where char is signed: a byte above 0x7F would otherwise be sign-extended
    // and change the high bits of the sum.
    sum ^= static_cast<std::uint8_t>(c);
    sum *= 0x100000001b3u;
  }
  for (int i = 0; i < 8; ++i) EXPECT_EQ(bytes[expected.size() + i], (sum >> (8 * i)) & 0xFF) << i;
}

TEST(VdirStateTest, EveryEntryComesBackAsItWas) {
  const VdirState state = full_state();
  const std::optional<VdirState> back = vdir_state_of_bytes(vdir_state_bytes(state));
  ASSERT_TRUE(back.has_value());
  EXPECT_EQ(*back, state);
  EXPECT_EQ(back->pending.at("20270105").text, std::string("Dentist\x81"));
  // A day without a note must come back as no text, not as an empty one.
  EXPECT_FALSE(back->pending.at("20270107").text.has_value());
}

TEST(VdirStateTest, BytesThatAreNotAWholeStateAreNone) {
  const std::vector<std::uint8_t> bytes = vdir_state_bytes(full_state());
  // Cuts below 16 bytes fail on length alone. Longer ones fail on the sum, because the last eight
  // bytes left are no longer the sum of those before them.
  for (std::size_t size = 0; size < bytes.size(); ++size) {
    EXPECT_FALSE(vdir_state_of_bytes(std::span(bytes).first(size))) << "cut at " << size;
  }
  for (std::size_t at = 0; at < bytes.size(); ++at) {
    std::vector<std::uint8_t> changed = bytes;
    // Flips one bit at each place in turn, the sum's own bytes included. A single changed byte
    // always alters an FNV-1a sum, since its xor and its multiplication by an odd number can both
    // be undone modulo 2^64.
    changed[at] ^= 0x04;
    EXPECT_FALSE(vdir_state_of_bytes(changed)) << "byte " << at << " changed";
  }
  std::vector<std::uint8_t> longer = bytes;
  // The extra byte shifts the eight bytes taken as the sum by one, so they no longer match.
  longer.push_back(0);
  EXPECT_FALSE(vdir_state_of_bytes(longer));
  // The older JSON form is not accepted here; vdir_state_load tells the forms apart before it
  // calls this function. These 14 bytes are already below the least length.
  EXPECT_FALSE(vdir_state_of_bytes(bytes_of("{\"version\": 1}")));
}

}  // namespace
}  // namespace calsync

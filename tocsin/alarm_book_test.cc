// The pending alarms: their order, what is due, cancelling, and the state
// file's text read back (bad lines left out, a foreign file refused).
#include "tocsin/alarm_book.h"

#include <gtest/gtest.h>

namespace tocsin {
namespace {

// Drives a book in memory through its public calls and compares whole alarms, so that a wrong
// order or number shows as well as a lost alarm. The first test takes one book through adding,
// taking and cancelling, each expectation resting on the calls before it. The others go through
// the text form: read back, with bad lines, with foreign headers and with too many alarms.
TEST(AlarmBookTest, AlarmsAreKeptInTimeOrderAndTakenWhenDue) {
  AlarmBook book;
  EXPECT_EQ(book.next_moment(), std::nullopt);
  EXPECT_EQ(book.add(300, "third").id, 1u);
  EXPECT_EQ(book.add(100, "first").id, 2u);
  EXPECT_EQ(book.add(300, "fourth").id, 3u);
  EXPECT_EQ(book.add(200, "second").id, 4u);
  EXPECT_EQ(book.next_moment(), 100);
  EXPECT_EQ(book.take_due(99), std::vector<Alarm>{});
  // Due at its moment, not only after it.
  EXPECT_EQ(book.take_due(200), (std::vector<Alarm>{{2, 100, "first"}, {4, 200, "second"}}));
  EXPECT_FALSE(book.cancel(2));
  EXPECT_TRUE(book.cancel(1));
  EXPECT_EQ(book.alarms(), (std::vector<Alarm>{{3, 300, "fourth"}}));
  // A number is not given twice.
  EXPECT_EQ(book.add(50, "").id, 5u);
}

TEST(AlarmBookTest, TheTextReadsBackAsTheSameBook) {
  AlarmBook book;
  book.add(1797880560, "Call the dentist");
  // First in the book by its negative moment; cancelling it leaves a gap in the numbers, while the
  // header still says 4.
  book.add(-5, "");
  // The same moment as alarm 1, so the number decides and this one comes second.
  book.add(1797880560, "Caf\xC3\xA9");
  book.cancel(2);
  const std::string text = book.to_text();
  EXPECT_EQ(text,
            "tocsin-alarms 1 next 4\n"
            "1\t1797880560\tCall the dentist\n"
            "3\t1797880560\tCaf\xC3\xA9\n");
  AlarmBook back;
  const BookRead read = back.read_text(text);
  EXPECT_TRUE(read.ok);
  EXPECT_TRUE(read.warnings.empty());
  EXPECT_EQ(back.alarms(), book.alarms());
  EXPECT_EQ(back.next_id(), 4u);
}

TEST(AlarmBookTest, LinesThatAreNoAlarmsAreLeftOutWithAWarning) {
  AlarmBook book;
  const BookRead read = book.read_text(
      "tocsin-alarms 1 next 2\n"
      "7\t100\tgood\n"
      "garbage\n"
      "0\t100\tnumber zero\n"
      "8\tsoon\tno moment\n"
      "9\t100\t  blanks\n"
      "10\t100\tescape \x1b[2J\n"
      "7\t200\trepeated\n"
      "11\t50\t\n");
  EXPECT_TRUE(read.ok);
  EXPECT_EQ(read.warnings.size(), 6u);
  // Alarm 11 is last in the text but comes first here, as 50 is before 100; its empty message is
  // allowed.
  EXPECT_EQ(book.alarms(), (std::vector<Alarm>{{11, 50, ""}, {7, 100, "good"}}));
  // Above the highest number kept.
  EXPECT_EQ(book.next_id(), 12u);
}

TEST(AlarmBookTest, AFileThatIsNoStateFileLeavesTheBookAlone) {
  AlarmBook book;
  // An alarm is there beforehand, so that a book wrongly replaced by an empty one would show.
  book.add(100, "kept");
  for (const char* text : {"", "tocsin-alarms 2 next 1\n", "tocsin-alarms 1 next 0\n",
                           "tocsin-alarms 1 next x\n", "1\t100\tno header\n"}) {
    const BookRead read = book.read_text(text);
    EXPECT_FALSE(read.ok) << text;
    EXPECT_EQ(read.error, "it is not a tocsin state file");
    EXPECT_EQ(book.alarms(), (std::vector<Alarm>{{1, 100, "kept"}}));
  }
}

TEST(AlarmBookTest, AlarmsPastTheLimitAreLeftOutWithAWarning) {
  std::string text = "tocsin-alarms 1 next 1\n";
  // Gives 1003 alarms with moments 1001 to 2003, in the order of their numbers.
  for (std::size_t id = 1; id <= kAlarmsMax + 3; ++id) {
    text += std::to_string(id) + "\t" + std::to_string(1000 + id) + "\tn\n";
  }
  AlarmBook book;
  const BookRead read = book.read_text(text);
  EXPECT_TRUE(read.ok);
  EXPECT_EQ(read.warnings, std::vector<std::string>{
                               "3 alarm(s) after the first 1000 are left out: the alarm server "
                               "keeps no more"});
  ASSERT_EQ(book.alarms().size(), kAlarmsMax);
  EXPECT_EQ(book.alarms().front(), (Alarm{1, 1001, "n"}));
  EXPECT_EQ(book.alarms().back(), (Alarm{1000, 2000, "n"}));
  EXPECT_TRUE(book.full());
  // The numbers of those left out are not given again.
  EXPECT_EQ(book.next_id(), 1004u);
}

}  // namespace
}  // namespace tocsin

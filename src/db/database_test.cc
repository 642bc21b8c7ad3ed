// The database interface: positioning rules, reading with a limit, where
// update and delete leave the cursors, names without regard to case,
// opening and copying, and the error numbers.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "db/btree.h"
#include "db/db_testing.h"

namespace db::testing {
namespace {

class DatabaseTest : public DbTest {
 protected:
  // Runs before each test: leaves an empty "planifex" open in db_, with its two key indexes built
  // and dates_ holding the handle of the first. The base set-up has to come first, since the
  // database is created on top of it.
  void SetUp() override {
    DbTest::SetUp();
    db_ = db_create("planifex", 0, {"Date", "Time", "Short note", "Switch", "Note"});
    ASSERT_NE(db_, nullptr);
    // The key is Switch followed by Date, which is why the searches below pass pairs such as {"N",
    // "19950101"}. The lower-case "switch" has to match the field "Switch".
    ASSERT_EQ(db_create_index(db_, "date & time", {"switch", "Date"}), 1);
    ASSERT_EQ(db_create_index(db_, "phone index", {"Switch", "Short note"}), 1);
    dates_ = db_index(db_, "date & time");
    ASSERT_NE(dates_, nullptr);
  }
  void TearDown() override {
    // A test that closes the database itself sets db_ to null, so that it is not closed a second
    // time here.
    if (db_ != nullptr) db_close(db_);
    DbTest::TearDown();
  }
  void add_notes(std::initializer_list<const char*> dates) {
    // The null index means that no cursor is asked to move to the new record. A failed ASSERT
    // leaves only this helper, not the test that called it.
    for (const char* d : dates) ASSERT_EQ(db_add(db_, nullptr, note(d, d)), 1);
  }
  // Reads through the cursor without moving it. Any result but 1 becomes "none", so a cursor at
  // either end and a failed read look alike, while a record with an empty date gives "" and stays
  // distinct.
  std::string current_date(DbIndex* ix) {
    DbRecord r;
    if (db_read(db_, ix, r) != 1) return "none";
    return r.at(0);
  }

  Database* db_ = nullptr;
  DbIndex* dates_ = nullptr;
};

TEST(DbErrorTextTest, EveryNumberHasItsMessage) {
  const std::pair<int, const char*> cases[] = {
      {0, "No Isam error"},
      {1, "Invalid database handle"},
      {2, "Invalid index handle"},
      {3, "Database in use; cannot perform operation"},
      {4, "No current record"},
      {5, "Out of memory"},
      {6, "Operation not allowed for this index"},
      {7, "Error reading or writing file"},
      {8, "Unknown index name"},
      {9, "Error from cbt level"},
      {10, "File not found"},
      {11, "Key too long for current buffer size"},
      {12, "Isam index file possibly corrupted"},
      {13, "Too many indexes for one database"},
      {14, "No marked record"},
      {15, "Cannot rename data base"},
      {16, "Cannot construct name of file"},
      {17, "New index name duplicates existing index name"},
      {18, "Field name is not name of existing field"},
      {19, "Cannot copy database to itself"},
      {20, "Block size too big for buffer pool"},
      {21, "Cannot overwrite existing index file"},
      {22, "isaminit already called"},
      {23, "Unknown isam error number"},
      {-1, "Unknown isam error number"},
  };
  // Numbers outside the table, here -1, must give the same text as 23 rather than index past the
  // messages.
  for (const auto& [n, text] : cases) EXPECT_STREQ(db_error_text(n), text) << n;
}

TEST_F(DatabaseTest, PrintErrorWritesTheCurrentMessage) {
  // The null database makes this call fail and leaves db_error at 1, which is the message the
  // print below must pick up.
  db_first(nullptr, dates_);
  ::testing::internal::CaptureStdout();
  db_print_error();
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "Invalid database handle\n");
}

TEST_F(DatabaseTest, BadHandlesAreRefused) {
  Database* other = db_create("other", 0, {"A"});
  ASSERT_NE(other, nullptr);
  DbIndex* foreign = db_index(other, "Physical Index");
  ASSERT_NE(foreign, nullptr);
  // The address of a plain int stands in for a handle. A check that looked for database fields
  // behind it would read past the int, so a handle has to be recognised without looking inside it.
  int bogus = 0;
  auto* fake = reinterpret_cast<Database*>(&bogus);
  EXPECT_EQ(db_first(fake, dates_), -1);
  EXPECT_EQ(db_error, 1);
  // The index handle is live but belongs to another database, so the answer is error 2, a bad
  // index, and not error 1.
  EXPECT_EQ(db_next(db_, foreign), -1);
  EXPECT_EQ(db_error, 2);
  EXPECT_EQ(db_field_count(fake), -1);
  EXPECT_EQ(db_close(other), 1);
  // After the close both handles are stale. The database is checked before the index, hence error
  // 1 and not 2.
  EXPECT_EQ(db_first(other, foreign), -1);
  EXPECT_EQ(db_error, 1);
  EXPECT_EQ(isaminit(5, 512), -1);
  EXPECT_EQ(db_error, 22);
}

TEST_F(DatabaseTest, EmptyIndexPositions) {
  // The two end positions have their own codes: -3 is past the last entry, -2 before the first. In
  // an empty index db_first runs off the far end and db_last off the near one.
  EXPECT_EQ(db_first(db_, dates_), -3);
  EXPECT_EQ(db_last(db_, dates_), -2);
  EXPECT_EQ(db_next(db_, dates_), -3);
  DbRecord r;
  EXPECT_EQ(db_read(db_, dates_, r), -3);
  // A search that finds nothing is no failure: 3 means not exact, and with no greater key the
  // cursor stands past the end.
  EXPECT_EQ(db_find(db_, dates_, {"N", "19950101"}), 3);
}

TEST_F(DatabaseTest, FindPositionsOnExactOrNextGreaterKey) {
  // Added out of order, so that the dates expected below can only come from the index and not from
  // the order of storage.
  add_notes({"19950103", "19950101", "19950105"});
  ASSERT_EQ(db_add(db_, nullptr, note("PARAMETR", "x", "A")), 1);
  struct Case {
    DbNames key;
    int result;
    std::string current;
  };
  // Result 2 is an exact match, 3 the next greater key or the end. {"N", "19950102"} is not
  // stored, so it gives 3 and lands on 19950103. An empty date sorts before every stored one and
  // lands on 19950101. {"Z"} gives just the first of the two key fields and sorts after all
  // entries.
  const Case cases[] = {
      {{"N", "19950101"}, 2, "19950101"},
      {{"n", "19950103"}, 2, "19950103"},  // letter case ignored
      {{"N", "19950102"}, 3, "19950103"},
      {{"N", ""}, 3, "19950101"},
      {{"N", "1995010"}, 3, "19950101"},  // a prefix sorts first
      {{"A", "PARAMETR"}, 2, "PARAMETR"},
      {{"N", "19991231"}, 3, "none"},  // after every key
      {{"Z"}, 3, "none"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key.back());
    EXPECT_EQ(db_find(db_, dates_, c.key), c.result);
    EXPECT_EQ(current_date(dates_), c.current);
  }
  DbRecord r;
  EXPECT_EQ(db_find(db_, dates_, {"Z"}), 3);
  // Standing past the end is a position and not an error, so the read returns -3 while db_error
  // stays 0.
  EXPECT_EQ(db_read(db_, dates_, r), -3);
  EXPECT_EQ(db_error, 0);
}

TEST_F(DatabaseTest, WalkBothWaysAndStayAtTheEnds) {
  add_notes({"19950102", "19950101", "19950103"});
  ASSERT_EQ(db_add(db_, nullptr, note("", "phone", "P")), 1);  // other index key space
  std::vector<std::string> seen;
  // The loop relies on db_next returning something other than 1 at the end. The record with Switch
  // "P" is still visited, as the walk covers the whole index and not one Switch value.
  for (int r = db_first(db_, dates_); r == 1; r = db_next(db_, dates_)) {
    seen.push_back(current_date(dates_));
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"19950101", "19950102", "19950103", ""}));
  // "N" < "P": the phone entry comes last in "date & time" too.
  EXPECT_EQ(db_next(db_, dates_), -3);
  // A second step past the end must not move the cursor further, or the single db_prev below would
  // not bring back the last record.
  EXPECT_EQ(db_next(db_, dates_), -3);
  EXPECT_EQ(db_prev(db_, dates_), 1);
  EXPECT_EQ(current_date(dates_), "");
  EXPECT_EQ(db_last(db_, dates_), 1);
  // The last entry is the "P" record with the empty date, so one step back reaches the greatest
  // "N" date, 19950103.
  EXPECT_EQ(db_prev(db_, dates_), 1);
  EXPECT_EQ(current_date(dates_), "19950103");
  ASSERT_EQ(db_first(db_, dates_), 1);
  EXPECT_EQ(db_prev(db_, dates_), -2);
  // The near end behaves the same way: however often db_prev is refused, one db_next returns to
  // the first record.
  EXPECT_EQ(db_prev(db_, dates_), -2);
  EXPECT_EQ(db_next(db_, dates_), 1);
  EXPECT_EQ(current_date(dates_), "19950101");
}

TEST_F(DatabaseTest, ReadWithALimitCutsTheRecord) {
  // Stored: "20000101\0" "120000\0" 77 blanks "\0" "N\0" "text\0"
  ASSERT_EQ(db_add(db_, dates_, note("20000101", "text")), 1);
  const std::string blanks(77, ' ');
  struct Case {
    std::size_t size;
    DbRecord expected;
  };
  // A limit of n yields n - 1 bytes of the stored record. The first value with its 0 fills bytes 0
  // to 8, the second bytes 9 to 15. Limit 11 gives 10 bytes, so one character of the second value,
  // "1". Limit 99 gives 98 bytes: 96 for the first four values and then "te".
  const Case cases[] = {
      {1, {}},
      {4, {"200"}},
      {9, {"20000101"}},
      {10, {"20000101"}},  // the 0 ends the first value; the second lies beyond
      {11, {"20000101", "1"}},
      {16, {"20000101", "120000"}},
      {17, {"20000101", "120000"}},
      {18, {"20000101", "120000", " "}},
      {9 + 7 + 78 + 2 + 3, {"20000101", "120000", blanks, "N", "te"}},
      {1000, {"20000101", "120000", blanks, "N", "text"}},
  };
  for (const auto& c : cases) {
    DbRecord r;
    EXPECT_EQ(db_read(db_, dates_, r, c.size), 1);
    EXPECT_EQ(r, c.expected) << c.size;
  }
  std::int32_t length = 0;
  EXPECT_EQ(db_record_length(db_, dates_, length), 1);
  // The length counts the 0 after each of the five values: 9 + 7 + 78 + 2 + 5 = 101.
  EXPECT_EQ(length, 9 + 7 + 78 + 2 + 5);
}

TEST_F(DatabaseTest, AddWithIndexMakesTheNewRecordCurrent) {
  add_notes({"19950101", "19950103"});
  // The new date falls between the two stored ones, so a cursor left at the first or last record
  // would show up in the next check.
  ASSERT_EQ(db_add(db_, dates_, note("19950102", "new")), 1);
  EXPECT_EQ(current_date(dates_), "19950102");
  DbIndex* physical = db_index(db_, "physical index");
  ASSERT_NE(physical, nullptr);
  ASSERT_EQ(db_add(db_, physical, note("19950104", "new")), 1);
  EXPECT_EQ(current_date(physical), "19950104");
}

// After a change the cursor stands on the record that followed the old key. A loop that updates or
// deletes must therefore not call db_next as well, or it would skip a record.
TEST_F(DatabaseTest, UpdateAndDeleteLeaveTheIndexOnTheFollowingRecord) {
  struct Case {
    const char* name;
    bool remove;
    std::string target;
    DbRecord replacement;
    std::string then;
  };
  // In "update new key" the record moves to 19950109, yet the cursor goes to 19950103, the
  // follower of the old key 19950102. When the target was the last entry there is no follower and
  // the cursor ends past the end, read as "none".
  const Case cases[] = {
      {"update unchanged", false, "19950102", note("19950102", "b"), "19950103"},
      {"update longer", false, "19950102", note("19950102", std::string(500, 'x')), "19950103"},
      {"update new key", false, "19950102", note("19950109", "b"), "19950103"},
      {"update last", false, "19950103", note("19950103", "c"), "none"},
      {"delete", true, "19950102", {}, "19950103"},
      {"delete last", true, "19950103", {}, "none"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case changes the records, so the database is created anew under the same name. dates_
    // must be fetched again, as the old handle went with the closed database.
    db_close(db_);
    db_ = db_create("planifex", 0, {"Date", "Time", "Short note", "Switch", "Note"});
    ASSERT_EQ(db_create_index(db_, "date & time", {"switch", "Date"}), 1);
    dates_ = db_index(db_, "date & time");
    add_notes({"19950101", "19950102", "19950103"});
    ASSERT_EQ(db_find(db_, dates_, {"N", c.target}), 2);
    if (c.remove) {
      ASSERT_EQ(db_delete(db_, dates_), 1);
    } else {
      ASSERT_EQ(db_update(db_, dates_, c.replacement), 1);
    }
    EXPECT_EQ(current_date(dates_), c.then);
  }
}

TEST_F(DatabaseTest, OtherIndexesOnTheChangedRecordMoveOnToo) {
  // Names and dates rise together, so the record after Brown is Clark in both indexes and one
  // expected date serves for both cursors.
  ASSERT_EQ(db_add(db_, nullptr, {"19950101", "1", "Adams", "P", ""}), 1);
  ASSERT_EQ(db_add(db_, nullptr, {"19950102", "1", "Brown", "P", ""}), 1);
  ASSERT_EQ(db_add(db_, nullptr, {"19950103", "1", "Clark", "P", ""}), 1);
  DbIndex* phones = db_index(db_, "phone index");
  ASSERT_EQ(db_find(db_, phones, {"P", "Brown"}), 2);
  ASSERT_EQ(db_find(db_, dates_, {"P", "19950102"}), 2);
  // The delete goes through dates_ only, but phones stands on the same record. It too must move
  // on, or it would be left on a record that is gone.
  ASSERT_EQ(db_delete(db_, dates_), 1);
  EXPECT_EQ(current_date(phones), "19950103");
  EXPECT_EQ(current_date(dates_), "19950103");
  // A cursor elsewhere stays on its record.
  ASSERT_EQ(db_find(db_, phones, {"P", "Adams"}), 2);
  ASSERT_EQ(db_find(db_, dates_, {"P", "19950103"}), 2);
  // The record grows by 300 bytes but keeps its keys. phones stands on Adams and must not notice,
  // while dates_ steps past its last entry.
  ASSERT_EQ(db_update(db_, dates_, {"19950103", "1", "Clark", "P", std::string(300, 'x')}), 1);
  EXPECT_EQ(current_date(phones), "19950101");
  EXPECT_EQ(current_date(dates_), "none");
}

TEST_F(DatabaseTest, ValueEndsAtAZeroByte) {
  // The explicit length 5 keeps the inner 0 in the string. Stored values are ended by a 0, so the
  // bytes after it cannot come back.
  ASSERT_EQ(db_add(db_, dates_, note("19950101", std::string("ab\0cd", 5))), 1);
  DbRecord r;
  ASSERT_EQ(db_read(db_, dates_, r), 1);
  EXPECT_EQ(r.at(4), "ab");
}

TEST_F(DatabaseTest, NoCurrentRecord) {
  add_notes({"19950101"});
  // Deleting without a current record is an error, -1 with number 4. Updating instead returns the
  // cursor's position, -2 or -3, and leaves db_error at 0, so callers must test the two results
  // differently.
  EXPECT_EQ(db_delete(db_, dates_), -1);  // state -2 after db_index
  EXPECT_EQ(db_error, 4);
  EXPECT_EQ(db_update(db_, dates_, note("x", "y")), -2);
  EXPECT_EQ(db_error, 0);
  ASSERT_EQ(db_find(db_, dates_, {"Z"}), 3);
  EXPECT_EQ(db_update(db_, dates_, note("x", "y")), -3);
  EXPECT_EQ(db_error, 0);
  std::int32_t length = 0;
  EXPECT_EQ(db_record_length(db_, dates_, length), -3);
}

TEST_F(DatabaseTest, PhysicalIndexWalksStorageOrderAndRefusesKeyOperations) {
  add_notes({"19950103", "19950101", "19950102"});
  ASSERT_EQ(db_find(db_, dates_, {"N", "19950101"}), 2);
  // Removes the record in the middle of the file, so the walk below also shows that a free block
  // is passed over.
  ASSERT_EQ(db_delete(db_, dates_), 1);
  DbIndex* physical = db_index(db_, "Physical Index");
  ASSERT_NE(physical, nullptr);
  std::vector<std::string> seen;
  for (int r = db_first(db_, physical); r == 1; r = db_next(db_, physical)) {
    seen.push_back(current_date(physical));
  }
  // The dates come in the order they were added, 19950103 before 19950102, and not sorted.
  EXPECT_EQ(seen, (std::vector<std::string>{"19950103", "19950102"}));
  EXPECT_EQ(db_next(db_, physical), -3);
  // This index has no keys, so searching by key, going to the last record, stepping back and
  // marking are refused with error 6. Only walking forward is on offer.
  for (int r : {db_find(db_, physical, {}), db_last(db_, physical), db_prev(db_, physical),
                db_mark(db_, physical), db_goto_mark(db_, physical)}) {
    EXPECT_EQ(r, -1);
    EXPECT_EQ(db_error, 6);
  }
  // Deleting through it steps it on.
  ASSERT_EQ(db_first(db_, physical), 1);
  ASSERT_EQ(db_delete(db_, physical), 1);
  // The deleted record was the first one stored, 19950103, so the cursor lands on the next in
  // storage order, 19950102.
  EXPECT_EQ(current_date(physical), "19950102");
}

TEST_F(DatabaseTest, MarkAndGoBack) {
  add_notes({"19950101", "19950102", "19950103"});
  EXPECT_EQ(db_goto_mark(db_, dates_), -1);
  // Going back with no mark set is reported as error 9, from the cbt level, and not as 14, "No
  // marked record".
  EXPECT_EQ(db_error, 9);
  ASSERT_EQ(db_find(db_, dates_, {"N", "19950102"}), 2);
  ASSERT_EQ(db_mark(db_, dates_), 1);
  // Moves the cursor away, so that the return below must come from the mark and not from where the
  // cursor already was.
  ASSERT_EQ(db_last(db_, dates_), 1);
  EXPECT_EQ(db_goto_mark(db_, dates_), 1);
  EXPECT_EQ(current_date(dates_), "19950102");
}

TEST_F(DatabaseTest, NamesIgnoreLetterCase) {
  EXPECT_NE(db_index(db_, "DATE & TIME"), nullptr);
  EXPECT_EQ(db_index(db_, "no such"), nullptr);
  EXPECT_EQ(db_error, 8);
  // Differs from the existing "phone index" in letter case only, and so counts as a duplicate
  // although its fields are different.
  EXPECT_EQ(db_create_index(db_, "Phone Index", {"Date"}), -1);
  EXPECT_EQ(db_error, 17);
  // One unknown field refuses the whole index even though "Date" exists. The list of names further
  // down shows that nothing called "bad" was left behind.
  EXPECT_EQ(db_create_index(db_, "bad", {"Date", "Nope"}), -1);
  EXPECT_EQ(db_error, 18);
  EXPECT_EQ(db_create_index(db_, "by time", {"TIME"}), 1);
  DbIndex* t = db_index(db_, "by time");
  const DbNames* fields = db_index_fields(db_, t);
  ASSERT_NE(fields, nullptr);
  // The index was asked for with "TIME", but it reports the field's own spelling from db_create.
  EXPECT_EQ(*fields, (DbNames{"Time"}));
  // While the database stays open, the newest index comes first and "Physical Index" last.
  EXPECT_EQ(*db_index_names(db_),
            (DbNames{"by time", "phone index", "date & time", "Physical Index"}));
  EXPECT_EQ(db_field_count(db_), 5);
  EXPECT_EQ(db_field_names(db_)->at(2), "Short note");
}

TEST_F(DatabaseTest, IndexCreatedLaterIsFilledAndPositioned) {
  add_notes({"19950102", "19950101"});
  // The records are there before the index, so creating it has to enter them. The note text equals
  // the date here, so 19950101 comes first although it was added second.
  ASSERT_EQ(db_create_index(db_, "by note", {"Note"}), 1);
  DbIndex* ix = db_index(db_, "by note");
  ASSERT_EQ(db_first(db_, ix), 1);
  EXPECT_EQ(current_date(ix), "19950101");
  EXPECT_EQ(db_next(db_, ix), 1);
  EXPECT_EQ(db_next(db_, ix), -3);
}

TEST_F(DatabaseTest, KeyLongerThanTheKeyBuffer) {
  // There are two limits: 600 bytes are too many for the key buffer, while 490 pass that test and
  // are refused by the index itself. Both are reported as 11.
  EXPECT_EQ(db_find(db_, dates_, {"N", std::string(600, 'x')}), -1);
  EXPECT_EQ(db_error, 11);
  // A record whose key cannot go into an index is not stored at all, also
  // when the key fits the key buffer but not the index (484 bytes here).
  EXPECT_EQ(db_add(db_, nullptr, note(std::string(600, 'x'), "t")), -1);
  EXPECT_EQ(db_error, 11);
  EXPECT_EQ(db_add(db_, nullptr, note(std::string(490, 'x'), "t")), -1);
  EXPECT_EQ(db_error, 11);
  ASSERT_EQ(db_find(db_, dates_, {"N", "19950101"}), 3);
  // The cursor is past the end, so the position is returned before the new key's length comes into
  // play.
  ASSERT_EQ(db_update(db_, dates_, note(std::string(490, 'x'), "t")), -3);
  // Storage order shows every record, even one that had reached no key index, so -3 here proves
  // that neither refused add stored anything.
  EXPECT_EQ(db_first(db_, db_index(db_, "Physical Index")), -3);
  // The database goes on working: nothing was written.
  add_notes({"19950101"});
  ASSERT_EQ(db_find(db_, dates_, {"N", "19950101"}), 2);
  EXPECT_EQ(db_update(db_, dates_, note(std::string(490, 'x'), "t")), -1);
  EXPECT_EQ(db_error, 11);
  // The refused update must leave the old record and its key as they were, and so the old date can
  // still be found.
  ASSERT_EQ(db_find(db_, dates_, {"N", "19950101"}), 2);
  EXPECT_EQ(current_date(dates_), "19950101");
}

TEST_F(DatabaseTest, AtMostNinetySixIndexesAndTheLastOneWorks) {
  add_notes({"19950101", "19950102"});
  // The fixture has already made two indexes, so 94 more bring the number to 96. "Physical Index"
  // does not count towards the limit.
  for (int i = 3; i <= 96; ++i) {
    ASSERT_EQ(db_create_index(db_, "i" + std::to_string(i), {"Date"}), 1) << i;
  }
  EXPECT_EQ(db_create_index(db_, "one too many", {"Date"}), -1);
  EXPECT_EQ(db_error, 13);
  DbIndex* last = db_index(db_, "i96");  // number 96
  ASSERT_EQ(db_last(db_, last), 1);
  EXPECT_EQ(current_date(last), "19950102");
  ASSERT_EQ(db_close(db_), 1);
  db_ = nullptr;
  // The files are checked after the close. db_ is null by then, so TearDown does not close the
  // database again.
  EXPECT_TRUE(db::check_database("planifex").empty());
}

// Opens no database in advance, because these tests create, close, reopen and copy files
// themselves.
class DatabaseFilesTest : public DbTest {};

TEST_F(DatabaseFilesTest, DatabasesLeftOpenAreClosedAtExit) {
  // The statement runs in a child process that ends by std::exit without db_close. Its files stay
  // in the shared directory, so the parent can check them afterwards.
  EXPECT_EXIT(
      {
        Database* db = db_create("planifex", 0, {"A"});
        db_create_index(db, "a", {"A"});
        for (int i = 0; i < 300; ++i) db_add(db, nullptr, {std::to_string(i)});
        std::exit(0);
      },
      ::testing::ExitedWithCode(0), "");
  EXPECT_TRUE(db::check_database("planifex").empty());
  Database* db = db_open("planifex");
  DbIndex* ix = db_index(db, "a");
  // "299" is the last record added, so finding it exactly shows that the latest changes reached
  // the files too.
  EXPECT_EQ(db_find(db, ix, {"299"}), 2);
  EXPECT_EQ(db_close(db), 1);
}

TEST_F(DatabaseFilesTest, CreateReplacesFilesWithoutFollowingLinks) {
  for (const char* planted : {"NEWDB.DB", "NEWDB.IDX"}) {
    SCOPED_TRACE(planted);
    std::ofstream(dir_ / "victim") << "keep";
    // On the second round the first has left a real file under this name, and create_symlink fails
    // when the name is taken.
    std::filesystem::remove(dir_ / planted);
    std::filesystem::create_symlink(dir_ / "victim", dir_ / planted);
    Database* db = db_create("newdb", 0, {"A"});
    ASSERT_NE(db, nullptr);
    EXPECT_EQ(db_close(db), 1);
    // The link itself must be replaced by a new file. Writing through it would have overwritten
    // "victim", whose text is checked next.
    EXPECT_FALSE(std::filesystem::is_symlink(dir_ / planted));
    std::ifstream in(dir_ / "victim");
    std::string text;
    in >> text;
    EXPECT_EQ(text, "keep");
    // A personal notebook is not for other users to read.
    for (const char* file : {"NEWDB.DB", "NEWDB.IDX"}) {
      const auto permissions = std::filesystem::status(dir_ / file).permissions();
      EXPECT_EQ(
          permissions & (std::filesystem::perms::group_all | std::filesystem::perms::others_all),
          std::filesystem::perms::none)
          << file;
    }
  }
}

TEST_F(DatabaseFilesTest, OpeningRules) {
  EXPECT_EQ(db_open("missing"), nullptr);
  EXPECT_EQ(db_error, 10);
  Database* db = db_create("planifex", 0, {"A"});
  ASSERT_NE(db, nullptr);
  EXPECT_TRUE(std::filesystem::exists(dir_ / "PLANIFEX.DB"));
  EXPECT_TRUE(std::filesystem::exists(dir_ / "PLANIFEX.IDX"));
  // Names are turned to upper case for the files, so another spelling, or a "./" in front, still
  // means the same open database and gives error 3.
  EXPECT_EQ(db_open("PLANIFEX"), nullptr);
  EXPECT_EQ(db_error, 3);
  EXPECT_EQ(db_create("./planifex", 0, {"A"}), nullptr);
  EXPECT_EQ(db_error, 3);
  ASSERT_EQ(db_close(db), 1);
  EXPECT_EQ(db_create("big", 1024, {"A"}), nullptr);
  EXPECT_EQ(db_error, 20);
  // The block size is refused before any file is made, so a failed create leaves nothing behind.
  EXPECT_FALSE(std::filesystem::exists(dir_ / "BIG.DB"));
  EXPECT_EQ(db_open("much-too-long-name"), nullptr);
  EXPECT_EQ(db_error, 16);
}

TEST_F(DatabaseFilesTest, OpensWithoutItsIndexFile) {
  Database* db = db_create("planifex", 0, {"A", "B"});
  ASSERT_EQ(db_create_index(db, "date & time", {"A"}), 1);
  ASSERT_EQ(db_add(db, nullptr, {"1", "x"}), 1);
  ASSERT_EQ(db_add(db, nullptr, {"2", "y"}), 1);
  ASSERT_EQ(db_close(db), 1);
  std::filesystem::remove(dir_ / "PLANIFEX.IDX");
  db = db_open("planifex");
  ASSERT_NE(db, nullptr);
  // The open succeeds and still sets error 12, so a handle that is not null does not mean that the
  // indexes are there. Looking one up then gives 12 as well, and not 8 for an unknown name.
  EXPECT_EQ(db_error, 12);
  EXPECT_EQ(db_index(db, "date & time"), nullptr);
  EXPECT_EQ(db_error, 12);
  EXPECT_EQ(*db_index_names(db), (DbNames{"Physical Index"}));
  EXPECT_EQ(db_close(db), 1);
  // The copy recovers every record through storage order.
  ASSERT_EQ(db_copy("planifex", "newdb", "", 0), 1) << db_error;
  auto s = snapshot("newdb");
  ASSERT_EQ(s.blocks.size(), 2u);
  EXPECT_EQ(s.blocks[1].record, (DbRecord{"2", "y"}));
}

TEST_F(DatabaseFilesTest, CopyKeepsStorageOrderAndIndexesAndDropsFreeSpace) {
  Database* db = db_create("planifex", 0, {"Date", "Note"});
  ASSERT_EQ(db_create_index(db, "date & time", {"Date"}), 1);
  ASSERT_EQ(db_create_index(db, "by note", {"Note"}), 1);
  for (const char* d : {"3", "1", "4", "5", "9", "2", "6"}) {
    ASSERT_EQ(db_add(db, nullptr, {d, std::string(20, 'n') + d}), 1);
  }
  DbIndex* ix = db_index(db, "date & time");
  // Leaves two holes in the file, so that the copy has free space to drop.
  for (const char* d : {"4", "9"}) {
    ASSERT_EQ(db_find(db, ix, {d}), 2);
    ASSERT_EQ(db_delete(db, ix), 1);
  }
  ASSERT_EQ(db_find(db, ix, {"1"}), 2);
  // The note grows from 21 to 50 bytes, which may change the record's place. The test therefore
  // compares the source's order with the copy's and not with a fixed list.
  ASSERT_EQ(db_update(db, ix, {"1", std::string(50, 'l')}), 1);
  ASSERT_EQ(db_close(db), 1);

  // The same database written with a backslash path must be recognised as the source.
  EXPECT_EQ(db_copy("planifex", ".\\PLANIFEX", "", 0), -1);
  EXPECT_EQ(db_error, 19);
  ASSERT_EQ(db_copy("planifex", "newdb", "", 0), 1) << db_error;
  auto src = snapshot("planifex");
  auto dst = snapshot("newdb");
  std::vector<DbRecord> a, b;
  for (const auto& blk : src.blocks)
    if (!blk.free) a.push_back(blk.record);
  for (const auto& blk : dst.blocks) {
    EXPECT_FALSE(blk.free);
    b.push_back(blk.record);
  }
  EXPECT_EQ(a, b);
  // Makes sure the source really had free blocks, as otherwise their absence from the copy would
  // prove nothing.
  EXPECT_FALSE(free_blocks(src).empty());
  db = db_open("newdb");
  // In a reopened copy "Physical Index" comes first and the others follow in the order they were
  // created.
  EXPECT_EQ(*db_index_names(db), (DbNames{"Physical Index", "date & time", "by note"}));
  ASSERT_EQ(db_close(db), 1);
  EXPECT_TRUE(db::check_database("newdb").empty());

  // In the order of an index.
  ASSERT_EQ(db_copy("planifex", "bydate", "date & time", 0), 1);
  std::vector<std::string> dates;
  for (const auto& blk : snapshot("bydate").blocks) dates.push_back(blk.record[0]);
  // 4 and 9 were deleted, and the rest lie in the copy's storage in date order, since the named
  // index led the copying.
  EXPECT_EQ(dates, (std::vector<std::string>{"1", "2", "3", "5", "6"}));
  EXPECT_EQ(db_copy("planifex", "x", "nope", 0), -1);
  EXPECT_EQ(db_error, 8);
}

// Block size 0 keeps the source's index block size (512 when the source's
// index file is missing); any other size is the destination's.
TEST_F(DatabaseFilesTest, CopyKeepsTheSourcesBlockSizeUnlessGivenOne) {
  struct Case {
    int source_size;  // as given to db_create: 0 is the default 512
    bool without_index_file;
    int given;
    int want;
  };
  const Case cases[] = {
      {256, false, 0, 256},   {100, false, 0, 100}, {0, false, 0, 512},
      {256, false, 128, 128}, {256, true, 0, 512},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "source " << c.source_size << " given " << c.given);
    Database* db = db_create("planifex", c.source_size, {"Date", "Note"});
    ASSERT_NE(db, nullptr);
    ASSERT_EQ(db_create_index(db, "date & time", {"Date"}), 1);
    for (int i = 0; i < 40; ++i) ASSERT_EQ(db_add(db, nullptr, {std::to_string(i), "n"}), 1);
    ASSERT_EQ(db_close(db), 1);
    // Without the index file there is no block size to take over, so the copy falls back to 512
    // although the source was made with 256.
    if (c.without_index_file) std::filesystem::remove(dir_ / "PLANIFEX.IDX");
    ASSERT_EQ(db_copy("planifex", "newdb", "", c.given), 1) << db_error;
    // The size is read from the copy's index file itself, and the count of blocks shows that all
    // 40 records came along.
    EXPECT_EQ(cbt_block_size((dir_ / "NEWDB.IDX").string()), c.want);
    EXPECT_EQ(snapshot("newdb").blocks.size(), 40u);
  }
}

}  // namespace
}  // namespace db::testing

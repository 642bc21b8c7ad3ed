// tocsin's test support.
#include "tocsin/tocsin_testing.h"

#include <ctime>

#include "platform/os/bytes_testing.h"
#include "platform/os/file_system.h"

namespace tocsin::testing {

// Gives the tests local times in the seconds of mktime, and a server rebuilt from its state file.
// The fixture's setup also goes through restart, so a first start and a later one take the same
// path.
std::int64_t local_moment(int year, int month, int day, int hour, int minute, int second) {
  std::tm local{};
  local.tm_year = year - 1900;
  local.tm_mon = month - 1;
  local.tm_mday = day;
  local.tm_hour = hour;
  local.tm_min = minute;
  local.tm_sec = second;
  local.tm_isdst = -1;
  return static_cast<std::int64_t>(std::mktime(&local));
}

void ServerTest::restart() {
  // The server is built from the book and the store, so it goes first and comes back last, once
  // the load has filled the new book.
  server.reset();
  store.reset();
  book.emplace();
  store.emplace(platform::posix_file_system(), store_place(environment));
  const BookRead read = store->load(*book);
  ASSERT_TRUE(read.ok) << read.error;
  server.emplace(*book, *store, ringer, log, clock, owner);
}

std::string ServerTest::state_text() const {
  return platform::testing::file_text(store->place().file);
}

}  // namespace tocsin::testing

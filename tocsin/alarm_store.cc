// The state file: where it is, read (up to the longest a server writes),
// replaced in one step.
#include "tocsin/alarm_store.h"

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "platform/os/private_directory.h"
#include "platform/os/error_text.h"

namespace tocsin {
namespace {

// Gives the variable's value only when it starts with a slash; unset, empty and relative values
// all come back as nullopt, so that the caller goes on to its next choice. Slashes at the end are
// dropped to keep a joined path free of double ones: "/var/state/" becomes "/var/state". A lone
// "/" stays, since the loop stops at one character.
std::optional<std::string> absolute(platform::Environment& environment, const char* name) {
  std::optional<std::string> value = environment.get(name);
  if (!value || value->empty() || (*value)[0] != '/') return std::nullopt;
  while (value->size() > 1 && value->back() == '/') value->pop_back();
  return value;
}

}  // namespace

StorePlace store_place(platform::Environment& environment) {
  StorePlace place;
  if (const auto state = absolute(environment, "XDG_STATE_HOME")) {
    place.directory = *state + "/planifex";
  } else if (const auto home = absolute(environment, "HOME")) {
    place.directory = *home + "/.local/state/planifex";
  } else {
    // Both members are still empty here, which load and save take as having no place to work in.
    return place;
  }
  place.file = place.directory + "/tocsin-alarms";
  return place;
}

BookRead AlarmStore::load(AlarmBook& book) {
  BookRead result;
  if (place_.directory.empty()) {
    result.error = "neither XDG_STATE_HOME nor HOME names a folder for the alarms";
    return result;
  }
  if (!platform::directories_make(place_.directory)) {
    result.error = "the folder " + place_.directory + " cannot be made";
    return result;
  }
  if (!files_.exists(place_.file)) {
    book = AlarmBook();
    result.ok = true;
    return result;
  }
  // Opened without waiting: a FIFO or a device of that name is refused.
  const auto opened = files_.open(place_.file, platform::OpenMode::kReadOnlyNoFollow);
  if (!opened) {
    result.error = place_.file + " cannot be read: " + opened.error().text();
    return result;
  }
  platform::File* const file = opened->get();
  const auto size = file->size();
  if (!size) {
    result.error = place_.file + " cannot be read: " + size.error().text();
    return result;
  }
  // A longer file is read up to the longest a server writes, to its last
  // whole line there.
  const bool longer = *size > kStateMaxBytes;
  std::vector<std::uint8_t> bytes(longer ? kStateMaxBytes : static_cast<std::size_t>(*size));
  if (const auto read = file->read_at(0, bytes); !read) {
    result.error = place_.file + " cannot be read: " + read.error().text();
    return result;
  }
  std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  if (longer) text = text.substr(0, text.rfind('\n') + 1);
  result = book.read_text(text);
  if (!result.ok) {
    result.error = place_.file + ": " + result.error;
  } else if (longer) {
    result.warnings.push_back("the file is longer than " + std::to_string(kStateMaxBytes) +
                              " bytes, the most the alarm server writes: what follows byte " +
                              std::to_string(text.size()) + " is left out");
  }
  return result;
}

bool AlarmStore::save(const AlarmBook& book) {
  if (place_.file.empty() || !platform::directories_make(place_.directory)) return false;
  const std::string text = book.to_text();
  const std::string fresh = place_.file + ".new";
  files_.remove(fresh);  // left by a save that was cut short
  const auto created = files_.create_exclusive(fresh, 0600);
  if (!created) return false;
  platform::File* const file = created->get();
  const bool written =
      file->write_at(0, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()))
          .ok();
  const bool synced = written && file->sync().ok();
  const bool closed = file->close().ok();
  if (!written || !synced || !closed || !files_.rename(fresh, place_.file)) {
    (void)files_.remove(fresh);
    return false;
  }
  // Until the folder is synced the rename may not outlive a power cut.
  return files_.sync_directory(place_.directory).ok();
}

}  // namespace tocsin

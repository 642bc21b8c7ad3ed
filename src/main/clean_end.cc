// The record of the last clean end (see clean_end.h).
#include "main/clean_end.h"

#include <charconv>
#include <cstdio>
#include <span>
#include <vector>

#include "platform/os/path_search.h"
#include "platform/os/state_reset.h"
#include "platform/os/whole_file.h"

namespace {

// Keeps a short text record of how the data and index files looked at a clean end, so that a later
// start can tell whether they need a whole check. At a start the record is taken away and compared
// with the files' present stamps. At the end a new one is written, but only if clean_end_arm was
// called before clean_end_leave.
constexpr std::string_view kFirstLine = "PLANIFEX CLEAN END 1";

struct Armed {
  bool set = false;
  std::string directory;
  std::int32_t checked_day = 0;
};
Armed& armed() {
  static Armed a;
  return a;
}
const platform::StateReset armed_state([] { armed() = Armed{}; });

// The field order here must match the order in which read_stamp reads them back.
std::string stamp_text(const platform::FileStamp& s) {
  return std::to_string(s.size) + " " + std::to_string(s.changed_ns) + " " +
         std::to_string(s.inode);
}

// Splits off the next line (without its line feed); false when none is left.
bool next_line(std::string_view& text, std::string_view& line) {
  // Text without a closing line feed does not count as a line, so a record cut off in its last
  // line is refused.
  const std::size_t end = text.find('\n');
  if (end == std::string_view::npos) return false;
  line = text.substr(0, end);
  text.remove_prefix(end + 1);
  return true;
}

template <typename Number>
bool read_number(std::string_view& fields, Number& value) {
  while (!fields.empty() && fields.front() == ' ') fields.remove_prefix(1);
  // from_chars does not skip leading spaces itself, hence the loop before it.
  const auto [end, error] = std::from_chars(fields.data(), fields.data() + fields.size(), value);
  if (error != std::errc() || end == fields.data()) return false;
  fields.remove_prefix(static_cast<std::size_t>(end - fields.data()));
  // The number must end at a space or at the end of the line, so "12x" is refused. The space stays
  // for the next call to skip.
  return fields.empty() || fields.front() == ' ';
}

bool read_stamp(std::string_view line, std::string_view label, platform::FileStamp& s) {
  // The size is compared before indexing, so a line holding just the label is refused without
  // reading past its end.
  if (!line.starts_with(label) || line.size() == label.size() || line[label.size()] != ' ')
    return false;
  line.remove_prefix(label.size());
  return read_number(line, s.size) && read_number(line, s.changed_ns) &&
         read_number(line, s.inode) && line.empty();
}

std::string path_in(const std::string& directory, const char* name) {
  return platform::path_join(directory, name);
}

}  // namespace

std::string clean_end_text(const CleanEnd& end) {
  return std::string(kFirstLine) + "\ndata " + stamp_text(end.data) + "\nindex " +
         stamp_text(end.index) + "\nchecked " + std::to_string(end.checked_day) + "\n";
}

std::optional<CleanEnd> clean_end_parse(std::string_view text) {
  CleanEnd end;
  std::string_view line;
  if (!next_line(text, line) || line != kFirstLine) return std::nullopt;
  if (!next_line(text, line) || !read_stamp(line, "data", end.data)) return std::nullopt;
  if (!next_line(text, line) || !read_stamp(line, "index", end.index)) return std::nullopt;
  if (!next_line(text, line) || !line.starts_with("checked ")) return std::nullopt;
  line.remove_prefix(8);
  // Anything after the number, or after this last line, makes the whole record invalid.
  if (!read_number(line, end.checked_day) || !line.empty() || !text.empty()) return std::nullopt;
  return end;
}

std::optional<CleanEnd> clean_end_stamps(platform::FileSystem& files,
                                         const std::string& directory) {
  const auto data = files.stamp(path_in(directory, "PLANIFEX.DB"));
  const auto index = files.stamp(path_in(directory, "PLANIFEX.IDX"));
  if (!data || !index) return std::nullopt;
  // The day 0 is a placeholder: clean_end_leave fills it in, and whole_check_needed reads the day
  // from the earlier record only.
  return CleanEnd{*data, *index, 0};
}

std::optional<CleanEnd> clean_end_take(platform::FileSystem& files, const std::string& directory) {
  const std::string path = path_in(directory, kCleanEndName);
  if (!files.exists(path)) return std::nullopt;
  const auto bytes =
      platform::read_whole_file(files, path, 4096, platform::OpenMode::kReadOnlyRegular);
  // Removed even when it could not be read, so that one record serves one start and a run that
  // ends badly leaves none behind. If the removal fails the record is not used either.
  if (!files.remove(path)) return std::nullopt;
  if (!bytes) return std::nullopt;
  return clean_end_parse(
      std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
}

bool whole_check_needed(const std::optional<CleanEnd>& last, const std::optional<CleanEnd>& now,
                        bool journal_met, bool asked, std::int32_t today) {
  // This test comes first because the lines below dereference both records.
  if (asked || journal_met || !last || !now) return true;
  if (last->data != now->data || last->index != now->index) return true;
  // A day earlier than the recorded one, say 99 after 100, forces the check, since the difference
  // of -1 would otherwise pass as recent.
  return today < last->checked_day || today - last->checked_day >= kWholeCheckDays;
}

void clean_end_arm(const std::string& directory, std::int32_t checked_day) {
  armed() = Armed{true, directory, checked_day};
}

void clean_end_leave(platform::FileSystem& files) {
  if (!armed().set) return;
  // Copied and disarmed before any file work, so a second call does nothing even if this one
  // fails.
  const Armed a = armed();
  armed() = Armed{};
  // The stamps are taken here and not when arming, so both files must have had their last write by
  // now; a later change would make the next start check everything.
  auto end = clean_end_stamps(files, a.directory);
  if (!end) return;
  end->checked_day = a.checked_day;
  const std::string text = clean_end_text(*end);
  const std::string path = path_in(a.directory, kCleanEndName);
  const std::string fresh = path + ".NEW";
  const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(text.data()),
                                            text.size());
  // A record written only in part is never under the name.
  if (!platform::write_new_file(files, fresh, bytes, 0600) || !files.rename(fresh, path))
    files.remove(fresh);
}

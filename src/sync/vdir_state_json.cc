// The sync state's JSON form through nlohmann-json; see vdir_state_json.h.
#include "sync/vdir_state_json.h"

#include <nlohmann/json.hpp>

#include "platform/cp437.h"
#include "platform/os/utf8.h"

namespace calsync {
namespace {

using nlohmann::json;

// The code page 437 text of a pending note, as the state's UTF-8 holds it
// (utf8_from_cp437 gave each byte its own character).
std::string cp437_from_utf8(std::string_view utf8) {
  std::string text;
  for (std::size_t at = 0; at < utf8.size();) {
    const platform::Utf8Step step = platform::utf8_step(utf8.substr(at));
    at += step.length;
    // A malformed sequence has no character, and it becomes a space just like a character outside
    // code page 437. Each step adds exactly one byte, so a two-byte UTF-8 character shrinks to
    // one.
    const auto code = step.character ? platform::unicode_to_cp437(*step.character) : std::nullopt;
    text += code ? static_cast<char>(*code) : ' ';
  }
  return text;
}

// A missing member counts as 0.
platform::FileStamp stamp_of(const json& value) {
  return {value.value("size", std::uint64_t{0}), value.value("changed", std::int64_t{0}),
          value.value("inode", std::uint64_t{0})};
}

}  // namespace

std::optional<VdirState> vdir_state_of_json(std::span<const std::uint8_t> bytes) {
  // The last argument turns exceptions off: bytes that do not parse give a discarded value, which
  // is not an object and is refused by the next check.
  const json root = json::parse(bytes.begin(), bytes.end(), nullptr, false);
  // The object test must come first, since value() throws on anything else. A missing version
  // reads as 0 and is refused.
  if (!root.is_object() || root.value("version", 0) != 1) return std::nullopt;
  VdirState state;
  state.vdir = root.value("vdir", "");
  state.commit = root.value("commit", std::uint64_t{0});
  // A missing section leaves its map empty, and the rest of the state is still read.
  if (const auto notes = root.find("notes"); notes != root.end() && notes->is_object()) {
    for (const auto& [date, side] : notes->items()) {
      // Entries that are not objects are skipped here because value() would throw on them.
      if (!side.is_object()) continue;
      state.notes[date] = NoteSide{side.value("hash", ""), side.value("file", ""), stamp_of(side),
                                   side.value("held", false)};
    }
  }
  if (const auto foreign = root.find("foreign"); foreign != root.end() && foreign->is_object()) {
    for (const auto& [file, side] : foreign->items()) {
      if (side.is_object()) state.foreign[file] = ForeignSide{side.value("hash", ""), stamp_of(side)};
    }
  }
  if (const auto pending = root.find("pending"); pending != root.end() && pending->is_object()) {
    for (const auto& [date, day] : pending->items()) {
      if (!day.is_object()) continue;
      PendingDay made;
      // A null or missing text leaves the optional empty, which means a day without a note; an
      // empty string is kept as an empty text.
      if (const auto text = day.find("text"); text != day.end() && text->is_string()) {
        made.text = cp437_from_utf8(text->get<std::string>());
      }
      made.file = day.value("file", "");
      state.pending[date] = std::move(made);
    }
  }
  return state;
}

}  // namespace calsync

// The sync state as JSON through nlohmann-json.
#include "sync/vdir_state.h"

#include <cstdio>
#include <nlohmann/json.hpp>

#include "platform/cp437.h"
#include "platform/os/os.h"
#include "platform/os/utf8.h"
#include "platform/text_file.h"
#include "platform/os/whole_file.h"

namespace calsync {
namespace {

using nlohmann::json;

constexpr std::size_t kStateLimit = 64u << 20;

// The code page 437 text of a pending note, as the state's UTF-8 holds it
// (utf8_from_cp437 gives each byte its own character).
std::string cp437_from_utf8(std::string_view utf8) {
  std::string text;
  for (std::size_t at = 0; at < utf8.size();) {
    const platform::Utf8Step step = platform::utf8_step(utf8.substr(at));
    at += step.length;
    const auto code = step.character ? platform::unicode_to_cp437(*step.character) : std::nullopt;
    text += code ? static_cast<char>(*code) : ' ';
  }
  return text;
}

json stamp_json(const platform::FileStamp& stamp) {
  return {{"size", stamp.size}, {"changed", stamp.changed_ns}, {"inode", stamp.inode}};
}

platform::FileStamp stamp_of(const json& value) {
  return {value.value("size", std::uint64_t{0}), value.value("changed", std::int64_t{0}),
          value.value("inode", std::uint64_t{0})};
}

}  // namespace

std::string text_hash(std::string_view text) {
  std::uint64_t hash = 0xcbf29ce484222325u;
  for (unsigned char c : text) {
    hash ^= c;
    hash *= 0x100000001b3u;
  }
  char digits[17];
  std::snprintf(digits, sizeof digits, "%016llx", static_cast<unsigned long long>(hash));
  return digits;
}

VdirState vdir_state_load(const std::string& path, const std::string& vdir) {
  VdirState state;
  state.vdir = vdir;
  const auto bytes = platform::read_whole_file(platform::os().files(), path, kStateLimit);
  if (!bytes) return state;
  const json root = json::parse(bytes->begin(), bytes->end(), nullptr, false);
  if (!root.is_object() || root.value("version", 0) != 1 || root.value("vdir", "") != vdir) {
    return state;
  }
  state.commit = root.value("commit", std::uint64_t{0});
  if (const auto notes = root.find("notes"); notes != root.end() && notes->is_object()) {
    for (const auto& [date, side] : notes->items()) {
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
      if (const auto text = day.find("text"); text != day.end() && text->is_string()) {
        made.text = cp437_from_utf8(text->get<std::string>());
      }
      made.file = day.value("file", "");
      state.pending[date] = std::move(made);
    }
  }
  return state;
}

bool vdir_state_save(const std::string& path, const VdirState& state, int& error) {
  json notes = json::object();
  for (const auto& [date, side] : state.notes) {
    json entry = stamp_json(side.stamp);
    entry["hash"] = side.hash;
    entry["file"] = side.file;
    if (side.held) entry["held"] = true;
    notes[date] = std::move(entry);
  }
  json foreign = json::object();
  for (const auto& [file, side] : state.foreign) {
    json entry = stamp_json(side.stamp);
    entry["hash"] = side.hash;
    foreign[file] = std::move(entry);
  }
  json pending = json::object();
  for (const auto& [date, day] : state.pending) {
    pending[date] = {{"text", day.text ? json(platform::utf8_from_cp437(*day.text)) : json()},
                     {"file", day.file}};
  }
  const json root = {{"version", 1},  {"vdir", state.vdir},       {"commit", state.commit},
                     {"notes", notes}, {"foreign", foreign},        {"pending", pending}};
  const std::string text = root.dump(1) + "\n";
  const auto saved = platform::replace_whole_file(
      platform::os().files(), path,
      std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
  if (saved) return true;
  error = saved.error().number;
  return false;
}

}  // namespace calsync

// The configuration file read line by line.
#include "sync/vdir_config.h"

#include <string_view>

#include "platform/os/os.h"
#include "platform/os/path_search.h"
#include "platform/os/whole_file.h"
#include "records/schema.h"

namespace calsync {
namespace {

// Finds the user's configuration file, takes the vdir from it, and builds the request a sync
// starts from. vdir_configured reads the file that config_file_path names and expands the home
// directory in the value; vdir_request then makes the path absolute and adds the state and restore
// files, which sit in the database's directory. Nothing is cached, so each call reads the
// environment and the file again.
constexpr std::size_t kConfigLimit = 1u << 20;

// A carriage return is cut at the end only, which lets lines ending in CRLF work. The result is a
// view into the caller's text and must not outlive it.
std::string_view trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r'))
    text.remove_suffix(1);
  return text;
}

// When the current directory cannot be had, the path is returned as it came, still relative.
std::string absolute(const std::string& path) {
  if (path.starts_with("/")) return path;
  const auto here = platform::os().files().current_directory();
  return here ? platform::path_join(*here, path) : path;
}

std::string beside_database(std::string_view name) {
  return absolute(platform::path_join(records::database_directory(), name));
}

}  // namespace

std::string config_file_path(platform::Environment& environment) {
  const std::optional<std::string> config = environment.get("XDG_CONFIG_HOME");
  // An empty or relative XDG_CONFIG_HOME is treated as unset, as the XDG base directory rules ask.
  if (config && !config->empty() && config->starts_with("/"))
    return platform::path_join(*config, "planifex/planifex.conf");
  return platform::path_join(environment.get("HOME").value_or(""), ".config/planifex/planifex.conf");
}

std::optional<std::string> vdir_configured(platform::Environment& environment) {
  const auto bytes =
      platform::read_whole_file(platform::os().files(), config_file_path(environment), kConfigLimit);
  if (!bytes) return std::nullopt;
  const std::string_view text(reinterpret_cast<const char*>(bytes->data()), bytes->size());
  std::optional<std::string> vdir;
  for (std::size_t at = 0; at < text.size();) {
    std::size_t end = text.find('\n', at);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view line = trimmed(text.substr(at, end - at));
    // For a last line without a newline this lands past the end of the text, which ends the loop.
    at = end + 1;
    if (line.empty() || line.front() == '#') continue;
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos) continue;
    if (trimmed(line.substr(0, equals)) != "vdir") continue;
    const std::string_view value = trimmed(line.substr(equals + 1));
    // An empty value is passed over, so it does not undo an earlier line; of several lines with a
    // value the last one counts.
    if (!value.empty())
      vdir = platform::home_expanded(value, environment.get("HOME"));
  }
  return vdir;
}

VdirSyncRequest vdir_request(const std::string& vdir) {
  VdirSyncRequest request;
  request.vdir = absolute(vdir);
  request.state_path = beside_database("PLANIFEX.SYN");
  request.restore_path = restore_file_path();
  return request;
}

std::string restore_file_path() { return beside_database("PLANIFEX.RST"); }

}  // namespace calsync

// Database name to file paths; see db_names.h for the rules.
#include "db/db_names.h"

#include <cctype>

#include "platform/os/os.h"
#include "platform/os/state_reset.h"

namespace db {
namespace {

std::string& set_directory() {
  static std::string directory;
  return directory;
}
const platform::StateReset directory_state([] { set_directory().clear(); });

std::string upper(std::string_view s) {
  std::string out(s);
  for (char& c : out) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return out;
}

// The database directory when one is set, else the current directory of
// os()'s files, the one the engine's files are opened from; empty when it
// cannot be told.
std::string base_directory() {
  if (!set_directory().empty()) return set_directory();
  return platform::os().files().current_directory().value_or(std::string());
}

}  // namespace

void database_directory_set(std::string directory) { set_directory() = std::move(directory); }

const std::string& database_directory() { return set_directory(); }

std::optional<std::string> database_path(std::string_view name_in, std::string_view ext,
                                         std::string_view cwd_in) {
  std::string name(name_in);
  for (char& c : name) {
    if (c == '\\') c = '/';
  }
  // Drive: a letter and a colon, nothing else.
  std::string_view rest = name;
  if (auto colon = rest.find(':'); colon != std::string_view::npos) {
    if (colon != 1 || !std::isalpha(static_cast<unsigned char>(rest[0]))) {
      return std::nullopt;
    }
    rest.remove_prefix(2);
  }
  // Directory: up to and including the last '/'; "." and ".." as the final
  // component belong to it.
  std::string_view dir;
  std::string_view last = rest;
  if (auto slash = rest.rfind('/'); slash != std::string_view::npos) {
    dir = rest.substr(0, slash + 1);
    last = rest.substr(slash + 1);
  }
  if (last == "." || last == "..") {
    dir = rest;
    last = {};
  }
  if (dir.size() > 64) return std::nullopt;

  std::string directory;
  if (!dir.empty() && dir[0] == '/') {
    directory = std::string(dir);
  } else {
    std::string cwd = cwd_in.empty() ? base_directory() : std::string(cwd_in);
    if (cwd.empty()) return std::nullopt;
    if (cwd.back() != '/') cwd += '/';
    std::string_view d = dir;
    // A bare "." or ".." ends without a separator.
    std::string tmp;
    if (!d.empty() && d.back() != '/') {
      tmp = std::string(d) + "/";
      d = tmp;
    }
    for (;;) {
      if (d.substr(0, 2) == "./") {
        d.remove_prefix(2);
      } else if (d.substr(0, 3) == "../") {
        if (cwd == "/") return std::nullopt;
        cwd.pop_back();
        cwd.erase(cwd.rfind('/') + 1);
        d.remove_prefix(3);
      } else {
        break;
      }
    }
    directory = cwd + std::string(d);
  }

  // Base name and extension of the last component.
  std::string_view base = last;
  std::string_view extension;
  if (auto dot = last.rfind('.'); dot != std::string_view::npos) {
    base = last.substr(0, dot);
    extension = last.substr(dot);
  }
  if (base.size() > 8 || extension.size() > 4) return std::nullopt;
  // The extension is replaced by the file's own.
  return directory + upper(base) + std::string(ext);
}

}  // namespace db

// The planifex-db maintenance tool: subcommands over the engine, records and
// keys as JSON (every string maps bytes 1:1 to the code points U+0000-U+00FF,
// so any field value round-trips).
//
// Exit status: 0 done; 1 "not found" (delete/update without an exact hit)
// or problems found (check); 2 on errors (the engine's message is printed).
#pragma once

#include <iosfwd>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace db::tool {

// Runs one command line (args without the program name).
int run(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
        std::ostream& err);

// Bytes to a JSON string of code points U+0000-U+00FF, and back; the way
// back fails (false) on a non-string or a code point above U+00FF.
nlohmann::json bytes_to_json(const std::string& bytes);
bool json_to_bytes(const nlohmann::json& j, std::string& bytes);

}  // namespace db::tool

// The JSON text of planifex-db's lines: strings of the code points
// U+0000-U+00FF, one a byte, written and read without building JSON values.
//
// JsonOut writes the bytes the JSON library's dump() writes for the same
// strings: `"` and `\` escaped, \b \f \n \r \t, the other bytes below 0x20
// as \u00xx (lower-case digits), bytes from 0x80 as two-byte UTF-8, all
// else as it is. Its buffer goes out to the stream whenever a line ends
// with a block or more in it, and at flush(); without a stream it holds
// everything written.
//
// read_flat_strings reads what the common line is, a flat array of strings,
// and refuses (false) everything else: what it takes it reads as the JSON
// library does, and a line it refuses is for the library to parse and name.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace db::tool {

class JsonOut {
 public:
  explicit JsonOut(std::ostream& out);
  JsonOut();
  ~JsonOut() = default;
  JsonOut(const JsonOut&) = delete;
  JsonOut& operator=(const JsonOut&) = delete;

  // Text that needs no escaping ({"pos": and the like), as it is.
  void text(std::string_view plain);
  void number(std::int64_t n);
  // The bytes as a JSON string.
  void string(std::string_view bytes);
  // [string,string,...] of the values.
  void strings(const std::vector<std::string>& values);
  // Ends the line; a block or more goes out to the stream.
  void line_end();
  void flush();
  // What is held (all of it, without a stream).
  std::string_view held() const { return {buffer_.get(), size_}; }

 private:
  char* room(std::size_t n);

  std::ostream* out_;
  std::unique_ptr<char[]> buffer_;
  std::size_t capacity_ = 0;
  std::size_t size_ = 0;
};

// Reads `line` when it is one flat JSON array of strings (whitespace around
// its parts) whose every code point is U+0000-U+00FF, into `record`, one
// value a string; false for any other line, and for the less common forms
// of such a line (escapes of \u0100 and above, a byte-order mark).
bool read_flat_strings(std::string_view line, std::vector<std::string>& record);

}  // namespace db::tool

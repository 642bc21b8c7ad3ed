// Text files as the program writes and reads them on Linux. The program's
// text is code page 437 (the screen's character set, platform/cp437.h); a
// text file it writes is UTF-8, each code page 437 byte written as the
// Unicode character the screen shows for it, with a line feed at each line
// end (the caller adds those).
//
// Reading follows the DOS text mode the texts were made for: Ctrl-Z (0x1A)
// ends the text, and a carriage return before a line feed is dropped; a tab
// counts as one blank (the code page's character 0x09 is U+25CB). A
// file that is valid UTF-8 is decoded (a leading byte order mark is
// dropped; a character the code page lacks becomes '?'; the other control
// characters 0x00-0x1F and 0x7F stay the bytes they are); any other file is
// taken as code page 437 bytes as they stand.
//
// Invariant: reading back the UTF-8 of a code page 437 line without zero
// bytes gives that line (utf8_from_cp437 writes no control characters).
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Each byte as its Unicode character in UTF-8 (0x00 as a blank).
std::string utf8_from_cp437(std::string_view cp437);

// The lines of a text file, in code page 437, without their line ends.
struct TextFileLines {
  std::vector<std::string> lines;
  // False when the text's last line has no line feed after it.
  bool last_line_ended = true;
  // True when the file was read as UTF-8.
  bool utf8 = false;
};

TextFileLines text_file_decode(std::span<const std::uint8_t> bytes);

}  // namespace platform

// The rows of a note made from an imported text file.
//
// Every line of the file starts a new row of 74 characters; its characters
// fill the row one per cell (a zero byte as a blank) and the rest of the
// row is blank; a longer line goes on in the rows below it, the row in
// which it ends filled with blanks. A last line without a line feed is
// not filled. The file is read as platform/text_file.h reads text files
// (UTF-8 or code page 437; CR LF line ends; Ctrl-Z ends the text; a tab is
// one blank).
#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "platform/text_file.h"

// The most characters an imported note holds: the 12,000-byte record buffer
// less the 97 bytes before a new note's text and the terminator.
inline constexpr std::size_t kImportTextLimit = 11902;

// The note text of a file's lines; nothing when it would hold more than
// limit characters.
std::optional<std::string> note_text_from_lines(const platform::TextFileLines& file,
                                                std::size_t limit = kImportTextLimit);

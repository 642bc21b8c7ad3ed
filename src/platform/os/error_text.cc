// Error numbers as text.
#include "platform/os/error_text.h"

#include <cctype>
#include <cstring>

namespace platform {

// Words 0 and the program's own number itself; other numbers take strerror's text with its first
// letter made small.
std::string error_text(int error) {
  if (error == 0) return "unknown error";
  if (error == kErrorNotRegularFile) return "not a regular file";
  std::string text = std::strerror(error);
  if (!text.empty()) text[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(text[0])));
  return text;
}

}  // namespace platform

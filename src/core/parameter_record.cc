// The program's settings block and its nag string.
#include "core/parameter_record.h"

std::string parameters_nag_string(const ParameterRecord& record) {
  std::string_view text = record.text(param::nag_string);
  const auto first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(' ');
  return std::string(text.substr(first, last - first + 1));
}

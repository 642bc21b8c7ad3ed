// Ownership of libical's components: a component made or parsed by libical
// belongs to one unique_ptr until it is handed to a parent (release() then),
// so every way out of a function frees what it made. Text libical gives back
// in a buffer of its own is copied into a std::string and the buffer freed.
#pragma once

#include <libical/ical.h>

#include <memory>
#include <string>

namespace ical {

struct ComponentFree {
  void operator()(icalcomponent* component) const { icalcomponent_free(component); }
};
using Component = std::unique_ptr<icalcomponent, ComponentFree>;

// The component as iCalendar text (CR LF line ends, long lines folded).
inline std::string component_text(icalcomponent* component) {
  char* buffer = icalcomponent_as_ical_string_r(component);
  if (buffer == nullptr) return {};
  std::string text(buffer);
  icalmemory_free_buffer(buffer);
  return text;
}

}  // namespace ical

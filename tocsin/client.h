// The client side of tocsin's command line: handing an alarm to the user's
// running server, listing the pending alarms, cancelling one. Each returns
// the exit status: 0 done, 1 refused (by this side or the server) or no
// server runs.
#pragma once

#include <cstdint>
#include <ostream>
#include <string_view>

namespace tocsin {

int client_add(std::string_view time, std::string_view message, std::ostream& out,
               std::ostream& err);
int client_list(std::ostream& out, std::ostream& err);
int client_cancel(std::uint32_t id, std::ostream& out, std::ostream& err);

}  // namespace tocsin

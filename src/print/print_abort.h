// The program's print_abort flag: 1 once the user answered Abort to a
// printer error, 0 otherwise. Every print run clears it when it opens its
// printer and stops after any write that leaves it set; it stays set after
// the run until the next run opens its printer.
#pragma once

#include <cstdint>

std::int16_t& print_abort();

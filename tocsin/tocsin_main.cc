// tocsin, the resident alarm program of PLANIFEX: the server, or a client
// of the user's running server (tocsin/command_line.h).
#include <iostream>
#include <string_view>
#include <vector>

#include "tocsin/command_line.h"

int main(int argc, char** argv) {
  std::vector<std::string_view> arguments;
  for (int i = 1; i < argc; ++i) arguments.emplace_back(argv[i]);
  return tocsin::tocsin_run(arguments, std::cout, std::cerr);
}

// planifex-db: maintenance tool over the database engine (see db_tool.h).
#include <iostream>
#include <string>
#include <vector>

#include "db/database.h"
#include "db/tool/db_tool.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  // The streams read and write in blocks of their own, not through stdio a
  // character at a time.
  std::ios::sync_with_stdio(false);
  isaminit(kDbProgramBuffers, 512);
  return db::tool::run(args, std::cin, std::cout, std::cerr);
}

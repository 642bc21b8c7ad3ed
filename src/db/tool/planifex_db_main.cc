// planifex-db: maintenance tool over the database engine (see db_tool.h).
#include <iostream>
#include <string>
#include <vector>

#include "db/database.h"
#include "db/tool/db_tool.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  isaminit(kDbProgramBuffers, 512);
  return db::tool::run(args, std::cin, std::cout, std::cerr);
}

// The library dependencies a folder's CMakeLists.txt declares, read from its
// text: which targets it defines and which libraries each of them links.
//
// Read are planifex_subsystem(NAME DEPENDS ... TEST_DEPENDS ...) (it defines
// planifex_NAME, the test support planifex_NAME_testing and the test program
// NAME_tests), add_library, add_executable, planifex_fuzz_target(NAME ...
// LINK ...) and target_link_libraries(TARGET ...). A target is test code
// when it is test support or a test or fuzz program: its name ends in
// _testing, _tests or _fuzz, or it is a fuzz target. Arguments holding a
// variable or generator expression (${...}, $<...>) and the keywords
// PRIVATE, PUBLIC, INTERFACE are not names of libraries and are skipped.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace layers {

struct CmakeTarget {
  std::string name;
  bool test_code = false;
};

struct CmakeLink {
  std::string from;  // the linking target, defined in this file or elsewhere
  std::string to;    // the library linked
  int line = 0;      // of the library's name
  bool test_code = false;  // the linking target is test code
};

struct CmakeDeclarations {
  std::vector<CmakeTarget> targets;
  std::vector<CmakeLink> links;
};

CmakeDeclarations read_cmake_declarations(std::string_view text);

}  // namespace layers

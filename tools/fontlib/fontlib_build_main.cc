// fontlib-build OUT MEMBER=FILE...: packs the files into the font library
// OUT, each under its member name, in the order given.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fontlib/font_library_builder.h"

// Reads all the files into memory and has the library built before it opens OUT, so a bad
// argument, a file that does not open or a refused member leaves an existing OUT as it was. The
// exit status is 2 for a wrong command line and 1 for a failure after that.
int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: fontlib-build OUT MEMBER=FILE...\n");
    return 2;
  }
  std::vector<tools::FontLibraryMember> members;
  for (int i = 2; i < argc; ++i) {
    const std::string arg = argv[i];
    // Splits at the first '=', so A=b=c is member A from the file b=c.
    const auto eq = arg.find('=');
    if (eq == std::string::npos) {
      std::fprintf(stderr, "fontlib-build: %s is not MEMBER=FILE\n", argv[i]);
      return 2;
    }
    const std::string path = arg.substr(eq + 1);
    std::ifstream in(path, std::ios::binary);
    if (!in) {
      std::fprintf(stderr, "fontlib-build: cannot open %s\n", path.c_str());
      return 1;
    }
    members.push_back({arg.substr(0, eq),
                       {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()}});
    if (in.bad()) {
      std::fprintf(stderr, "fontlib-build: cannot read %s\n", path.c_str());
      return 1;
    }
  }
  auto built = tools::font_library_build(members);
  if (const auto* why = std::get_if<std::string>(&built)) {
    std::fprintf(stderr, "fontlib-build: %s\n", why->c_str());
    return 1;
  }
  const auto& image = std::get<std::vector<std::uint8_t>>(built);
  std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(image.data()),
            static_cast<std::streamsize>(image.size()));
  // Closing flushes the buffer, so a late failure such as a full disk shows in the test below, and
  // the incomplete file is removed.
  out.close();
  if (!out) {
    std::fprintf(stderr, "fontlib-build: cannot write %s\n", argv[1]);
    std::remove(argv[1]);
    return 1;
  }
  return 0;
}

// helpc: compiles help sources into a help file.
//   helpc -o PLANIFEX.HLP source.txt...
// Prints every problem as "file:line: message" and writes nothing when
// there is one; exit status 0 on success, 1 on errors, 2 on bad usage.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include "help_compiler.h"

int main(int argc, char** argv) {
  std::string output;
  std::vector<helpc::SourceFile> sources;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "-o" && i + 1 < argc) {
      output = argv[++i];
      continue;
    }
    std::ifstream in(arg, std::ios::binary);
    if (!in) {
      std::cerr << "helpc: cannot read " << arg << "\n";
      return 1;
    }
    sources.push_back(
        {arg, std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>())});
  }
  if (output.empty() || sources.empty()) {
    std::cerr << "usage: helpc -o OUTPUT SOURCE...\n";
    return 2;
  }
  const helpc::CompileResult result = helpc::compile(sources);
  for (const std::string& message : result.errors) std::cerr << message << "\n";
  if (!result.errors.empty()) return 1;
  const std::string temporary = output + ".tmp";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out.write(result.bytes.data(), static_cast<std::streamsize>(result.bytes.size()));
    if (!out) {
      std::cerr << "helpc: cannot write " << temporary << "\n";
      return 1;
    }
  }
  if (std::rename(temporary.c_str(), output.c_str()) != 0) {
    std::cerr << "helpc: cannot write " << output << "\n";
    return 1;
  }
  return 0;
}
